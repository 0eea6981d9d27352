#include "TitleFixture.h"

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ComicScript.h"
#include "Engine/Headless.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant_Title.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

// The opening as the test plays it: a page closed by decide, then the notify the title waits for.
const char kOpening[] = "WaitButton\nNotify\nEnd\n";

CSceneBase* FindIn(CSceneBase* scene, s32 id) {
    for (; scene; scene = scene->GetNext()) {
        if (scene->GetSceneId() == id) return scene;
        if (CSceneBase* found = FindIn(scene->GetChild(), id)) return found;
    }
    return nullptr;
}

// `to` holds a link to every entry of `from` but those named in `own`, which are real folders.
void LinkEntries(const fs::path& from, const fs::path& to, std::initializer_list<const char*> own) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        bool mine = false;
        for (const char* name : own) mine = mine || e.path().filename() == name;
        if (!mine) fs::create_directory_symlink(e.path(), to / e.path().filename());
    }
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The data folder: the build's "Vant_Rpg" folder, and its "Vant_Data" folder with the opening
// added to "Vant/Comic".
void MakeDataFolder(const fs::path& root) {
    const fs::path built = VANT_SAMPLE_DATA_OUT;
    fs::create_directories(root);
    fs::create_directory_symlink(built / "Vant_Rpg", root / "Vant_Rpg");
    LinkEntries(built / "Vant_Data", root / "Vant_Data", {"Vant"});
    LinkEntries(built / "Vant_Data" / "Vant", root / "Vant_Data" / "Vant", {"Comic"});
    const fs::path comic = root / "Vant_Data" / "Vant" / "Comic";
    fs::create_directories(comic);
    if (fs::exists(built / "Vant_Data" / "Vant" / "Comic")) {
        for (const fs::directory_entry& e : fs::directory_iterator(built / "Vant_Data" / "Vant" / "Comic")) {
            // The test's own opening replaces the built one: never write through a link.
            if (e.path().filename() != "Comic999.bin") fs::create_symlink(e.path(), comic / e.path().filename());
        }
    }
    WriteBytes(comic / "Comic999.bin", comic::EncodeScript(comic::ParseScript(kOpening)));
}

}  // namespace

TitleApp::~TitleApp() {
    WaitForIdleLoader();
    if (m_pSceneRoot) {
        m_pSceneRoot->Release();
        m_pSceneRoot = nullptr;
    }
}

TitleTest::TitleTest() : m_Previous(fs::current_path().string()) {
    std::string pattern = (fs::temp_directory_path() / "vant_title_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
}

TitleTest::~TitleTest() {
    m_pApp.reset();
    fs::current_path(m_Previous);
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void TitleTest::SetUp() {
#ifndef VANT_SAMPLE_DATA_BUILT
    GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
}

void TitleTest::StartTitle() {
    MakeDataFolder(fs::path(m_Root) / "data");
    setenv("VANT_ENGINE", "headless", 1);
    setenv("VANT_DATA", (m_Root + "/data").c_str(), 1);
    unsetenv("VANT_FRAMES");
    unsetenv("VANT_INPUT");
    fs::current_path(m_Root);
    m_pApp = std::make_unique<TitleApp>();
    ASSERT_TRUE(m_pApp->Start());
    Frame();

    // The demo race as the game loading scene builds it: course 1, three CPU trains, their
    // states, routes, streams and the loader's requests for every model and sound.
    cVant_Mgr* mgr = m_pApp->GetGameManager();
    CSceneLoad_Vant::PrepareTitleDemo(mgr);
    CSceneLoad_Vant::PrepareRace(mgr, m_pApp.get());

    CSceneBase* root = m_pApp->Root();
    root->GetChild()->Exit();
    root->SetNextSceneId(kSceneTitle);
    root->AddChild(CSceneLoad_Vant::CreateNextScene(m_pApp.get(), kSceneTitle));
}

void TitleTest::Frame() { ASSERT_TRUE(m_pApp->Frame()); }

void TitleTest::Tap(s32 key) {
    Engine::Headless::SetKey(m_pApp->Core(), 0, key, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, key, false);
    Frame();
}

bool TitleTest::RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

CSceneBase* TitleTest::Find(s32 id) { return FindIn(m_pApp->Root()->GetChild(), id); }

CSceneVant_Title* TitleTest::Title() { return dynamic_cast<CSceneVant_Title*>(Find(kSceneTitle)); }

s32 TitleTest::LastCoverAlpha() {
    s32 alpha = -1;
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(m_pApp->GetRenderer())) {
        if (call.op == Engine::DrawOp::FillRect && call.dst.w == 1280.0f && call.dst.h == 720.0f) alpha = call.colors[0].a;
    }
    return alpha;
}
