// The drive model in a race of six trains of eleven cars: one frame's drive steps of all six
// (power through the notches, derailment drag, brakes, coasting, a CPU catch-up), and the race
// frame's drivers as the game runs them (two players' pads, four CPU trains).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchFormationPack.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kTrains = 6;

// The pack application with both players' pads, pressing their power keys.
class DriveBenchApp : public benchpack::PackApp {
public:
    explicit DriveBenchApp(const std::string& dataFolder) : PackApp(dataFolder, true) {}
    void PressPower(s32 player) { Engine::Headless::SetKey(m_pCore, player, player == 0 ? 0x2C : 0x33, true); }
    void StepFrame() {
        m_pCore->RunFrame(1);
        for (Engine::IPlayerInput* input : m_pInput) {
            if (input) input->Update();
        }
    }
};

// A built race of six trains, the first two human.
struct DriveRace {
    DriveRace() {
        app = std::make_unique<DriveBenchApp>(pack.Root());
        manager = std::make_unique<cVant_Mgr>(app->GetGlobalAccess());
        cGlobalAccess::SetGameManager(manager.get());
        manager->Create();
        manager->SetTrainCount(kTrains);
        manager->SetPlayerCount(2);
        for (s32 t = 0; t < kTrains; ++t) {
            manager->SetFormation(t, t);
            manager->SetDriveKind(t, t < 2 ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu);
        }
        manager->CreateTrainStates();
        manager->CreateCpuRouteMgr();
        manager->CreatePlayerInput();
        manager->CreateTrainSoundMgr();
        manager->CreateCourseData();
        manager->GetMapData()->CreateRails(1);
        for (s32 t = 0; t < kTrains; ++t) {
            cFormationInfo* info = manager->GetFormationInfo(t);
            cTrainState* state = manager->GetTrainState(t);
            state->SetStartValues(info->m_GaugeFull, info->m_PressureFull, manager->GetDriveKind(t));
            state->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.Set(0, 0);
        }
        manager->StartRace();
    }
    ~DriveRace() {
        manager.reset();
        cGlobalAccess::SetGameManager(nullptr);
        app.reset();
    }

    benchpack::FormationPack pack{"vant_drive_bench_", kTrains};
    std::unique_ptr<DriveBenchApp> app;
    std::unique_ptr<cVant_Mgr> manager;
};

void BM_DriveStepsOfSixTrains(benchmark::State& state) {
    DriveRace race;
    cVant_Mgr& m = *race.manager;
    m.GetTrainState(1)->SetFlag(kTrainFlagCarDerailed, true);
    m.GetTrainState(1)->m_DerailedCars = 4;
    s64 frame = 0;
    for (auto _ : state) {
        m.PowerStep(0, 1.0f);
        m.PowerStep(1, 1.0f);
        if ((frame / 200) % 2 == 0) {
            m.PowerStep(2, 1.0f);
            m.BrakeStep(3, 1.0f, 0.0f);
        } else {
            m.CoastStep(2, 1.0f);
            m.EmergencyBrakeStep(3, 1.0f);
        }
        m.AccelerateTo(4, 1.0f, 120.0f);
        m.DecelerateTo(5, 1.0f, 60.0f);
        if (m.GetTrainState(1)->TestFlag(kTrainFlagStopped)) {
            m.GetTrainState(1)->SetFlag(kTrainFlagStopped, false);
        }
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames of six trains");
}
BENCHMARK(BM_DriveStepsOfSixTrains);

void BM_RaceFrameDrivers(benchmark::State& state) {
    DriveRace race;
    race.app->PressPower(0);
    race.app->PressPower(1);
    race.app->StepFrame();
    for (auto _ : state) {
        race.manager->Update(1.0f);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames: two players' pads, four CPU trains");
}
BENCHMARK(BM_RaceFrameDrivers);

}  // namespace
