/*
 * Runs game managers against a formation file that a test writes into a throwaway folder on disk.
 * The constructor makes the folder first and then starts the headless application, which mounts it
 * as pack 0. A test next writes its formations as bytes and builds a manager, whose Create works
 * on the file as it stands at that moment. Teardown goes the other way: manager, application,
 * folder.
 */
#include "ManagerFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Headless.h"
#include "GlobalAccess.h"

namespace fs = std::filesystem;

ManagerTestApp::ManagerTestApp(const std::string& dataFolder) {
    Engine::Headless::Options options;
    options.dataFolder = dataFolder;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pFileAccess->MountPack(0, "Vant_Data", "");
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
}

ManagerFixture::ManagerFixture() {
    // mkdtemp replaces the six X's in place, so the string has to be writable and holds the real
    // path afterwards.
    std::string pattern = (fs::temp_directory_path() / "vant_manager_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    m_Root = pattern;
    // The folder has to exist before the application is built, because the application's
    // constructor mounts it.
    fs::create_directories(fs::path(m_Root) / "Vant_Data" / "Vant");
    m_pApp = std::make_unique<ManagerTestApp>(m_Root);
}

ManagerFixture::~ManagerFixture() {
    // The manager was built on the application's global access, so it goes first. The files go
    // last, and the error code keeps a failed removal from throwing out of the destructor.
    m_pManager.reset();
    m_pApp.reset();
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void ManagerFixture::PutFormationFile(const std::vector<std::uint8_t>& bytes) {
    // Truncation lets a test replace an earlier file. The stream closes when the function returns,
    // so the bytes are written out before a manager is created.
    std::ofstream out(fs::path(m_Root) / "Vant_Data" / "Vant" / "train_data.bin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::unique_ptr<cVant_Mgr> ManagerFixture::CreateManager() {
    auto manager = std::make_unique<cVant_Mgr>(m_pApp->GetGlobalAccess());
    manager->Create();
    return manager;
}

std::string ManagerFixture::CreateFails() {
    cVant_Mgr manager(m_pApp->GetGlobalAccess());
    try {
        manager.Create();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

// The record belongs to m_pManager, so a second call invalidates the pointer from the first.
cFormationInfo* ManagerFixture::LoadOne(const formation::Formation& f) {
    PutFormations({f});
    m_pManager = CreateManager();
    return m_pManager->GetFormationInfo(0);
}

formation::Formation FullFormation() {
    formation::Formation f;
    f.name = "E223";
    f.notches = {{40.0f, 900.0f}, {60.0f, 700.0f}, {100.0f, 500.0f}};
    // Each slot gets its index plus one, so a value read from the wrong slot shows up; slot 29 is
    // overwritten below with 40 instead of 30.
    for (std::size_t i = 0; i < formation::kPhysicsCount; ++i) {
        f.physics[i] = 1.0f + float(i);  // 1..30 in file order
    }
    f.physics[29] = 40.0f;  // derailed floor speed, km/h
    f.recoverTime = 31.0f;
    f.recoverSwing = 32.0f;
    f.bogieCount = 1;
    f.bogieModel = "Bogie.smf";
    f.carCount = 4;
    f.carKinds = {{{"Head.smf", "HeadHit.smf"}, {"Mid.smf", "MidHit.smf"}, {"Last.smf", "LastHit.smf"}}};
    f.extraModels = {"Panta.smf", "Horn.smf"};
    f.carExtra = {1, 0, 0xFF, 1};
    f.optionParts = {0, 1, 2, 0xFF, 4, 5, 6, 7, 8};
    f.runStream = "Run.ogg";
    f.soundName2 = "Two.ogg";
    f.notchStem = "Notch";
    f.soundName4 = "Four.ogg";
    f.stream1 = "Air.ogg";
    f.skipped = {9, 9, 9, 9};
    f.stream1Blocks = "Air.sst";
    f.name7 = "Seven";
    f.byte1 = 7;
    f.name8 = "Eight";
    f.byte2 = 8;
    f.name9 = "Nine";
    f.headLights = {{"HA0.tga", "HB0.tga", 10.0f, 110.0f, {1, 2, 3, 4}}, {"HA1.tga", "HB1.tga", 11.0f, 111.0f, {5, 6, 7, 8}}};
    f.tailLamps = {{"Trail0.smf", 5, {"TA0.tga", "TB0.tga", 20.0f, 120.0f, {255, 0, 0, 128}}},
                   {"Trail1.smf", 9, {"TA1.tga", "TB1.tga", 21.0f, 121.0f, {0, 255, 0, 64}}},
                   {"Trail2.smf", 12, {"TA2.tga", "TB2.tga", 22.0f, 122.0f, {0, 0, 255, 32}}}};
    return f;
}
