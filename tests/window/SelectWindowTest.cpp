// The road program in a window under a virtual X display, from the title through the selection
// as a player goes: the opening skipped, the title menu, course mode on course 0, the race that
// its lone CPU train drives to the goal, the selection again and cancel back to the title. The
// screenshots are the ones the program writes.
#include <string>

#include "WindowRunFixture.h"

namespace {

class SelectWindowTest : public WindowRunFixture {
protected:
    static constexpr unsigned kRaceShots[] = {1150, 1250, 1350, 1450};

    SelectWindowTest() : WindowRunFixture("vant_select_window_") {}

    std::string RaceShot(unsigned frame) { return PathOf("race" + std::to_string(frame) + ".png"); }
    // The race shot with the most lit pixels in the course's half of the screen.
    Picture BrightestRaceShot() {
        Picture best;
        int bestLit = -1;
        for (const unsigned frame : kRaceShots) {
            Picture shot = ReadPng(RaceShot(frame));
            const int lit = shot.width == 1280 ? shot.CountLit(0, 360, 1280, 360) : -1;
            if (lit > bestLit) {
                bestLit = lit;
                best = std::move(shot);
            }
        }
        return best;
    }
};

std::string Presses(std::initializer_list<unsigned> frames, const char* key) {
    std::string script;
    for (const unsigned frame : frames) script += Press(frame, key);
    return script;
}

TEST_F(SelectWindowTest, TitleToCourseModeRaceToTheFinishAndBackToTheTitle) {
    // The window's frames do not wait for the loader, so a step is pressed more than once where
    // a press that comes too early or too late does no harm: S until the opening, once its
    // script has loaded, takes the skip (later ones find the skip closed); Z on the title until
    // one lands after the opening (later ones find the title leaving); Z on the courses until
    // they take it (later ones find the selection leaving or the race, which has no player);
    // X back in the selection until the menu takes it (later ones find the selection leaving).
    // The menu wraps, so its two rights to course mode come once, well after the latest the
    // menu can be ready.
    const std::string input = Presses({70, 82, 94, 106, 118, 130, 142, 154, 166, 178, 190}, "0x1F") +
                              Presses({400, 420, 440, 460}, "0x2C") + Presses({620, 635}, "0xCD") +
                              Press(650, "0x2C") + Presses({720, 760, 800, 840, 880}, "0x2C") +
                              Presses({1840, 1855, 1870, 1885, 1900, 1915, 1930, 1945, 1960, 1975, 1990}, "0x2D");
    WindowRunOptions options = Road(2110, {"title"}, input);
    // The race is shot four times: when the loader is slow, an early shot may still find the
    // course fading in, and the brightest one shows the race.
    options.shots = "610:" + PathOf("menu.png") + ",2100:" + PathOf("title.png");
    for (const unsigned frame : kRaceShots) options.shots += "," + std::to_string(frame) + ":" + RaceShot(frame);
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"ROAD SCENE : title", "CResourceManager : PUSH [CharSel.ogg]",
                                            "ROAD SCENE : select",
                                            "ROAD RACE START : map 11 story 0 trains 1 formations 0 drives 2",
                                            "ROAD SCENE : select", "ROAD SCENE : title", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
    const std::size_t end = run.out.find("ROAD RACE END : frame ");
    ASSERT_NE(end, std::string::npos) << Diagnose(run);
    EXPECT_NE(run.out.find(" goal 0\n", end), std::string::npos) << "the lone train reached the goal\n"
                                                                  << Diagnose(run);

    const Picture menu = ReadPng(PathOf("menu.png")), race = BrightestRaceShot(),
                  title = ReadPng(PathOf("title.png"));
    ASSERT_EQ(menu.width, 1280) << Diagnose(run);
    ASSERT_EQ(race.width, 1280);
    ASSERT_EQ(title.width, 1280);
    EXPECT_GT(menu.CountLit(440, 130, 400, 210, 200), 40000) << "the story card in focus";
    EXPECT_GT(race.CountLit(0, 360, 1280, 360), 150000) << "the course below";
    EXPECT_GT(title.CountLit(0, 0, 1280, 360), 150000) << "the title's demo race";
    // Three different screens, not one left standing.
    EXPECT_GT(menu.CountChanged(race, 0, 0, 1280, 720), 300000);
    EXPECT_GT(race.CountChanged(title, 0, 0, 1280, 720), 300000);
    EXPECT_GT(menu.CountChanged(title, 0, 0, 1280, 720), 300000);
}

}  // namespace
