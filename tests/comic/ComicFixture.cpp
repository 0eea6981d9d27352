/*
 * Builds a small running game in a temporary folder and steps it one frame at a time. The fixture
 * makes the folder, the application wires engine, manager, loader and pad on top of it, and the
 * fake race is then installed as the one the scripts query. A script travels from source text
 * through PutScript into a file and from there through Load into a runner, so it must be written
 * before it is loaded. Frame hands the buttons to the pad and updates the comic manager, and
 * FramesUntil repeats that. The game manager and the race query are registered globally, so the
 * destructors have to unregister them.
 */
#include "ComicFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ComicScript.h"
#include "Core/ComicScriptFile.h"
#include "Core/ScreenController.h"
#include "Core/cFileBytes.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"

namespace fs = std::filesystem;

// Kind 1 reads the held mask, kind 2 the pushed one, and other kinds report 0. `button` is the
// configured button, not an action index, so each set action bit is looked up in the key
// configuration. When two actions share a button, either bit is enough.
s32 FakePad::GetButtonState(s32 kind, s32 button) {
    const u32 mask = kind == 1 ? m_nHeld : kind == 2 ? m_nPushed : 0;
    for (s32 k = 0; k < cKeyConfig::kActionCount; ++k) {
        if ((mask & (kPadAction0 << k)) && m_pKeys->Get(0, k) == button) return 1;
    }
    return 0;
}

