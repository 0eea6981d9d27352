/*
 * Runs the comic scripts of a scene as an array of runners and shares one message window and one
 * cut-in list among them. CreateScripts fills the array, Update and Draw walk it by index, and
 * ReleaseScripts empties it so that it can be filled again. Callers that know only a script number
 * go through FindScript, which skips released runners. Queued loads may still write into the
 * script records, so releasing the whole array waits for the loader, while the release of ended
 * runners during Update is put off instead.
 */
#include "Core/cComicScriptMgr.h"

#include <memory>
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/ComicCodes.h"
#include "Core/CResourceManager.h"
#include "Core/cFVT.h"
#include "Core/cMessageWindow.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"

namespace {

// Compared with the summed dt: at 1.0 per update the timer reads 1, 2, 3, 4 and wraps to 0 on the
// fifth.
constexpr f32 kReleasePeriod = 5.0f;

// Null without an application. IsLoaderBusy takes that as idle, so the waits below still end,
// while PushRequest treats it as fatal.
CResourceManager* Loader() {
    CApplication* app = cGlobalAccess::GetApp();
    return app ? app->GetResourceManager() : nullptr;
}

}  // namespace

cComicScriptMgr::cComicScriptMgr(cVant_Mgr* owner)
    : m_ScriptCnt(0), m_pScript(nullptr), m_pGameMgr(owner), m_pFVT(nullptr), m_pMsgWnd(nullptr), m_ReleaseTimer(0.0f) {
    // The window measures its text with the application's font from the start.
    CApplication* app = cGlobalAccess::GetApp();
    VANT_ASSERT(app != nullptr && app->GetFont() != nullptr, "構築失敗");
    m_pMsgWnd = cMessageWindow::CreateComicWindow(app->GetFont(), app->GetRenderer());
    VANT_ASSERT(m_pMsgWnd != nullptr, "構築失敗");
    // Built after the window because it is given the window's pointer; Destroy takes the two down
    // in the reverse order.
    m_pFVT = new (std::nothrow) cFVT(owner, m_pMsgWnd);
    VANT_ASSERT(m_pFVT != nullptr, "構築失敗");
}

cComicScriptMgr::~cComicScriptMgr() { Destroy(); }

// May run twice, by hand and then from the destructor: the pointers are nulled, so the second pass
// finds nothing left to delete.
void cComicScriptMgr::Destroy() {
    WaitForIdleLoader();
    ReleaseScripts();
    if (m_pFVT) m_pFVT->Release();
    delete m_pFVT;
    m_pFVT = nullptr;
    delete m_pMsgWnd;
    m_pMsgWnd = nullptr;
}

void cComicScriptMgr::CreateScripts(s32 n) {
    if (n <= 0) return;
    VANT_ASSERT(n < kScriptLimit, "パラメーターが異常です");
    // A new set needs ReleaseScripts first; overwriting the pointer would lose the old runners.
    VANT_ASSERT(m_pScript == nullptr, "既に実体があります");
    m_pScript = new (std::nothrow) cComicScript[size_t(n)];
    VANT_ASSERT(m_pScript != nullptr, "構築失敗");
    m_ScriptCnt = n;
    for (s32 i = 0; i < n; ++i) m_pScript[i].Init(m_pGameMgr);
    m_pFVT->ResetCount();
    m_ReleaseTimer = 0.0f;
}

void cComicScriptMgr::ReleaseScripts() {
    if (!m_pScript) return;
    WaitForIdleLoader();
    for (s32 i = 0; i < m_ScriptCnt; ++i) m_pScript[i].Release();
    delete[] m_pScript;
    m_pScript = nullptr;
    // With the count at 0, the loops of Update, Draw and the setters do nothing until runners are
    // created again.
    m_ScriptCnt = 0;
    if (m_pFVT) m_pFVT->Free();
}

void cComicScriptMgr::ReleaseScript(s32 i) {
    if (!m_pScript) return;
    VANT_ASSERT(i >= 0 && i < m_ScriptCnt, "開放スクリプト番号が異常です");
    // The runner stays in the array without its contents, so the indices of the others do not
    // shift.
    m_pScript[i].Release();
}

void cComicScriptMgr::Update(f32 dt) {
    m_ReleaseTimer += dt;
    // The excess is dropped, and the exact 0.0 is what the loop below tests. With dt 2.0 the timer
    // reads 2, 4, then 0 instead of 6.
    if (m_ReleaseTimer >= kReleasePeriod) m_ReleaseTimer = 0.0f;
    for (s32 i = 0; i < m_ScriptCnt; ++i) {
        m_pScript[i].Update(dt);
        if (m_ReleaseTimer == 0.0f) ReleaseEnded(i);
    }
    m_pMsgWnd->Update();
    m_pFVT->Update(dt);
}

