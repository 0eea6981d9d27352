// The game manager's comic-script entry points. The loads run on the resource loader thread
// while the scene waits for the loader to be idle; the comic script manager is the readers'
// sink (cut-in counts and ids, load requests).
#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/ComicScriptFile.h"
#include "Core/CutInFile.h"
#include "Core/cComicRaceQuery.h"
#include "Core/cComicScriptMgr.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kNoManager[] = "クラスがありません";

Engine::IFileAccess* Files() { return cGlobalAccess::GetApp()->GetFileAccess(); }

}  // namespace

void cVant_Mgr::CreateComicMgr() {
    VANT_ASSERT(m_pComicScriptMgr == nullptr, "既に実体があります");
    m_pComicScriptMgr = new (std::nothrow) cComicScriptMgr(this);
    VANT_ASSERT(m_pComicScriptMgr != nullptr, "構築失敗");
}

void cVant_Mgr::LoadCourseComics() {
    cComicRaceQuery* course = cComicRaceQuery::Get();
    const s32 count = course->GetCheckPointCount(this);
    CreateComicScripts(count);
    // A check point without a comic leaves its runner empty.
    for (s32 i = 0; i < count; ++i) {
        const s32 number = course->GetCheckPointComic(this, i);
        if (number >= 0) LoadComic(i, number);
    }
    LoadCutIns();
}

void cVant_Mgr::LoadStoryComic() {
    CreateComicScripts(2);
    LoadComic(0, 999);
    LoadCutIns();
}

void cVant_Mgr::CreateComicScripts(s32 count) {
    VANT_ASSERT(m_pComicScriptMgr != nullptr, "マネージャーが存在しません");
    m_pComicScriptMgr->CreateScripts(count);
}

void cVant_Mgr::ReleaseComicScript(s32 runner) {
    if (m_pComicScriptMgr) m_pComicScriptMgr->ReleaseScript(runner);
}

void cVant_Mgr::LoadComic(s32 runner, s32 number) {
    ComicScriptFile::Load(Files(), runner, number, GetComicData(runner), m_pComicScriptMgr);
}

COMIC_DATA* cVant_Mgr::GetComicData(s32 runner) {
    VANT_ASSERT(m_pComicScriptMgr != nullptr, kNoManager);
    return m_pComicScriptMgr->GetScriptData(runner);
}

void cVant_Mgr::LoadCutIns() {
    VANT_ASSERT(m_pComicScriptMgr != nullptr, kNoManager);
    CutInFile::Load(Files(), m_pComicScriptMgr->GetCutInList(), m_pComicScriptMgr);
}