// The order follows the dependencies: each object is built from the ones before it. The pad can
// get its key configuration only once the game manager exists.
ComicTestApp::ComicTestApp(const std::string& dataRoot) {
    Engine::Headless::Options options;
    options.dataFolder = dataRoot;
    m_pCore = Engine::Headless::CreateCore(options);
    m_pFileAccess = m_pCore->CreateFileAccess();
    m_pCore->SetFileAccess(m_pFileAccess);
    m_pFileAccess->MountPack(0, "Vant_Data", "unused");
    m_pDevice = m_pCore->CreateGraphicsDevice(0);
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    m_pFont = Engine::Headless::CreateFixedFont(m_pRenderer, 16, 8, 16, 20, 14);
    m_pScreenController = new CScreenController(m_pRenderer);
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    cGlobalAccess::SetGameManager(m_pGameManager);
    m_pResourceManager = new HoldableLoader(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
    m_Pad.m_pKeys = m_pGameManager->GetKeyConfig();
    m_pInput[0] = &m_Pad;
    // 1/64 is exact in binary, so adding up frame times brings no rounding error.
    m_fFrameTime = 1.0f / 64.0f;
}

ComicTestApp::~ComicTestApp() {
    GetLoader()->m_bHeld = false;
    // m_Pad is a member of this class and is destroyed before the base destructor runs, so the
    // base must not keep a pointer to it.
    m_pInput[0] = nullptr;
    cGlobalAccess::SetGameManager(nullptr);
}

// An idle loader returns true without sleeping. While a test holds the loader busy this can only
// time out.
bool ComicTestApp::WaitIdle() {
    for (s32 i = 0; i < 5000; ++i) {
        if (m_pResourceManager->IsBusy() == 0) return true;
        Sleep(1);
    }
    return false;
}

FakeTrain& FakeRace::Train(cVant_Mgr* mgr, s32 train) {
    // The limit is the manager's train count, not the size of m_Trains, so a wrong index stops
    // with the fatal message a test can compare.
    VANT_ASSERT(train >= 0 && train < mgr->GetTrainCount(), "パラメーター異常です");
    return m_Trains.at(size_t(train));
}

// An unknown formation gives -1, which then appears in the recorded call text.
s32 FakeRace::Index(cVant_Train* train) const {
    for (size_t t = 0; t < m_Formations.size(); ++t) {
        if (m_Formations[t] == train) return s32(t);
    }
    return -1;
}

void ComicTestApp::SetStartFolder(const std::string& folder) {
    std::memset(m_szStartFolder, 0, sizeof m_szStartFolder);
    // Copying one byte less than the buffer keeps the final zero, so a longer path is cut but
    // still terminated.
    std::strncpy(m_szStartFolder, folder.c_str(), sizeof m_szStartFolder - 1);
}

ComicFixture::ComicFixture() {
    std::string pattern = (fs::temp_directory_path() / "vant_comic_XXXXXX").string();
    // mkdtemp writes the real name over the X characters in place. A failure aborts because a
    // constructor cannot use the ASSERT macros.
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
    fs::create_directories(fs::path(m_Root) / "Vant_Data" / "Vant" / "Comic");
    m_pApp = std::make_unique<ComicTestApp>(m_Root);
    m_pMgr = m_pApp->GetGameManager();
    m_pMgr->CreateComicMgr();
    m_pComics = m_pMgr->GetComicScriptMgr();
    cComicRaceQuery::Use(&m_Race);
    cGlobalAccess::GetRandom()->Seed(1);
}

ComicFixture::~ComicFixture() {
    // m_Race is declared after m_pApp and would be destroyed first. Resetting the application here
    // lets it shut down while the race is still alive and installed.
    m_pApp.reset();
    cComicRaceQuery::Use(nullptr);
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void ComicFixture::PutFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = fs::path(m_Root) / "Vant_Data" / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void ComicFixture::PutScript(s32 number, const std::string& source) const {
    char name[64];
    std::snprintf(name, sizeof name, "Vant/Comic/Comic%03d.bin", number);
    PutFile(name, comic::Assemble(source));
}

void ComicFixture::Load(s32 count, const std::vector<std::pair<s32, s32>>& runners, bool cutIns) {
    m_pComics->CreateScripts(count);
    Engine::IFileAccess* files = m_pApp->GetFileAccess();
    files->SetCurrentFolder("Vant/Comic");
    // The game's reader without the load requests: the tests put engine objects in themselves.
    for (const auto& [runner, number] : runners) {
        char name[32];
        std::snprintf(name, sizeof name, "Comic%03d.bin", number);
        Engine::IFileReader* file = files->OpenFile(name);
        // A failed ASSERT only leaves Load; the calling test goes on.
        ASSERT_NE(file, nullptr) << name;
        cFileBytes bytes;
        bytes.Load(file, name);
        file->Release();
        ComicScriptFile::Read(bytes, runner, number, m_pComics->GetScriptData(runner), m_pComics);
    }
    if (!cutIns) return;
    // BuildCutIns fills the list whose files the next line loads.
    m_pComics->BuildCutIns();
    cVant_Mgr::LoadCutInFiles(files, m_pComics->GetCutInList());
}

cComicScript* ComicFixture::Start(const std::string& source) {
    PutScript(1, source);
    Load(1, {{0, 1}});
    return m_pComics->GetScriptRestarted(0);
}

void ComicFixture::Frame(f32 dt, u32 pushed, u32 held) {
    m_pApp->m_Pad.m_nPushed = pushed;
    // A pushed button also counts as held. Both masks are cleared after the update, so a press
    // lasts exactly one frame. `dt` changes only the manager's step, not the application's frame
    // time.
    m_pApp->m_Pad.m_nHeld = held | pushed;
    m_pApp->SetFrameTime(1.0f / 64.0f);
    m_pComics->Update(dt);
    m_pApp->m_Pad.m_nPushed = 0;
    m_pApp->m_Pad.m_nHeld = 0;
}

// At least one frame runs before `done` is asked, and -1 means the limit was reached.
s32 ComicFixture::FramesUntil(const std::function<bool()>& done, s32 limit, f32 dt) {
    for (s32 n = 1; n <= limit; ++n) {
        Frame(dt);
        if (done()) return n;
    }
    return -1;
}

// Bisects for the largest value the counter still reaches. `mid` rounds up so that the range
// always shrinks: with lo = 4 and hi = 5 it is 5, whereas 4 would leave lo unchanged forever.
// Counters outside -100000 to 100000 come back as the nearer end.
s32 ComicFixture::Counter(s32 i) {
    s32 lo = -100000, hi = 100000;
    while (lo < hi) {
        const s32 mid = lo + (hi - lo + 1) / 2;
        if (m_pMgr->IsCounterAtLeast(i, mid)) lo = mid; else hi = mid - 1;
    }
    return lo;
}

std::string ComicFixture::InScript(const std::string& message, s32 number) {
    char path[48];
    std::snprintf(path, sizeof path, " : Vant/Comic/Comic%03d.bin", number);
    return message + path;
}

// Only FatalError is turned into text; other exceptions pass through to the test.
std::string ComicFixture::Fatal(const std::function<void()>& action) {
    try {
        action();
    } catch (const FatalError& error) {
        return error.Message();
    }
    return "";
}
