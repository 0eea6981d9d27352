/*
 * Runs the application frame by frame in a temporary folder and answers questions about its scene
 * tree for the tests. StartApp must come first: it writes the files, sets the environment, starts
 * the application and puts the counting sounds in. HandOverToSelection then adds the loading
 * scene, and the waiting helpers step frames until the scene found in the tree reaches the wanted
 * state. Scenes are looked up anew at each call, so no pointer to one is kept between frames.
 */
#include "SelectFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Core/CResourceManager.h"
#include "Engine/Headless.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant_Select.h"
#include "vant/cCauseSel.h"
#include "vant/cCharSel.h"
#include "vant/cStorySel.h"
#include "vant/cTitleMenu.h"
#include "vant/cVant_Mgr.h"

namespace fs = std::filesystem;

namespace {

// Depth first: a scene, then its children, then its next sibling, and the first match wins. A null
// start gives null.
CSceneBase* FindIn(CSceneBase* scene, s32 id) {
    for (; scene; scene = scene->GetNext()) {
        if (scene->GetSceneId() == id) return scene;
        if (CSceneBase* found = FindIn(scene->GetChild(), id)) return found;
    }
    return nullptr;
}

void PutLittleU32(std::vector<u8>& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(u8(v >> (8 * i)));
}

}  // namespace

s32 ScriptedVoiceRandom::GetInt(s32 lo, s32 hi) {
    ranges.emplace_back(lo, hi);
    // With values 2 and 5 the draws are 2, 5, 5 and so on. The empty list is tested first because
    // size() - 1 would wrap around; it yields lo. Scripted values are not fitted to the range.
    const s32 v = m_Values.empty() ? lo : m_Values[std::min(m_nNext, m_Values.size() - 1)];
    ++m_nNext;
    return v;
}

std::vector<u8> SystemFile(const SaveSets& sets) {
    // Eight tag bytes and two zero bytes, then four little-endian sets from offset 10 and 32 zero
    // bytes: 58 in all.
    std::vector<u8> b(10, 0);
    std::memcpy(b.data(), "VANT_SYS", 8);
    for (u32 v : {sets.chars, sets.stories, sets.modes, sets.courses}) PutLittleU32(b, v);
    b.resize(b.size() + 32, 0);
    return b;
}

SelectApp::~SelectApp() {
    // The loader has to be idle before the scenes it may be loading for are released.
    WaitForIdleLoader();
    if (m_pSceneRoot) {
        m_pSceneRoot->Release();
        m_pSceneRoot = nullptr;
    }
}

void SelectApp::RemoveInput(s32 player) {
    if (m_pInput[player]) m_pInput[player]->Release();
    m_pInput[player] = nullptr;
}

// Neither renderer's reference count changes, so the caller keeps the returned pointer and puts it
// back.
Engine::IRenderer* SelectApp::SwapRenderer(Engine::IRenderer* renderer) {
    Engine::IRenderer* previous = m_pRenderer;
    m_pRenderer = renderer;
    return previous;
}

bool SelectApp::WaitIdle() {
    // Polls about once a millisecond, for some five seconds at most, then reports failure.
    for (int i = 0; i < 5000; ++i) {
        if (!m_pResourceManager->IsBusy()) return true;
        usleep(1000);
    }
    return false;
}

