// The race replay: what a recording stores frame by frame, how playback lands on the recorded
// times and hands every train its masks, the story's file and what happens when it cannot be
// read or written, and the saved race moments.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "DriveFixture.h"
#include "Platform/MessageBox.h"
#include "vant/ReplayFile.h"
#include "vant/TrainState.h"
#include "vant/cCPURoute.h"
#include "vant/cCPUTrain.h"
#include "vant/cReplay.h"

namespace fs = std::filesystem;

namespace {

// The application reads its start folder from the working folder when it is built: each test
// runs in a fresh one, so the replay files it writes and reads are its own.
class WorkingFolder {
public:
    WorkingFolder() {
        m_Old = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "vant_replay_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Folder = pattern;
        fs::current_path(m_Folder);
    }
    ~WorkingFolder() {
        fs::current_path(m_Old);
        std::error_code error;
        fs::remove_all(m_Folder, error);
    }

    fs::path m_Folder;
    fs::path m_Old;
};

std::vector<u8> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<u8>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

cReplayEvent Event(f32 time, s8 train, u32 pushed, u32 held, u32 released) {
    return cReplayEvent{time, train, {pushed, held, released}};
}

void LimitFileSize(rlim_t bytes) {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Error boxes the game shows (caption and text), caught instead of shown.
std::vector<std::string> g_Boxes;
int CatchBox(HWND, const char* caption, const char* text, UINT) {
    g_Boxes.push_back(std::string(caption) + ": " + text);
    return 1;
}

// The drive tests' application whose start folder a test may set.
class ReplayApp : public DriveTestApp {
public:
    using DriveTestApp::DriveTestApp;
    void SetStartFolder(const std::string& folder) {
        std::memset(m_szStartFolder, 0, sizeof m_szStartFolder);
        std::memcpy(m_szStartFolder, folder.c_str(), std::min(folder.size(), sizeof m_szStartFolder - 1));
    }
};

// Three trains of story 0 (train 0 the player's), a replay of the race as the race scene makes
// it: the manager's, with room for 1024 events per train and three race moments.
class ReplayTest : public WorkingFolder, public DriveFixture {
protected:
    ReplayTest() {
        app.reset();
        app = std::make_unique<ReplayApp>(m_Root);
    }

    void SetUp() override {
        BuildRace({SixCarFormation(), SixCarFormation(), SixCarFormation()}, 1, 4);
        manager->SetStoryNo(0);
        for (s32 t = 0; t < 3; ++t) manager->SetFormation(t, t);
        replay = std::make_unique<cReplay>(manager.get());
        replay->Create(3 * 1024, 3, 3);
        manager->SetReplay(replay.get());
        g_Boxes.clear();
        m_PreviousHook = Platform::SetMessageBoxHook(CatchBox);
    }
    void TearDown() override {
        Platform::SetMessageBoxHook(m_PreviousHook);
        manager->SetReplay(nullptr);
    }

    fs::path File(const char* name = "Replay_VS_8200.dat") const { return m_Folder / name; }

    // One recorded frame: the trains' input records hold `masks` (held masks, by train), then
    // the replay takes the frame's step.
    void RecordFrame(f32 step, const std::vector<u32>& held) {
        for (s32 t = 0; t < s32(held.size()); ++t) *manager->GetInputRecord(t) = {0, held[std::size_t(t)], 0};
        replay->Step(&step);
    }

    // A replay file of the race's three trains holding `events`.
    void WriteReplay(const std::vector<cReplayEvent>& events, s32 trains = 3) {
        cReplayEventList list;
        for (const cReplayEvent& e : events) list.Add(e);
        const s32 formations[6] = {4, 5, 6, 7, 8, 9};
        WriteBytes(File(), EncodeReplay(trains, formations, list));
    }

    // Reads the file in full and plays a first frame up to `clock` (before the first event).
    void Play(f32 clock = 0.0f) {
        ASSERT_TRUE(replay->ReadFile(false));
        replay->StartPlay();
        f32 step = clock;
        replay->Step(&step);
        ASSERT_EQ(replay->GetData()->GetClock(), clock);
        ASSERT_EQ(replay->GetData()->GetCursor(), 0);
    }

    u32 Held(s32 train) {
        u32 pushed, held, released;
        replay->GetTrainInput(u8(train), &pushed, &held, &released);
        return held;
    }

    std::unique_ptr<cReplay> replay;
    Platform::MessageBoxHook m_PreviousHook = nullptr;
};

// ---- recording ----

TEST_F(ReplayTest, RecordingStoresEachChangeWithTheClockInTrainOrder) {
    replay->StartRecord();
    RecordFrame(0.5f, {0, 0, 0});             // nothing changed: nothing stored
    RecordFrame(0.25f, {0x10, 0, 0x20});      // two trains in one frame
    RecordFrame(1.0f, {0x10, 0, 0x20});       // as before
    RecordFrame(1.0f, {0, 0, 0x20});
    cReplayData* data = replay->GetData();
    ASSERT_EQ(data->GetCursor(), 3);
    const cReplayEvent expected[] = {Event(0.75f, 0, 0, 0x10, 0), Event(0.75f, 2, 0, 0x20, 0), Event(2.75f, 0, 0, 0, 0)};
    for (s32 k = 0; k < 3; ++k) {
        EXPECT_EQ(data->GetEvent(k)->m_fTime, expected[k].m_fTime) << k;
        EXPECT_EQ(data->GetEvent(k)->m_nTrain, expected[k].m_nTrain) << k;
        EXPECT_EQ(data->GetEvent(k)->m_Masks.m_nHeld, expected[k].m_Masks.m_nHeld) << k;
    }
    EXPECT_EQ(data->GetClock(), 2.75f);

    // Stopping writes the story's file with the recorded events and the trains' formations.
    replay->StopRecord();
    cReplayFile file;
    ASSERT_EQ(ReadReplayFile(File().c_str(), 3, &file), eReplayRead::kLoaded);
    EXPECT_EQ(file.m_nTrainCount, 3);
    EXPECT_EQ(file.m_nFormation[2], 2);
    ASSERT_EQ(file.m_Events.GetCount(), 3);
    EXPECT_EQ(file.m_Events.GetAt(1)->m_nTrain, 2);
    EXPECT_TRUE(g_Boxes.empty());
}

TEST_F(ReplayTest, RecordingGrowsPastItsCapacity) {
    replay->Release();
    replay->Create(4, 3, 0);
    replay->StartRecord();
    const s32 frames = 5000;  // far more changes than the list first had room for
    for (s32 k = 0; k < frames; ++k) RecordFrame(1.0f, {u32(k & 1) * 0x10, 0, 0});
    EXPECT_EQ(replay->GetData()->GetCursor(), frames - 1);  // frame 0 held nothing new
    EXPECT_GE(replay->GetData()->GetCapacity(), frames - 1);
    replay->StopRecord();
    cReplayFile file;
    ASSERT_EQ(ReadReplayFile(File().c_str(), 3, &file), eReplayRead::kLoaded);
    EXPECT_EQ(file.m_Events.GetCount(), frames - 1);

    // And playback reads all of them back, again past the capacity it was created with.
    cReplay again(manager.get());
    again.Create(4, 3, 0);
    ASSERT_TRUE(again.ReadFile(false));
    EXPECT_EQ(again.GetData()->GetLoadedCount(), frames - 1);
}

TEST_F(ReplayTest, DirectionsTwiceAreFatalAndPlayEndsARecording) {
    replay->StartRecord();
    EXPECT_THROW(replay->StartRecord(), FatalError);
    replay->StartPlay();  // the recording ends first: its file is written
    EXPECT_FALSE(replay->IsRecording());
    EXPECT_TRUE(fs::exists(File()));
    try {
        replay->StartPlay();
        ADD_FAILURE() << "a second start of playback went through";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "Ｗ再生");
    }
    replay->StopPlay();
    replay->StartPlay();  // stopped, it may start again
    EXPECT_TRUE(replay->IsPlaying());
}

TEST_F(ReplayTest, StepsAreMadeSafeBeforeTheReplaySeesThem) {
    const struct {
        f32 in, out;
    } cases[] = {
        {-1.0f, 0.0f},
        {-0.0f, -0.0f},
        {std::numeric_limits<f32>::quiet_NaN(), 1.0f},
        {std::numeric_limits<f32>::infinity(), 1.0f},
        {-std::numeric_limits<f32>::infinity(), 1.0f},
        {0.3f, 0.3f},
        {2.5f, 2.5f},  // fast motion stays
    };
    replay->StartRecord();
    f32 clock = 0.0f;
    for (const auto& c : cases) {
        EXPECT_EQ(cReplay::SafeStep(c.in), c.out) << c.in;
        f32 step = c.in;
        replay->Step(&step);
        EXPECT_EQ(step, c.out) << c.in;
        clock += c.out;
        EXPECT_EQ(replay->GetData()->GetClock(), clock) << c.in;
    }
}

// ---- playback ----

TEST_F(ReplayTest, PlayStepLandsOnTheRecordedTimes) {
    struct Case {
        const char* what;
        std::vector<cReplayEvent> events;
        f32 clock, step;
        f32 stepAfter, clockAfter;
        std::vector<u32> held;  // trains 0..2 after the frame
        s32 cursor;
    };
    const Case cases[] = {
        {"an event inside the frame shortens it",
         {Event(10.0f, 2, 0, 0x20, 0)}, 9.5f, 1.0f, 0.5f, 10.0f, {0, 0, 0x20}, 1},
        {"two trains of one recorded frame both apply in the frame that lands there",
         {Event(10.0f, 0, 0, 0x10, 0), Event(10.0f, 2, 0, 0x40, 0), Event(12.0f, 1, 0, 0x10, 0)},
         9.5f, 1.0f, 0.5f, 10.0f, {0x10, 0, 0x40}, 2},
        {"an event on the frame's end keeps the step as it is",
         {Event(0.1f + 0.2f, 1, 0, 0x10, 0), Event(0.1f + 0.2f, 2, 0, 0x20, 0)},
         0.1f, 0.2f, 0.2f, 0.1f + 0.2f, {0, 0x10, 0x20}, 2},
        {"an event past the frame waits",
         {Event(10.5f, 0, 0, 0x10, 0)}, 9.0f, 1.0f, 1.0f, 10.0f, {0, 0, 0}, 0},
        {"the same train again at the same time belongs to the next frame",
         {Event(5.0f, 1, 0, 0x10, 0), Event(5.0f, 1, 0, 0x20, 0)}, 4.0f, 1.0f, 1.0f, 5.0f, {0, 0x10, 0}, 1},
        {"a lower train at the same time belongs to the next frame",
         {Event(5.0f, 2, 0, 0x10, 0), Event(5.0f, 0, 0, 0x20, 0)}, 4.0f, 1.0f, 1.0f, 5.0f, {0, 0, 0x10}, 1},
        {"after the last event the clock just runs",
         {}, 3.0f, 0.75f, 0.75f, 3.75f, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        replay->StopPlay();
        replay->Release();
        replay->Create(16, 3, 0);
        WriteReplay(c.events);
        Play(c.clock);
        f32 step = c.step;
        replay->Step(&step);
        EXPECT_EQ(step, c.stepAfter);
        EXPECT_EQ(replay->GetData()->GetClock(), c.clockAfter);
        EXPECT_EQ(replay->GetData()->GetCursor(), c.cursor);
        for (s32 t = 0; t < 3; ++t) EXPECT_EQ(Held(t), c.held[std::size_t(t)]) << "train " << t;
    }
}

TEST_F(ReplayTest, PlaybackRepeatsTheRecordingFrameForFrame) {
    // Slow motion and stops in between: steps that are not whole, and frames of no time after
    // a frame that recorded nothing (199) and after one that recorded something (299).
    std::vector<f32> steps;
    for (s32 k = 0; k < 400; ++k) {
        const bool stopped = (k >= 200 && k < 210) || (k >= 301 && k < 313);
        steps.push_back(stopped ? 0.0f : k >= 100 && k < 200 ? 0.1f + f32(k % 7) * 0.13f : 1.0f);
    }
    auto masksOf = [](s32 frame, s32 train) -> u32 {
        const s32 phase = (frame / (3 + train)) % 4;  // each train changes on its own beat
        return phase == 0 ? 0u : 0x10u << phase;
    };
    replay->StartRecord();
    for (s32 k = 0; k < s32(steps.size()); ++k) {
        RecordFrame(steps[std::size_t(k)], {masksOf(k, 0), masksOf(k, 1), masksOf(k, 2)});
    }
    replay->StopRecord();

    cReplay player(manager.get());
    player.Create(16, 3, 0);
    ASSERT_TRUE(player.ReadFile(false));
    player.StartPlay();
    f32 clock = 0.0f;
    for (s32 k = 0; k < s32(steps.size()); ++k) {
        f32 step = steps[std::size_t(k)];
        player.Step(&step);
        clock += steps[std::size_t(k)];
        ASSERT_EQ(step, steps[std::size_t(k)]) << "frame " << k;
        ASSERT_EQ(player.GetData()->GetClock(), clock) << "frame " << k;
        for (s32 t = 0; t < 3; ++t) {
            u32 pushed, held, released;
            player.GetTrainInput(u8(t), &pushed, &held, &released);
            ASSERT_EQ(held, masksOf(k, t)) << "frame " << k << " train " << t;
        }
    }
}

TEST_F(ReplayTest, ALargerPlaybackStepStopsOnEveryRecordedTime) {
    WriteReplay({Event(0.25f, 0, 0, 0x10, 0), Event(0.5f, 1, 0, 0x10, 0), Event(0.5f, 2, 0, 0x20, 0),
                 Event(2.0f, 0, 0, 0, 0)});
    Play();
    std::vector<f32> taken;
    for (s32 k = 0; k < 5; ++k) {
        f32 step = 1.0f;
        replay->Step(&step);
        taken.push_back(step);
    }
    EXPECT_EQ(taken, (std::vector<f32>{0.25f, 0.25f, 1.0f, 0.5f, 1.0f}));
    EXPECT_EQ(replay->GetData()->GetClock(), 3.0f);
    EXPECT_EQ(Held(0), 0u);
    EXPECT_EQ(Held(1), 0x10u);
    EXPECT_EQ(Held(2), 0x20u);
}

TEST_F(ReplayTest, RestartedPlaybackCatchesUpAtMostAHundredEventsAFrame) {
    std::vector<cReplayEvent> events;
    for (s32 k = 0; k < 150; ++k) events.push_back(Event(f32(k + 1) * 0.001f, s8(k % 3), 0, u32(k), 0));
    WriteReplay(events);
    Play();
    f32 step = 50.0f;  // one long frame plays them all, landing on the first
    replay->Step(&step);
    while (replay->GetData()->GetCursor() < 150) {
        step = 50.0f;
        replay->Step(&step);
    }
    step = 50.0f;
    replay->Step(&step);
    const f32 clock = replay->GetData()->GetClock();
    EXPECT_GT(clock, 50.0f);
    // Played again with the clock kept: every event lies behind it.
    replay->StopPlay();
    replay->StartPlay();
    step = 1.0f;
    replay->Step(&step);
    EXPECT_EQ(replay->GetData()->GetCursor(), 100);
    EXPECT_EQ(step, 1.0f);
    EXPECT_EQ(replay->GetData()->GetClock(), clock + 1.0f);
    replay->Step(&step);
    EXPECT_EQ(replay->GetData()->GetCursor(), 150);
    EXPECT_EQ(Held(2), 149u);
}

TEST_F(ReplayTest, TrainInputIsCheckedAndEmptyWithoutData) {
    EXPECT_THROW(Held(3), FatalError);
    cReplay none;
    u32 pushed = 1, held = 1, released = 1;
    none.GetTrainInput(0, &pushed, &held, &released);
    EXPECT_EQ(pushed | held | released, 0u);
}

// ---- the file ----

TEST_F(ReplayTest, EveryStoryHasItsOwnFile) {
    const char* names[] = {"VS_8200.dat", "VS_223.dat", "VS_UV.dat", "VS_K800.dat", "VS_7001.dat", "VS_86.dat", "VS_DEKI.dat"};
    for (s32 story = 0; story < 7; ++story) {
        manager->SetStoryNo(story);
        replay->StartRecord();
        replay->StopRecord();
        EXPECT_TRUE(fs::exists(File((std::string("Replay_") + names[story]).c_str()))) << story;
    }
    // A race of no story cannot name its file: reading finds nothing, writing stops the game.
    manager->SetStoryNo(7);
    EXPECT_FALSE(replay->ReadFile(true));
    EXPECT_THROW(replay->WriteFile(), FatalError);
}

TEST_F(ReplayTest, HeaderReadSetsOnlyTheFormations) {
    WriteReplay({Event(1.0f, 0, 0, 0x10, 0)}, 2);  // a two-train file: the header takes it anyway
    cReplay loading(manager.get());  // the loading scene's: constructed, read, released
    EXPECT_TRUE(loading.ReadFile(true));
    EXPECT_EQ(manager->GetFormationIndex(0), 4);
    EXPECT_EQ(manager->GetFormationIndex(1), 5);
    EXPECT_EQ(manager->GetFormationIndex(2), 2);
    EXPECT_EQ(replay->GetData()->GetLoadedCount(), 0);
    // The race's full read refuses a file of another train count.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(replay->ReadFile(false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Replay_VS_8200.dat"), std::string::npos);
}

TEST_F(ReplayTest, DamagedFileChangesNothing) {
    cReplayEventList list;
    list.Add(Event(1.0f, 0, 0, 0x10, 0));
    list.Add(Event(2.0f, 2, 1, 2, 3));
    const s32 formations[3] = {7, 8, 9};
    const std::vector<u8> good = EncodeReplay(3, formations, list);
    // What the race holds before: a played file of its own.
    WriteReplay({Event(5.0f, 1, 0, 0x20, 0)});
    Play();

    std::vector<std::vector<u8>> bad;
    for (std::size_t size = 0; size < good.size(); ++size) bad.push_back({good.begin(), good.begin() + long(size)});
    auto patched = [&](std::size_t at, u8 value) {
        std::vector<u8> b = good;
        b[at] = value;
        return b;
    };
    bad.push_back(patched(0, 0));      // no train
    bad.push_back(patched(0, 7));      // seven trains
    bad.push_back(patched(1, 11));     // formation 11
    bad.push_back(patched(16, 0x80));  // M < 0
    bad.push_back(patched(21, 3));     // train 3 of three
    bad.push_back(patched(20, 0x7F));  // time NaN (0x7FC00000 with the byte before)
    bad.back()[19] = 0xC0;
    for (const std::vector<u8>& bytes : bad) {
        WriteBytes(File(), bytes);
        for (bool header : {false, true}) {
            testing::internal::CaptureStdout();
            EXPECT_FALSE(replay->ReadFile(header)) << bytes.size();
            const std::string said = testing::internal::GetCapturedStdout();
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_EQ(manager->GetFormationIndex(0), 4);
            EXPECT_EQ(replay->GetData()->GetLoadedCount(), 1);
            EXPECT_EQ(replay->GetData()->GetEvent(0)->m_fTime, 5.0f);
        }
    }
    WriteBytes(File(), good);
    EXPECT_TRUE(replay->ReadFile(false));
    EXPECT_EQ(manager->GetFormationIndex(0), 7);
    EXPECT_EQ(replay->GetData()->GetLoadedCount(), 2);
}

TEST_F(ReplayTest, WriteThatCannotHappenKeepsTheOldFileAndTheGameGoesOn) {
    WriteBytes(File(), {1, 2, 3});
    fs::create_directory(File("~eplay_VS_8200.dat"));  // the temporary file cannot be made
    replay->StartRecord();
    RecordFrame(1.0f, {0x10, 0, 0});
    replay->StopRecord();
    EXPECT_FALSE(replay->IsRecording());
    EXPECT_EQ(ReadBytes(File()), (std::vector<u8>{1, 2, 3}));
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_NE(g_Boxes[0].find("Replay_VS_8200.dat"), std::string::npos) << g_Boxes[0];
    EXPECT_EQ(g_Boxes[0].rfind("err", 0), 0u) << g_Boxes[0];
}

TEST_F(ReplayTest, PathThatDoesNotFitIsNeitherReadNorWritten) {
    // "Replay_VS_8200.dat" does not fit behind a 242-character folder in 260 characters.
    static_cast<ReplayApp*>(app.get())->SetStartFolder((m_Folder / std::string(240 - m_Folder.string().size(), 'd')).string() + "/");
    ASSERT_EQ(std::strlen(app->GetStartFolder()), 242u);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(replay->ReadFile(true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    replay->StartRecord();
    RecordFrame(1.0f, {0x10, 0, 0});
    replay->StopRecord();  // the race goes on
    EXPECT_FALSE(replay->IsRecording());
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_NE(g_Boxes[0].find("Replay_VS_8200.dat"), std::string::npos) << g_Boxes[0];
}

TEST_F(ReplayTest, WriterKilledMidWriteLeavesTheOldFileByteIdentical) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    replay->StartRecord();
    RecordFrame(1.0f, {0x10, 0, 0});
    replay->StopRecord();
    const std::vector<u8> before = ReadBytes(File());
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            replay->StartRecord();
            for (s32 k = 0; k < 2000; ++k) RecordFrame(1.0f, {u32(k & 1) * 0x10, 0, 0});
            LimitFileSize(1000);  // the file stops growing 1000 bytes in: the writer dies there
            replay->StopRecord();
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(ReadBytes(File()), before);
}

// ---- race moments ----

TEST_F(ReplayTest, SnapshotBringsBackTheTrainsTheClockAndTheRoutes) {
    cCPUTrain* cpu = manager->GetCpuRouteMgr();
    cpu->Init();
    cpu->CreateRoute(1, 8);
    WriteReplay({Event(1.0f, 0, 0, 0x10, 0), Event(3.0f, 0, 0, 0, 0)});
    Play(0.5f);
    f32 step = 1.0f;
    replay->Step(&step);
    cTrainState* s = manager->GetTrainState(1);
    s->m_Speed = 1.5f;
    s->m_Notch = 3;
    s->GetCarState(5)->m_DriftAngle = 12.0f;
    s->GetCarRailPos(2)->m_Position = {1.0f, 2.0f, 3.0f};
    cpu->GetRoute(1)->SetCursor(4);
    replay->SaveSnapshot(2);

    s->m_Speed = 0.0f;
    s->m_Notch = 0;
    s->GetCarState(5)->m_DriftAngle = 0.0f;
    s->GetCarRailPos(2)->m_Position = {};
    s->m_ContactFactor.Set(kEaseLinear, 0.5f, 0.5f, 0.0f);
    cpu->GetRoute(1)->SetCursor(6);
    replay->Step(&step);
    replay->Step(&step);

    replay->LoadSnapshot(2);
    EXPECT_EQ(replay->GetData()->GetClock(), 1.0f);
    EXPECT_EQ(replay->GetData()->GetCursor(), 1);
    EXPECT_EQ(s->m_Speed, 1.5f);
    EXPECT_EQ(s->m_Notch, 3);
    EXPECT_EQ(s->GetCarState(5)->m_DriftAngle, 12.0f);
    EXPECT_EQ(s->GetCarRailPos(2)->m_Position.y, 2.0f);
    EXPECT_EQ(s->m_ContactFactor.GetValue(), 0.5f);  // the tweens are the race's own
    EXPECT_EQ(cpu->GetRoute(1)->GetCursor(), 4);

    EXPECT_THROW(replay->SaveSnapshot(3), FatalError);
    EXPECT_THROW(replay->LoadSnapshot(-1), FatalError);

    // Through the manager: nothing while the replay control is locked; taking a moment back
    // needs the manager's playback running.
    manager->LockReplay(true);
    s->m_Speed = 0.0f;
    manager->SaveReplaySnapshot(2);
    manager->LoadReplaySnapshot(2);
    EXPECT_EQ(s->m_Speed, 0.0f);
    manager->LockReplay(false);
    try {
        manager->LoadReplaySnapshot(2);
        ADD_FAILURE() << "a race moment was taken back without playback";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "再生再生状態で行ってください");
    }
}

}  // namespace
