// Costs of the trains' part of a race frame against the 16.7 ms frame: six trains of eleven
// cars on the sample formations' models, on a double-track course with six starts. One whole
// train frame (drivers, status and move, pose, the 30 ordered contact tests, camera, sound
// steps and the train sound), and the contact pass alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "CourseFile.h"
#include "file/MemoryReader.h"
#include "Platform/Time.h"
#include "programs/CourseRun.h"
#include "programs/TrainFrame.h"
#include "vant/Vant_Struct.h"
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

// The race: every train of the first formation lengthened to eleven cars, train 0 on the pad,
// the others on the CPU driver, camera 0 in the cab.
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
        for (s32 t = 0; t < kTrains; ++t) mgr->SetFormation(t, 0);
        const std::vector<u8> bytes = SixStartCourse();
        auto* reader = new Engine::MemoryReader(std::vector<u8>(bytes.begin() + 16, bytes.end()));
        run = std::make_unique<cCourseRun>(&app, 1, kTrains, nullptr, reader);
        reader->Release();
        mgr->CreatePlayerInput();
        mgr->CreateCpuRouteMgr();
        mgr->CreateTrainSoundMgr();
        while (!run->UpdateSession()) Sleep(1);
        mgr->StartRace();
        frame = std::make_unique<cTrainFrame>(mgr, run->Game());
        for (s32 f = 0; f < 10; ++f) frame->Run(1.0f);
    }
};

void BM_TrainFrameSixTrainsOfElevenCars(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.frame->Run(1.0f);
}
BENCHMARK(BM_TrainFrameSixTrainsOfElevenCars)->Unit(benchmark::kMillisecond);

void BM_ContactPassSixTrainsOfElevenCars(benchmark::State& state) {
    Race race;
    for (auto _ : state) race.frame->Contacts();
}
BENCHMARK(BM_ContactPassSixTrainsOfElevenCars)->Unit(benchmark::kMillisecond);

}  // namespace
