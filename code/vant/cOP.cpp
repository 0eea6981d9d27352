#include "vant/cOP.h"

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cComicScript.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cGameObjMgr.h"
#include "Core/cResRequest.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "vant/cVant_Mgr.h"

void cOP::Init(cVant_Mgr* gameMgr, Engine::IFileAccess* files, CResourceManager* loader) {
    m_pGameMgr = gameMgr;
    m_pSceneView = m_pGameMgr->GetSceneView(0);
    // The pool's slot is read on this thread: nothing the loader still works on may change it.
    while (cGlobalAccess::GetApp()->GetResourceManager()->IsBusy()) Sleep(kWaitMs);
    cGameObjMgr* pool = m_pGameMgr->GetGameObjMgr();
    VANT_ASSERT(pool != nullptr, "ポインタがNULLです");
    pool->LoadAnimeData(kPoolSlot, files, "Vant", "OP_Anime.bin", loader, "Vant/Img", "Vant/Model", "Vant/SE");
    loader->Push(new cResRequest(cResRequest::kKindStoryComic));
}

void cOP::Start() { StartRunner(kRunner); }

void cOP::StartSecond() { StartRunner(kSecondRunner); }

void cOP::StartRunner(s32 runner) {
    VANT_ASSERT(m_nState != kStateStarted, "エラー");
    m_nState = kStateStarted;
    m_pGameMgr->GetComicScriptMgr()->GetScriptRestarted(runner);
}

// The script's notify command sets the flag.
bool cOP::IsFinished() { return m_pGameMgr->GetComicScriptMgr()->GetScript(kRunner)->TestFlag(COMIC_FLG_NOTIFY); }

// The opening runs in its script, which the title steps: there is nothing to step here.
void cOP::Update(f32) {}
