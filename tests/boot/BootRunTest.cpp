// The real program, run as a user would run it (headless): boot into the top menu, move the
// cursor, quit; the log lines in their order; the save files in the start folder; and the
// clear stops when a pack is missing or the title item leads to a scene not yet in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BootData.h"
#include "pack/PackArchive.h"
#include "pack/PackFolder.h"
#include "pack/PackWriter.h"

namespace {

namespace fs = std::filesystem;

// Key codes (DirectInput) of player 0.
constexpr const char* kDown = "0xD0";
constexpr const char* kZ = "0x2C";

std::string Press(unsigned frame, const char* key) {
    return std::to_string(frame) + " 0 " + key + " down\n" + std::to_string(frame + 2) + " 0 " + key + " up\n";
}

// The position of each line in `out`, in the order given; fails when a line is missing or out
// of order.
void ExpectLinesInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = out.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n--- stdout ---\n" << out;
        from = at + line.size();
    }
}

class BootRun : public testing::Test {
protected:
    BootData data;
};

TEST_F(BootRun, BootsMovesToQuitAndEndsCleanly) {
    // The fade-in ends after frame 31; the cursor goes down to "おわる♪", Z decides, and the
    // 60-frame fade-out ends the program long before the frame limit.
    data.WriteText("input.txt", Press(40, kDown) + Press(50, kZ));
    const RunResult run = RunGame(data.Root(), data.Root(), 600, data.PathOf("input.txt"));

    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectLinesInOrder(run.out, {
                                    "BOOT ResourceManager",
                                    "SCENE BOOT : CSceneRoot",
                                    "SCENE BOOT : CSceneDebugMenu",
                                    "CResourceManager : PUSH [SE001.wav]",
                                    "CResourceManager : PUSH [SE002.wav]",
                                    "CResourceManager : PUSH [SE003.wav]",
                                    "SCENE EXIT : CSceneDebugMenu",
                                    "SCENE EXIT : CSceneRoot",
                                    "ABORT CResourceManager",
                                    "EXIT ResourceManager",
                                });
    EXPECT_EQ(run.out.find("CSceneLoad_Vant"), std::string::npos) << "the quit item leads to no loading scene";
    EXPECT_EQ(run.out.find("Morlivek"), std::string::npos);
    EXPECT_EQ(run.err.find("Morlivek"), std::string::npos);
    EXPECT_TRUE(fs::exists(data.PathOf("System.dat")));
    EXPECT_TRUE(fs::exists(data.PathOf("Pad.dat")));
}

TEST_F(BootRun, TheFrameLimitEndsARunWithoutInputAndTheSaveFilesStay) {
    const RunResult first = RunGame(data.Root(), data.Root(), 5, "");
    ASSERT_TRUE(first.exited);
    EXPECT_EQ(first.status, 0) << first.err;
    const auto written = fs::last_write_time(data.PathOf("System.dat"));

    // A second start reads the files it finds and leaves them as they are.
    const RunResult second = RunGame(data.Root(), data.Root(), 5, "");
    ASSERT_TRUE(second.exited);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(fs::last_write_time(data.PathOf("System.dat")), written);
    ExpectLinesInOrder(second.out, {"SCENE BOOT : CSceneDebugMenu", "SCENE EXIT : CSceneDebugMenu"});
}

