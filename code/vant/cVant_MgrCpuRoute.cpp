// The game manager's reader of the CPU route files "cpu_root%02d_%02d.bin" (map number, train
// index) into the race's CPU driver. The format and its checks are vant/CpuRouteFile.h.
#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "vant/CpuRouteFile.h"
#include "vant/cCPUTrain.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr u32 kCpuRouteLoaderPollMs = 10;

// Holds a reference on the file access and closes the opened file however the read ends.
class cRouteFiles {
public:
    explicit cRouteFiles(Engine::IFileAccess* files) : m_pFiles(files) { m_pFiles->AddRef(); }
    ~cRouteFiles() {
        if (m_pReader) m_pReader->Release();
        m_pFiles->Release();
    }
    cRouteFiles(const cRouteFiles&) = delete;
    cRouteFiles& operator=(const cRouteFiles&) = delete;

    Engine::IFileReader* Open(const char* name) {
        m_pFiles->SetCurrentFolder(kCpuRouteFolder);
        m_pReader = m_pFiles->OpenFile(name);
        return m_pReader;
    }

private:
    Engine::IFileAccess* m_pFiles;
    Engine::IFileReader* m_pReader = nullptr;
};

}  // namespace

void cVant_Mgr::LoadCpuRoute(s32 train) {
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetFileAccess() != nullptr, "ファイルが読み込めませんでした");
    // The loader thread sets the shared current folder before each of its loads.
    CResourceManager* loader = app->GetResourceManager();
    while (loader && loader->IsBusy()) {
        Sleep(kCpuRouteLoaderPollMs);
    }
    char name[kCpuRouteNameSize];
    FormatCpuRouteName(name, m_nMapNo, train);
    const Assert::cReadingFile reading(kCpuRouteFolder, name);
    cRouteFiles files(app->GetFileAccess());
    Engine::IFileReader* reader = files.Open(name);
    VANT_ASSERT_FILE(reader != nullptr, kCpuRouteFolder, name);
    cCpuRouteFileReader(reader, name).ReadHeader();
    ReadCpuRoute(train, reader);
}

void cVant_Mgr::ReadCpuRoute(s32 train, Engine::IFileReader* reader) {
    VANT_ASSERT(m_pCpuTrain != nullptr && reader != nullptr, "ポインタがNULLです");
    cCpuRouteFileReader(reader, "").ReadBody(m_pCpuTrain->GetRoute(train));
}
