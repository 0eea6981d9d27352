// Costs of the cars against the 16.7 ms frame: six trains of 11 cars on a sample course of the
// packs, each car moved along the rails by its train's distance and posed every frame (view 0's
// work: rail walks, lateral-force probe, drift, bone edits, marker matrices, sparks), and the
// other view's pass that only copies the pose of the 66 cars onto its own actors.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/Assert.h"
#include "Platform/Time.h"
#include "programs/CarRun.h"
#include "programs/CourseRun.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr s32 kTrains = 6;
constexpr s32 kCars = 11;
constexpr s32 kMap = 3;
constexpr f32 kSpeed = 1.5f;  // about 80 km/h

[[noreturn]] void Die(const char* message, int line, const char* file) {
    std::fprintf(stderr, "bench cars: fatal at %s:%d (%zu bytes of message)\n", file, line, std::strlen(message));
    std::abort();
}

// The formation lengthened to 11 cars, its middle cars' extra parts repeated.
void Lengthen(cFormationInfo* info) {
    const s32 count = info->m_CarCount;
    s8* perCar = new s8[kCars];
    for (s32 c = 0; c < kCars; ++c) {
        const s32 from = c == 0 ? 0 : c == kCars - 1 ? count - 1 : 1 + (c - 1) % (count > 2 ? count - 2 : 1);
        perCar[c] = info->m_pCarExtra != nullptr ? info->m_pCarExtra[from < count ? from : count - 1] : s8(-1);
    }
    delete[] info->m_pCarExtra;
    info->m_pCarExtra = perCar;
    info->m_CarCount = kCars;
}

// Six trains of 11 cars (the six-car type lengthened) on one course, each with its own state,
// all from train 0's model slots, standing one behind the other on lane 0.
struct SixTrains {
    CCoursePackApp app;
    std::unique_ptr<cCourseRun> run;
    cSoundLog sounds;
    cTrainState states[kTrains];
    cVant_Train trains[kTrains];
    cVant_Train copies[kTrains];

    SixTrains() {
        Assert::SetHandler(Die);
        if (!app.Start(VANT_BIN_DIR)) Die("no packs", __LINE__, __FILE__);
        cVant_Mgr* mgr = app.GetGameManager();
        run = std::make_unique<cCourseRun>(&app, kMap, 1, nullptr);
        while (!run->UpdateSession()) Sleep(1);
        mgr->SetTrainSoundTap(&sounds);
        Lengthen(mgr->GetFormationInfo(0));
        LoadTrainModels(mgr, 0, app.GetRenderer(), app.GetFileAccess());
        cMapData* map = mgr->GetMapData();
        for (s32 t = 0; t < kTrains; ++t) {
            states[t].Reset();
            states[t].CreateCars(kCars);
            states[t].m_Speed = kSpeed;
            BuildCars(&trains[t], mgr, 0, run->Scene3D(), 0, run->Game(), &states[t]);
            BuildCars(&copies[t], mgr, 0, run->Scene3D(), 1, run->Game(), &states[t]);
            const s32 rail = map->m_nRailCount - 1 - 6 * t;
            PlaceCars(&trains[t], map->GetRail(rail)->GetPoint(0, 0), cRailPos(rail, 0));
        }
    }
    ~SixTrains() {
        for (s32 t = 0; t < kTrains; ++t) {
            ReleaseCars(&trains[t]);
            ReleaseCars(&copies[t]);
            states[t].FreeRailPos();
            states[t].FreeCarStates();
        }
        app.GetGameManager()->SetTrainSoundTap(nullptr);
        run.reset();
    }
    // View 0's frame of every train: each car's move, then its pose.
    void MoveAndPose() {
        for (s32 t = 0; t < kTrains; ++t) {
            cTrainState& state = states[t];
            const f32 distance = state.m_Speed * state.m_SpeedFactor;
            for (s32 c = 0; c < kCars; ++c) trains[t].GetCar(c)->Move(distance, 1.0f);
            state.UpdateSpeedFactor();
            for (s32 c = 0; c < kCars; ++c) trains[t].GetCar(c)->UpdatePose(state.GetCarRailPos(c), 1.0f);
        }
    }
    void CopyPoses() {
        for (cVant_Train& copy : copies) PoseCopies(&copy);
    }
    // Back on lane 0 near the course's end whenever the trains have run on a while, so every
    // frame measures cars that run.
    void Rewind() {
        cMapData* map = app.GetGameManager()->GetMapData();
        for (s32 t = 0; t < kTrains; ++t) {
            const s32 rail = map->m_nRailCount - 1 - 6 * t - 20;
            PlaceCars(&trains[t], map->GetRail(rail > 8 ? rail : 8 + t)->GetPoint(0, 0), cRailPos(rail > 8 ? rail : 8 + t, 0));
        }
    }
};

void BM_CarsMoveAndPose(benchmark::State& st) {
    SixTrains six;
    six.Rewind();
    s32 frames = 0;
    for (auto _ : st) {
        six.MoveAndPose();
        if (++frames % 300 == 0) {
            st.PauseTiming();
            six.Rewind();
            st.ResumeTiming();
        }
    }
    st.counters["cars"] = kTrains * kCars;
}
BENCHMARK(BM_CarsMoveAndPose)->Unit(benchmark::kMillisecond);

void BM_CarsViewOneCopy(benchmark::State& st) {
    SixTrains six;
    six.Rewind();
    six.MoveAndPose();
    for (auto _ : st) six.CopyPoses();
    st.counters["cars"] = kTrains * kCars;
}
BENCHMARK(BM_CarsViewOneCopy)->Unit(benchmark::kMillisecond);

}  // namespace