TEST_F(BootRun, WithoutADisplayTheRunSaysOnceThatItRunsHeadlessAndGoesOnAsBefore) {
#ifndef VANT_HAVE_SDL
    GTEST_SKIP() << "built without the window backend: there is no display to miss";
#endif
    const RunResult run = RunGame(data.Root(), data.Root(), 5, "", true);
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.err.find("no window opens");
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no window opens", at + 1), std::string::npos) << "said once\n" << run.err;
    EXPECT_NE(run.err.find("VANT_ENGINE"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("VANT_FRAMES"), std::string::npos) << run.err;
    ExpectLinesInOrder(run.out, {"SCENE BOOT : CSceneDebugMenu", "SCENE EXIT : CSceneDebugMenu"});

    // A run that names the headless backend chose it: nothing to say.
    const RunResult named = RunGame(data.Root(), data.Root(), 5, "");
    ASSERT_TRUE(named.exited);
    EXPECT_EQ(named.err.find("no window opens"), std::string::npos) << named.err;
}

// The boot data holds no battle data: the battle scene starts and stops clearly at its font.
TEST_F(BootRun, TheTitleItemStartsTheBattleWhichStopsClearlyWithoutItsData) {
    data.WriteText("input.txt", Press(40, kZ));
    // The loading scene spins frames while the loader works: room for a busy machine.
    const RunResult run = RunGame(data.Root(), data.Root(), 300000, data.PathOf("input.txt"));

    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_NE(run.status, 0);
    // The menu builds its successor inside its last update and is released right after.
    ExpectLinesInOrder(run.out, {"SCENE BOOT : CSceneDebugMenu", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                 "SCENE EXIT : CSceneDebugMenu"});
    EXPECT_NE(run.err.find("RpgBtlFont.sff"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ASSERT :"), std::string::npos) << run.err;
}

TEST_F(BootRun, AMissingPackEndsWithAClearMessageNotACrash) {
    BootData empty(false);
    const RunResult run = RunGame(empty.Root(), empty.Root(), 30, "");

    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("MOUNT FAILED : Vant_Data"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ASSERT : "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Morlivek"), std::string::npos);
}

TEST_F(BootRun, AMissingFontOrFormationFileStopsWithTheGameError) {
    for (const char* missing : {"Vant_Data/Font", "Vant_Data/Vant/train_data.bin"}) {
        BootData broken;
        broken.Remove(missing);
        const RunResult run = RunGame(broken.Root(), broken.Root(), 30, "");
        ASSERT_TRUE(run.exited) << missing << ": signal " << run.signal;
        EXPECT_NE(run.status, 0) << missing;
        EXPECT_NE(run.err.find("[ERROR]"), std::string::npos) << missing << "\n" << run.err;
    }
}

// One byte of the formation file flipped inside a real pack: the pack layer names the pack and
// the entry, and the game's own stop names the file it could not read.
TEST_F(BootRun, ADamagedPackEntryIsNamedByThePackAndByTheGame) {
    using namespace Engine::Pack;
    const fs::path packed = fs::path(data.Root()) / "packed";
    fs::create_directories(packed / "Vant_Rpg");
    const std::string pack = (packed / "Vant_Data").string();
    std::vector<PackInput> inputs;
    std::string error;
    ASSERT_TRUE(CollectFolder(data.PathOf("Vant_Data"), inputs, error)) << error;
    ASSERT_TRUE(WritePack(pack, std::move(inputs), "Morlivek", PackWriteOptions{}, error)) << error;
    u64 offset = 0;
    {
        const auto archive = PackArchive::Open(OpenFileSource(pack, error), "Morlivek", error);
        ASSERT_NE(archive, nullptr) << error;
        const PackEntry* entry = archive->Find("Vant/train_data.bin");
        ASSERT_NE(entry, nullptr);
        offset = entry->offset + 2;
    }
    std::fstream file(pack, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(std::streamoff(offset));
    const char byte = char(file.get() ^ 0x04);
    file.seekp(std::streamoff(offset));
    file.put(byte);
    file.close();

    const RunResult run = RunGame(data.Root(), packed.string(), 30, "");
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
    EXPECT_NE(run.status, 0);
    const std::string named = "Vant_Data: entry Vant/train_data.bin is damaged";
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    const std::size_t box = run.err.find("[ERROR] ");
    ASSERT_NE(box, std::string::npos) << run.err;
    EXPECT_NE(run.err.substr(box, run.err.find('\n', box) - box).find("Vant/train_data.bin"), std::string::npos)
        << run.err;
}

}  // namespace
