// The drive model in a race of six trains of eleven cars: one frame's drive steps of all six
// (power through the notches, derailment drag, brakes, coasting, a CPU catch-up), and the race
// frame's drivers as the game runs them (two players' pads, four CPU trains).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Engine/Headless.h"
#include "FormationWriter.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

namespace fs = std::filesystem;

constexpr s32 kTrains = 6;

// A headless application with both players' pads and the formation file in a temporary pack
// folder.
class DriveBenchApp : public CApplication {
public:
    explicit DriveBenchApp(const std::string& dataFolder) {
        Engine::Headless::Options options;
        options.dataFolder = dataFolder;
        m_pCore = Engine::Headless::CreateCore(options);
        m_pFileAccess = m_pCore->CreateFileAccess();
        m_pFileAccess->MountPack(0, "Vant_Data", "");
        CreatePlayerInputs();
        m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    }
    void PressPower(s32 player) { Engine::Headless::SetKey(m_pCore, player, player == 0 ? 0x2C : 0x33, true); }
    void StepFrame() {
        m_pCore->RunFrame(1);
        for (Engine::IPlayerInput* input : m_pInput) {
            if (input) input->Update();
        }
    }
};

formation::Formation ElevenCars() {
    formation::Formation f;
    f.name = "B11";
    f.notches = {{40.0f, 1010.0f}, {70.0f, 989.0f}, {100.0f, 974.0f}, {120.0f, 956.0f}, {130.0f, 933.0f}};
    f.carCount = 11;
    return f;
}

// A built race of six trains, the first two human.
struct DriveRace {
    DriveRace() {
        std::string pattern = (fs::temp_directory_path() / "vant_drive_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(fs::path(root) / "Vant_Data" / "Vant");
        const std::vector<std::uint8_t> bytes = formation::Encode(std::vector<formation::Formation>(kTrains, ElevenCars()));
        std::ofstream(fs::path(root) / "Vant_Data" / "Vant" / "train_data.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        app = std::make_unique<DriveBenchApp>(root);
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
        std::error_code error;
        fs::remove_all(root, error);
    }

    std::string root;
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
