// Costs of the trains' part of a race frame against the 16.7 ms frame: six trains of eleven
// cars on the sample formations' models, on a double-track course with six starts, train 0 on
// the pad and the five others on the CPU driver with routes and behaviours. One whole train
// frame (drivers with the five CPU decisions, status and move, pose, the 30 ordered contact
// tests, camera, sound steps and the train sound on loaded streams and effects), with the
// share of each part as counters, and the contact pass alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/Assert.h"
#include "LapTimer.h"
#include "Core/CResourceManager.h"
#include "Core/cResRequest.h"
#include "CourseFile.h"
#include "file/MemoryReader.h"
#include "Platform/Time.h"
#include "programs/CourseRun.h"
#include "programs/CpuRoutes.h"
#include "programs/TrainFrame.h"
#include "vant/Vant_Struct.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cCPURoute.h"
#include "vant/cCPUTrain.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kTrains = 6;
constexpr s32 kCars = 11;
constexpr s32 kRails = 240;

[[noreturn]] void Die(const char* message, int line, const char* file) {
    std::fprintf(stderr, "bench trains: fatal at %s:%d (%zu bytes of message)\n", file, line, std::strlen(message));
    std::abort();
}

// Double track gently weaving, six starts side by side in three rows far enough along for the
// longest train.
std::vector<u8> SixStartCourse() {
    course::Course c;
    c.models = {{"Rail_Double.smf", 8, 1, {{2, 1}}}, {"Pole_Double.smf", 0, -1, {}}, {"Wire.smf", 0, -1, {}}};
    c.music = "Course00.ogg";
    c.carSuffix = "STD";
    for (int row = 0; row < 3; ++row) {
        for (int lane = 0; lane < 2; ++lane) {
            c.starts.push_back({std::int16_t(60 - row * 8), std::int16_t(lane * 100), 1, 100.0f + 10.0f * float(row)});
        }
    }
    for (int i = 0; i < kRails; ++i) {
        course::Rail r;
        r.model = 0;
        r.prevRail = std::int16_t(i - 1);
        r.bend = {0, (i % 8 < 4) ? 2.0f : -2.0f, 0};
        for (int l = 0; l < 2; ++l) {
            r.links.push_back({std::int16_t(i + 1 < kRails ? i + 1 : -1), std::int16_t(i + 1 < kRails ? l * 100 : -1),
                               std::int16_t(i - 1), std::int16_t(i > 0 ? l * 100 + 7 : -1)});
        }
        c.rails.push_back(r);
    }
    return course::Encode(c);
}

