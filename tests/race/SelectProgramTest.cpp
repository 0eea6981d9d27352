// The road program from the title through the selection, headless as a user runs it: course
// mode to a race that runs to its finish by itself and back to the selection, then cancel to
// the title; and the pad panel remapping decide and saving "Pad.dat". The status, the log lines
// in their order (the scenes, the loading scenes, the loader's requests) and the file.
#include <stdio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "RoadProgramFixture.h"

namespace {

// Key presses of player 0: down at `frame`, up two frames later.
std::string Press(unsigned frame, const char* key) {
    return std::to_string(frame) + " 0 " + key + " down\n" + std::to_string(frame + 2) + " 0 " + key + " up\n";
}

constexpr const char* kKeyS = "0x1F";
constexpr const char* kKeyZ = "0x2C";
constexpr const char* kKeyX = "0x2D";
constexpr const char* kKeyC = "0x2E";
constexpr const char* kKeyUp = "0xC8";
constexpr const char* kKeyRight = "0xCD";

// The headless frame waits for the loader, so the frames below are the same on every machine.
// S skips the opening, Z on the title's demo leaves for the selection, whose menu takes input
// from frame 500.
std::string ToTheMenu() { return Press(70, kKeyS) + Press(400, kKeyZ); }

const std::string kPush = "CResourceManager : PUSH [";
const std::string kLoadBoot = "SCENE BOOT : CSceneLoad_Vant_Vant";
const std::string kLoadExit = "SCENE EXIT : CSceneLoad_Vant";

// The files the loader was handed in `out` from `from` on, up to the next loading scene.
std::vector<std::string> PushedUntilNextLoad(const std::string& out, std::size_t from) {
    std::vector<std::string> names;
    const std::size_t end = out.find(kLoadBoot, from);
    for (std::size_t at = out.find(kPush, from); at < end; at = out.find(kPush, at + 1)) {
        const std::size_t first = at + kPush.size();
        names.push_back(out.substr(first, out.find(']', first) - first));
    }
    return names;
}

// The selection's voices the generated data pack holds ("Vant/SE/SEL*.wav").
std::set<std::string> VoicesInThePack() {
    std::set<std::string> voices;
    const std::string command = std::string(VANT_BIN_DIR) + "/vantpack list " + VANT_BIN_DIR + "/Vant_Data";
    FILE* list = popen(command.c_str(), "r");
    if (!list) return voices;
    char line[512];
    const std::string prefix = "Vant/SE/SEL";
    while (fgets(line, sizeof line, list)) {
        const std::string name(line, std::find(line, line + std::strlen(line), '\t'));
        if (name.rfind(prefix, 0) == 0) voices.insert(name.substr(std::string("Vant/SE/").size()));
    }
    pclose(list);
    return voices;
}

class SelectProgramTest : public RoadProgramFixture {};

TEST_F(SelectProgramTest, CourseModeRacesToTheFinishComesBackToTheSelectionAndCancelsToTheTitle) {
    // Course mode is the menu's third item; course 0 is open from the start. The race's lone CPU
    // train drives to the goal by itself; back in the selection, X leaves for the title.
    const std::string input = ToTheMenu() + Press(510, kKeyRight) + Press(520, kKeyRight) + Press(530, kKeyZ) +
                              Press(580, kKeyZ) + Press(1680, kKeyX);
    const RoadRun run = Run({"title"}, 1850, input);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    const std::string music = kPush + "CharSel.ogg]";
    const std::string raceStart = "ROAD RACE START : map 11 story 0 trains 1 formations 0 drives 2\n";
    EXPECT_EQ(FirstMissingInOrder(run.out, {"SCENE BOOT : CSceneRoot", kLoadBoot, kLoadExit, "ROAD SCENE : title\n",
                                            kLoadBoot, music, kLoadExit, "ROAD SCENE : select\n", kLoadBoot,
                                            kLoadExit, raceStart, kLoadBoot, "ROAD RACE END : frame ", music, kLoadExit,
                                            "ROAD SCENE : select\n", kLoadBoot, kLoadExit, "ROAD SCENE : title\n",
                                            "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
    const std::size_t race = run.out.find("ROAD RACE END : frame ");
    ASSERT_NE(race, std::string::npos);
    const int frames = std::stoi(run.out.substr(race + std::string("ROAD RACE END : frame ").size()));
    EXPECT_GT(frames, 600) << "the race runs to its finish, not cut short";
    EXPECT_NE(run.out.find(" goal 0\n", race), std::string::npos) << "the lone train reaches the goal";

    // The first visit builds the selections: every character's voice is queued once, before
    // the race's loading scene.
    const std::vector<std::string> pushed = PushedUntilNextLoad(run.out, run.out.find("ROAD SCENE : select\n"));
    std::multiset<std::string> voices;
    for (const std::string& name : pushed) {
        if (name.rfind("SEL", 0) == 0) voices.insert(name);
    }
    const std::set<std::string> expected = VoicesInThePack();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(voices, std::multiset<std::string>(expected.begin(), expected.end()));
    // The second visit ends at the menu: nothing of the selections is queued anew.
    const std::size_t back = run.out.find("ROAD SCENE : select\n", race);
    ASSERT_NE(back, std::string::npos);
    EXPECT_EQ(PushedUntilNextLoad(run.out, back), std::vector<std::string>{}) << Diagnose(run);
}

TEST_F(SelectProgramTest, ThePadPanelRemapsDecideAndSavesThePadFile) {
    // The fourth item opens the panel; C on its first row makes C the decide button; up to the
    // end row, where Z no longer confirms and C does: the panel saves and closes. X then leaves
    // the menu for the title (had Z closed the panel, C would open it again, and the panel
    // takes no cancel).
    const std::string input = ToTheMenu() + Press(510, kKeyRight) + Press(520, kKeyRight) + Press(530, kKeyRight) +
                              Press(540, kKeyZ) + Press(560, kKeyC) + Press(570, kKeyUp) + Press(580, kKeyZ) +
                              Press(590, kKeyC) + Press(640, kKeyX);
    const RoadRun run = Run({"title"}, 800, input);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"ROAD SCENE : title\n", "ROAD SCENE : select\n", kLoadBoot, kLoadExit,
                                            "ROAD SCENE : title\n", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
    EXPECT_EQ(run.out.find("ROAD RACE"), std::string::npos) << Diagnose(run);

    const std::string bytes = ReadAll(m_Root / "Pad.dat");
    ASSERT_EQ(bytes.size(), 128u) << Diagnose(run);
    // Two pads of 16 little-endian button codes: pad 0's decide is button 2, all else the default.
    for (std::size_t k = 0; k < 32; ++k) {
        std::uint32_t code = 0;
        for (std::size_t b = 0; b < 4; ++b) code |= std::uint32_t(std::uint8_t(bytes[k * 4 + b])) << (8 * b);
        EXPECT_EQ(code, k == 0 ? 0x12u : 0x10u + std::uint32_t(k % 16)) << "pad " << k / 16 << " action " << k % 16;
    }
}

}  // namespace