// An ended one-shot runner is released here on the main thread, and only while the loader is
// idle: a request of its script still queued would write into the freed records. A busy
// loader puts the release off to the next wrap of the timer.
void cComicScriptMgr::ReleaseEnded(s32 i) {
    cComicScript& script = m_pScript[i];
    if (!script.TestFlag(COMIC_FLG_END) || script.TestFlag(COMIC_FLG_REPEAT | COMIC_FLG_RELEASE)) return;
    if (script.IsReleased() || IsLoaderBusy()) return;
    script.SetFlag(COMIC_FLG_RELEASE, 1);
    ReleaseScript(i);
}

void cComicScriptMgr::Draw() {
    for (s32 i = 0; i < m_ScriptCnt; ++i) m_pScript[i].Draw();
    // The cut-ins are drawn between the window's frame and its text, so they cover the frame but
    // never the text.
    m_pMsgWnd->DrawFrame();
    m_pFVT->Draw();
    m_pMsgWnd->DrawText();
}

cComicScript* cComicScriptMgr::GetScript(s32 i) {
    VANT_ASSERT(m_pScript != nullptr && i >= 0 && i < m_ScriptCnt, "パラメーターが異常です");
    return &m_pScript[i];
}

s32 cComicScriptMgr::FindScript(s32 number) const {
    for (s32 i = 0; i < m_ScriptCnt; ++i) {
        const cComicScript& script = m_pScript[i];
        // The release test comes first because GetData is only used on a runner that still holds
        // its script.
        if (!script.IsReleased() && script.GetData()->GetNumber() == number) return i;
    }
    return -1;
}

void cComicScriptMgr::RestartByNumber(s32 number) {
    const s32 i = FindScript(number);
    if (i >= 0) m_pScript[i].Restart(1);
}

void cComicScriptMgr::StopByNumber(s32 number) {
    const s32 i = FindScript(number);
    if (i >= 0) m_pScript[i].Stop();
}

// An unknown number becomes index -1 and fails the range check in GetScript, whereas
// RestartByNumber and StopByNumber ignore it.
void cComicScriptMgr::RestartRepeatableByNumber(s32 number) { GetScript(FindScript(number))->Restart(0); }

bool cComicScriptMgr::IsStarted(s32 number) const {
    const s32 i = FindScript(number);
    return i < 0 || m_pScript[i].TestFlag(COMIC_FLG_START);
}

// Cut-ins -----------------------------------------------------------------------------------

void cComicScriptMgr::BuildCutIns() { m_pFVT->Init(this); }

void cComicScriptMgr::CountCutIn() { m_pFVT->AddCount(); }

s32 cComicScriptMgr::GetCutInCount() const { return m_pFVT->GetCount(); }

s32 cComicScriptMgr::GetCutInId(s32 i) const { return m_pFVT->GetId(i); }

cFVTItem* cComicScriptMgr::GetCutIn(s32 i) { return m_pFVT->GetItem(i); }

// Gathers operand 0 of the cut-in commands of the loaded scripts. They are collected as floats,
// the type of a script operand, and converted at the end; entries left unfilled come out as -1.
void cComicScriptMgr::CollectCutInIds(s32 n, s32* out) {
    std::unique_ptr<f32[]> ids(new (std::nothrow) f32[size_t(n > 0 ? n : 0)]);
    VANT_ASSERT(ids != nullptr, "構築失敗");
    for (s32 k = 0; k < n; ++k) ids[k] = -1.0f;
    s32 count = 0;
    for (s32 i = 0; i < m_ScriptCnt; ++i) {
        if (!m_pScript[i].IsReleased()) {
            // The count carries over from runner to runner: with n = 4, ids 7 and 3 from one
            // script and 12 from the next give 7, 3, 12, -1.
            m_pScript[i].GetData()->CollectOperands(ComicCode::CutIn, 0, &count, ids.get(), n);
        }
    }
    for (s32 k = 0; k < n; ++k) out[k] = s32(ids[k]);
}

void cComicScriptMgr::PushRequest(cResRequest* request) {
    CResourceManager* loader = Loader();
    VANT_ASSERT(loader != nullptr, "ポインタがNULLです");
    loader->Push(request);
}

// Reaches only the runners that exist now, so it has to follow CreateScripts; the signal and goal
// commands fail without the display.
void cComicScriptMgr::SetRaceDisp(cRaceDisp* disp) {
    for (s32 i = 0; i < m_ScriptCnt; ++i) m_pScript[i].SetRaceDisp(disp);
}

void cComicScriptMgr::SetStationDisp(cStationNameDisp* disp) {
    for (s32 i = 0; i < m_ScriptCnt; ++i) m_pScript[i].SetStationDisp(disp);
}

// Loader ------------------------------------------------------------------------------------

bool cComicScriptMgr::IsLoaderBusy() {
    CResourceManager* loader = Loader();
    return loader && loader->IsBusy();
}

// Polls with short sleeps. A request running on the loader must not call this, since the loader
// would stay busy waiting for itself.
void cComicScriptMgr::WaitForIdleLoader() {
    while (IsLoaderBusy()) Sleep(1);
}