// The CPU trains' behaviour: mode 1 (near 10, far 150, no speed cap), so every decision reads
// the distances to train 0 and the route ahead.
constexpr f32 kBehaviour[8] = {10.0f, 150.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
// The routes limit one rail in eight to 120 km/h: the trains power, hold and brake by turns.
constexpr f32 kBendLimitKmh = 120.0f;

// A route from the train's start rail to the course's end.
void SetRoute(cCPUTrain* cpu, s32 train, s32 first) {
    FillCpuRoute(cpu, train, first, kRails,
                 [](s32 rail) { return rail % 8 == 2 ? KmhToInternal(kBendLimitKmh) : -1.0f; });
}

// The sounds a race loads for its trains, through the loader as the race's requests do: every
// train's running, bridge, crossing, compressor and notch streams and the eight race effects.
void LoadTrainSounds(CApplication* app, cVant_Mgr* mgr) {
    CResourceManager* loader = app->GetResourceManager();
    auto stream = [&](const char* name, s32 train, s32 slot) {
        if (name && name[0]) loader->Push(new cResRequest("Vant/SE", name, &mgr->GetTrainStreamSlot(train, slot)->m_pStream));
    };
    for (s32 t = 0; t < mgr->GetTrainCount(); ++t) {
        const cFormationInfo* info = mgr->GetFormationInfo(t);
        stream(info->m_pRunStream, t, 0);
        stream(info->m_pStream1, t, 1);
        for (s32 k = 0; k < 5; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%02d.ogg", info->m_pNotchStem ? info->m_pNotchStem : "", k);
            stream(name, t, 2 + k);
        }
        stream("Bridge_Run.ogg", t, 7);
        stream("humikiri.ogg", t, 8);
    }
    mgr->RequestRaceSounds(loader);
    while (loader->IsBusy()) Sleep(1);
}

// The race: every train of the first formation lengthened to eleven cars, train 0 on the pad,
// the others on the CPU driver with routes and behaviours, camera 0 in the cab, the train sound
// on its loaded streams and effects.
struct Race {
    CCoursePackApp app;
    std::unique_ptr<cCourseRun> run;
    std::unique_ptr<cTrainFrame> frame;

    Race() {
        Assert::SetHandler(Die);
        if (!app.Start(VANT_BIN_DIR)) Die("no packs", __LINE__, __FILE__);
        cVant_Mgr* mgr = app.GetGameManager();
        cFormationInfo* info = mgr->GetFormationInfo(0);
        info->m_CarCount = kCars;
        delete[] info->m_pCarExtra;
        info->m_pCarExtra = new s8[kCars];
        for (s32 k = 0; k < kCars; ++k) info->m_pCarExtra[k] = s8(k % 3 == 1 ? 0 : -1);
        mgr->SetPlayerCount(1);
        for (s32 t = 0; t < kTrains; ++t) {
            mgr->SetFormation(t, 0);
            mgr->SetDriveKind(t, t == 0 ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu);
        }
        const std::vector<u8> bytes = SixStartCourse();
        auto* reader = new Engine::MemoryReader(std::vector<u8>(bytes.begin() + 16, bytes.end()));
        run = std::make_unique<cCourseRun>(&app, 1, kTrains, nullptr, reader);
        reader->Release();
        mgr->CreatePlayerInput();
        mgr->CreateCpuRouteMgr();
        mgr->CreateTrainSoundMgr();
        mgr->GetCameraState(0)->Reset();
        while (!run->UpdateSession()) Sleep(1);
        mgr->StartRace();
        mgr->CreateTrainStreams();
        mgr->LoadTrainStreams();
        LoadTrainSounds(&app, mgr);
        mgr->CreateTrainSE();
        mgr->StartTrainSE();
        cCPUTrain* cpu = mgr->GetCpuRouteMgr();
        cpu->Init();
        cMapData* map = mgr->GetMapData();
        for (s32 t = 1; t < kTrains; ++t) {
            mgr->GetTrainState(t)->SetCpuBehaviour(1, kBehaviour);
            SetRoute(cpu, t, map->GetStartPos(t)->m_Pos.m_nRail);
        }
        frame = std::make_unique<cTrainFrame>(mgr, run->Game());
        for (s32 f = 0; f < 10; ++f) frame->Run(1.0f);
    }
};

// The whole train frame in the race frame's order, each part timed on its own: the counters give
// each part's milliseconds per frame.
void BM_TrainFrameSixTrainsOfElevenCars(benchmark::State& state) {
    Race race;
    cTrainFrame& frame = *race.frame;
    cVant_Mgr* mgr = race.app.GetGameManager();
    enum { kDrive, kMove, kPose, kContact, kSoundSteps, kTrainSE, kParts };
    cLapTimer<kParts> laps({"drive_ms", "move_ms", "pose_ms", "contact_ms", "sound_steps_ms", "train_se_ms"});
    for (auto _ : state) {
        laps.Start();
        frame.Drive(1.0f);
        laps.Lap(kDrive);
        frame.StatusAndMove(1.0f);
        laps.Lap(kMove);
        frame.Pose(1.0f);
        laps.Lap(kPose);
        frame.Contacts();
        laps.Lap(kContact);
        frame.Cameras();
        frame.Sound(1.0f);
        frame.OtherView(1.0f);
        laps.Lap(kSoundSteps);
        mgr->UpdateTrainSE(1.0f);
        laps.Lap(kTrainSE);
    }
    laps.Report(state);
    // Still racing at the end: the CPU trains drove on their routes.
    s32 running = 0;
    s32 deciding = 0;
    for (s32 t = 1; t < kTrains; ++t) {
        running += mgr->GetTrainState(t)->m_Speed > 0.0f ? 1 : 0;
        deciding += mgr->GetTrainState(t)->m_Cpu.m_DecisionTimer > 0.0f ? 1 : 0;
    }
    state.counters["cpu_trains_deciding"] = deciding;
    state.counters["cpu_trains_moving"] = running;
    // The train sound played on loaded streams.
    s32 streams = 0;
    for (s32 t = 0; t < kTrains; ++t) {
        for (s32 k = 0; k < 9; ++k) streams += mgr->GetTrainStreamSlot(t, k)->m_pStream ? 1 : 0;
    }
    state.counters["streams_loaded"] = streams;
}
BENCHMARK(BM_TrainFrameSixTrainsOfElevenCars)->Unit(benchmark::kMillisecond);

void BM_ContactPassSixTrainsOfElevenCars(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.frame->Contacts();
}
BENCHMARK(BM_ContactPassSixTrainsOfElevenCars)->Unit(benchmark::kMillisecond);

}  // namespace
