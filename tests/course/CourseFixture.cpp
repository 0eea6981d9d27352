/*
 * Builds the world a course test runs in and takes it down again. The constructor makes a
 * temporary folder and an application whose file access mounts "Vant_Data" from it; PutCourse
 * writes map files there. NewRaceManager prepares a manager up to the point where LoadCourse can
 * run, and LoadFails chains these steps and turns a fatal stop into its message.
 */
#include "CourseFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Headless.h"
#include "GlobalAccess.h"

namespace fs = std::filesystem;

CourseTestApp::CourseTestApp(const std::string& dataFolder) {
    Engine::Headless::Options options;
    options.dataFolder = dataFolder;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pFileAccess->MountPack(0, "Vant_Data", "");
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
}

Engine::IModelData* StubModelLoader::Load(void* context, const char* name) {
    auto* self = static_cast<StubModelLoader*>(context);
    // Recorded before the check for missing names, so a refused request shows up in the list too.
    self->loaded.push_back(name);
    for (const std::string& missing : self->missing) {
        if (missing == name) return nullptr;
    }
    return new StubModel;
}

CourseFixture::CourseFixture() {
    std::string pattern = (fs::temp_directory_path() / "vant_course_XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so `pattern` then holds the real
    // path.
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    fs::create_directories(fs::path(m_Root) / "Vant_Data" / "Vant");
    m_pApp = std::make_unique<CourseTestApp>(m_Root);
}

CourseFixture::~CourseFixture() {
    // The manager was built on the application's global access, so it goes first.
    m_pManager.reset();
    m_pApp.reset();
    // With an error code remove_all reports trouble here instead of throwing out of the
    // destructor.
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void CourseFixture::PutCourse(int map, const std::vector<std::uint8_t>& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "Rail%03d.bin", map);
    std::ofstream out(fs::path(m_Root) / "Vant_Data" / "Vant" / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::unique_ptr<cVant_Mgr> CourseFixture::NewRaceManager(int map, s32 screens) {
    auto manager = std::make_unique<cVant_Mgr>(m_pApp->GetGlobalAccess());
    manager->SetMapNo(map);
    manager->SetScreenCount(screens);
    manager->CreateCourseData();
    manager->CreateSkyDoom();
    m_Models.Install(*manager);
    return manager;
}

std::string CourseFixture::LoadFails(const std::vector<std::uint8_t>& bytes) {
    PutCourse(11, bytes);
    m_pManager = NewRaceManager(11);
    try {
        m_pManager->LoadCourse();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}