SelectTest::SelectTest() : m_Previous(fs::current_path().string()) {
    std::string pattern = (fs::temp_directory_path() / "vant_select_XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer.
    if (!mkdtemp(pattern.data())) std::abort();
    m_Root = pattern;
}

SelectTest::~SelectTest() {
    // The application goes first: it holds pointers to m_Sounds, which is declared after it and
    // would otherwise be destroyed before it. The folder is left before it is deleted, and the
    // error code keeps remove_all from throwing here.
    m_pApp.reset();
    fs::current_path(m_Previous);
    std::error_code error;
    fs::remove_all(m_Root, error);
}

void SelectTest::StartApp(const SaveSets& sets, const SelectDataOptions& data) {
    if (!m_bGeneratedPacks) WriteSelectData(m_Root, data);
    const std::vector<u8> system = SystemFile(sets);
    std::ofstream(m_Root + "/System.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(system.data()), std::streamsize(system.size()));
    setenv("VANT_ENGINE", "headless", 1);
    // Generated packs change just where data is read; System.dat and the working folder stay in
    // m_Root.
    setenv("VANT_DATA", m_bGeneratedPacks ? VANT_BIN_DIR : m_Root.c_str(), 1);
    // Values from the surrounding shell must not reach the test.
    unsetenv("VANT_FRAMES");
    unsetenv("VANT_INPUT");
    fs::current_path(m_Root);
    m_pApp = std::make_unique<SelectApp>();
    ASSERT_TRUE(m_pApp->Start());
    // The top menu's system sounds are queued; counters take their place once the loader is done.
    Frame();
    cVant_Mgr* mgr = m_pApp->GetGameManager();
    for (s32 slot = 1; slot <= 3; ++slot) {
        Engine::ISoundEffect** sound = mgr->GetSoundSlot(slot);
        // The slot's reference is given up before its pointer is overwritten. The counters belong
        // to the fixture, and their Release frees nothing.
        if (*sound) (*sound)->Release();
        *sound = &m_Sounds[slot];
    }
}

void SelectTest::HandOverToSelection() {
    CSceneBase* root = m_pApp->Root();
    root->GetChild()->Exit();
    root->SetNextSceneId(kSceneSelect);
    root->AddChild(new CSceneLoad_Vant(m_pApp.get(), kSceneSelect, 0));
}

void SelectTest::StartSelection(const SaveSets& sets, const SelectDataOptions& data) {
    StartApp(sets, data);
    HandOverToSelection();
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
}

void SelectTest::Frame() { ASSERT_TRUE(m_pApp->Frame()); }

void SelectTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// The keys go down together and are seen in the same frame. The second frame with them up lets the
// next tap count as a new push.
void SelectTest::Tap(s32 player, std::initializer_list<s32> keys) {
    for (s32 key : keys) Engine::Headless::SetKey(m_pApp->Core(), player, key, true);
    Frame();
    for (s32 key : keys) Engine::Headless::SetKey(m_pApp->Core(), player, key, false);
    Frame();
}

// Tests before stepping, so a condition already met costs no frame, and once more after the last
// frame.
bool SelectTest::RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

std::string SelectTest::RunToHandOff(int limit) {
    for (int i = 0; i < limit; ++i) {
        try {
            // Steps the application directly, so a false result is ignored here and the run ends
            // by a fatal stop or the limit.
            m_pApp->Frame();
        } catch (const FatalError& e) {
            return e.Message();
        }
    }
    return "";
}

CSceneVant_Select* SelectTest::Select() {
    // A cast of null stays null, so this gives null while no selection scene exists.
    return dynamic_cast<CSceneVant_Select*>(FindIn(m_pApp->Root()->GetChild(), kSceneSelect));
}

s32 SelectTest::SubState() { return Select() ? Select()->GetSubState() : -1; }

bool SelectTest::MenuReady() {
    CSceneVant_Select* select = Select();
    if (!select || select->GetSubState() != CSceneVant_Select::kSubTitleMenu) return false;
    cTitleMenu* menu = select->GetTitleMenu();
    return menu->IsInputEnabled() && menu->GetDelay() <= 0;
}

void SelectTest::ChooseMenuItem(s32 item) {
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    const s32 cursor = Select()->GetTitleMenu()->GetCursor();
    // At most one of the loops runs: from cursor 1 to item 3 it is two taps right. The call
    // returns right after the decide tap.
    for (s32 k = cursor; k < item; ++k) Tap(kKeyRight);
    for (s32 k = item; k < cursor; ++k) Tap(kKeyLeft);
    Tap(kKeyZ);
}

bool SelectTest::WaitStoryInput() {
    return RunUntil([&] {
        // The sub state is tested first, so the story menu is asked for its state just while it is
        // the active one. The course and character waits do the same.
        return SubState() == CSceneVant_Select::kSubStory && Select()->GetStorySel()->GetState() == cStorySel::kStateInput;
    });
}

bool SelectTest::WaitCourseInput() {
    return RunUntil([&] {
        return SubState() == CSceneVant_Select::kSubCourse && Select()->GetCauseSel()->GetState() == cCauseSel::kStateInput;
    });
}

bool SelectTest::WaitCharInput() {
    return RunUntil([&] {
        return SubState() == CSceneVant_Select::kSubCharacters && Select()->GetCharSel()->GetState() == cCharSel::kStateInput;
    });
}

cArgbColor SelectTest::LastFadeColour() {
    cArgbColor colour(0u);
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(m_pApp->GetRenderer())) {
        // Later calls overwrite earlier ones, so the topmost full-screen fill counts; without one
        // the colour stays 0.
        if (call.op == Engine::DrawOp::FillRect && call.dst.w == 1280.0f && call.dst.h == 720.0f) colour = call.colors[0];
    }
    return colour;
}

s32 SelectTest::NextSceneId() { return m_pApp->Root()->GetNextSceneId(); }

CSceneBase* SelectTest::FindScene(s32 id) { return FindIn(m_pApp->Root()->GetChild(), id); }

// Catches FatalError alone; other exceptions pass through to the test.
std::string FatalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}
