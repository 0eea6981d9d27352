/*
 * Gives each test its own small game on disk and in memory. The constructor makes a temporary
 * folder with an application over it, BuildRace writes the formations there and raises a manager,
 * and the destructor takes both down before deleting the folder. Formations reach the manager only
 * through the file, so BuildRace writes it first.
 */
#include "DriveFixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Headless.h"
#include "GlobalAccess.h"

namespace fs = std::filesystem;

DriveTestApp::DriveTestApp(const std::string& dataFolder) {
    Engine::Headless::Options options;
    options.dataFolder = dataFolder;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pFileAccess->MountPack(0, "Vant_Data", "");
    CreatePlayerInputs();
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
}

void DriveTestApp::StepFrame() {
    m_pCore->RunFrame(1);
    for (Engine::IPlayerInput* input : m_pInput) {
        if (input) input->Update();
    }
}

void DriveTestApp::SetKey(s32 player, s32 keyCode, bool down) {
    Engine::Headless::SetKey(m_pCore, player, keyCode, down);
}

formation::Formation SixCarFormation() {
    formation::Formation f;
    f.name = "F6";
    f.notches = {{40.0f, 1010.0f}, {70.0f, 989.0f}, {100.0f, 974.0f}, {120.0f, 956.0f}, {130.0f, 933.0f}};
    const struct {
        const char* key;
        float value;
    } physics[] = {{"notchBase", 1000.0f},     {"notchSlope", 40.0f},     {"accelFull", 0.03f},
                   {"accelEmpty", 0.015f},     {"gaugeFull", 50.0f},      {"brakeWeak", 0.005f},
                   {"brakeStrong", 0.012f},    {"brakeEmergency", 0.02f}, {"headDerailDrag", 0.01f},
                   {"carDerailDrag", 0.01f},   {"pressureFull", 50.0f},   {"derailFloorSpeedKmh", 40.0f}};
    // Values are matched by key, not by position, so this table may be in any order; a key missing
    // from kPhysicsNames is dropped silently.
    for (const auto& p : physics) {
        for (std::size_t i = 0; i < formation::kPhysicsCount; ++i) {
            if (std::string(formation::kPhysicsNames[i].key) == p.key) f.physics[i] = p.value;
        }
    }
    f.carCount = 6;
    return f;
}

DriveFixture::DriveFixture() {
    // mkdtemp replaces the six X's in place, so m_Root can take the path only after the call.
    std::string pattern = (fs::temp_directory_path() / "vant_drive_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    m_Root = pattern;
    fs::create_directories(fs::path(m_Root) / "Vant_Data" / "Vant");
    app = std::make_unique<DriveTestApp>(m_Root);
}

DriveFixture::~DriveFixture() {
    // The manager was built on the application's global access, so it goes first; clearing the
    // static pointer keeps later code from finding a dead manager.
    manager.reset();
    cGlobalAccess::SetGameManager(nullptr);
    app.reset();
    std::error_code error;
    // The error_code overload reports a failed delete instead of throwing out of the destructor.
    fs::remove_all(m_Root, error);
}

void DriveFixture::BuildRace(const std::vector<formation::Formation>& formations, s32 players, s32 rails) {
    const std::vector<std::uint8_t> bytes = formation::Encode(formations);
    {
        // The inner scope closes the stream, so the bytes are written out before the manager is
        // created.
        std::ofstream out(fs::path(m_Root) / "Vant_Data" / "Vant" / "train_data.bin", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    manager = std::make_unique<cVant_Mgr>(app->GetGlobalAccess());
    cGlobalAccess::SetGameManager(manager.get());
    manager->Create();
    const s32 trains = s32(formations.size());
    manager->SetTrainCount(trains);
    manager->SetPlayerCount(players);
    for (s32 t = 0; t < trains; ++t) {
        manager->SetFormation(t, t);
        manager->SetDriveKind(t, t < players ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu);
    }
    manager->CreateTrainStates();
    manager->CreateCpuRouteMgr();
    manager->CreatePlayerInput();
    manager->CreateTrainSoundMgr();
    manager->CreateCourseData();
    manager->GetMapData()->CreateRails(s16(rails));
    for (s32 t = 0; t < trains; ++t) {
        cFormationInfo* info = manager->GetFormationInfo(t);
        State(t)->SetStartValues(info->m_GaugeFull, info->m_PressureFull, manager->GetDriveKind(t));
        // New cars start at rail -1; without this the rail flags and the derailment floor would
        // not apply.
        State(t)->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.Set(0, 0);
    }
}
