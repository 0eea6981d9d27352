/*
 * Bridges two game scenes with a load. The constructor first sets up the game manager for its
 * target and then starts the fade states, which the updates step until the fade-out ends. The
 * successor is built from the parent's next-scene id, not from the target, so whoever creates this
 * scene has to give both the same value. The preparing and the building switch both treat an
 * unlisted id as the race.
 */
#include "Scene/SceneLoad_Vant.h"

#include <cstdio>

#include "Application.h"
#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "Scene/SceneLoadStates.h"
#include "vant/cVant_Mgr.h"

namespace {

void PrintVantLoadSceneLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The scene of the parent's next-scene id.
CSceneBase* MakeNextScene(CApplication* app, CSceneBase* parent) {
    return CSceneLoad_Vant::CreateNextScene(app, parent->GetNextSceneId());
}

s32 CountOpenCharacters(cVant_Mgr* mgr) {
    s32 count = 0;
    for (s32 i = 0; i < CSceneLoad_Vant::kDemoCharacters; ++i) {
        if (mgr->IsCharOpen(i)) ++count;
    }
    return count;
}

// The open character whose rank among the open ones (from 0, ascending) is `rank`.
s32 OpenCharacterAt(cVant_Mgr* mgr, s32 rank) {
    // With characters 0, 1 and 4 open, rank 2 skips 2 and 3 and returns 4. A rank equal to the
    // open count or above leaves the loop and ends in the fatal error.
    s32 seen = 0;
    for (s32 i = 0; i < CSceneLoad_Vant::kDemoCharacters; ++i) {
        if (!mgr->IsCharOpen(i)) continue;
        if (seen == rank) return i;
        ++seen;
    }
    VANT_FATAL("パラメーターが異常です");
}

}  // namespace

CSceneLoad_Vant::CSceneLoad_Vant(CApplication* app, s32 target, s32 /*flag*/) : CSceneBase(app), m_pGameMgr(nullptr) {
    PrintVantLoadSceneLine("SCENE BOOT : CSceneLoad_Vant_Vant\n");
    m_pGameMgr = GetGameManager();
    VANT_ASSERT(m_pGameMgr != nullptr, "ゲームマネージャーが取得できませんでした");
    Prepare(target);
    cSceneLoadStates::Begin(this);
}

CSceneLoad_Vant::~CSceneLoad_Vant() { PrintVantLoadSceneLine("SCENE EXIT : CSceneLoad_Vant\n"); }

void CSceneLoad_Vant::Prepare(s32 target) {
    switch (target) {
        case kSceneTitle:
            // The demo setup goes first because the race build reads its counts: with 0 players
            // and 3 trains, CPU routes are loaded for trains 0, 1 and 2.
            PrepareTitleDemo(m_pGameMgr);
            PrepareRace(m_pGameMgr, GetApp());
            break;
        case kSceneSelect:
            m_pGameMgr->ClearFormation();
            break;
        case kSceneOption:
            break;
        case kSceneBattle:
            // The battle loads its own data once it runs.
            m_pGameMgr->OnLoadDone();
            break;
        default:
            PrepareRace(m_pGameMgr, GetApp());
            break;
    }
}

void CSceneLoad_Vant::PrepareTitleDemo(cVant_Mgr* mgr) {
    mgr->SetMapNo(1);
    mgr->SetScreenCount(1);
    mgr->SetTrainCount(kDemoTrains);
    mgr->SetPlayerCount(0);
    mgr->ClearFormation();
    mgr->SetFormation(0, 0);

    // The demo may draw from characters still locked; the unlocks made for it vanish again.
    s32 open = CountOpenCharacters(mgr);
    const u32 savedChars = mgr->GetSystemData()->m_nChars;
    if (open < kDemoMinOpen) {
        for (s32 c : {0, 1, 4, 5, 6}) mgr->OpenChar(c);
        open = CountOpenCharacters(mgr);
    }
    Engine::Math::CRandom* random = cGlobalAccess::GetRandom();
    const s32 rankA = random->GetInt(0, open - 1);
    s32 rankB = random->GetInt(0, open - 1);
    // The draw above counts as the first, so at most nine redraws follow. If they all repeat
    // rankA, both trains get the same character.
    for (s32 draws = 1; rankB == rankA && draws < kDemoRedraws; ++draws) {
        rankB = random->GetInt(0, open - 1);
    }
    const s32 charA = OpenCharacterAt(mgr, rankA);
    const s32 charB = OpenCharacterAt(mgr, rankB);
    // Restored only after both ranks have become character ids: with the old value back, a rank
    // could mean another character or none.
    mgr->GetSystemData()->m_nChars = savedChars;

    mgr->SetFormation(1, charA);
    mgr->SetFormation(2, charB);
    for (s32 train = 0; train < kDemoTrains; ++train) {
        mgr->SetDriveKind(train, cVant_Mgr::kDriveCpu);
    }
}

s32 CSceneLoad_Vant::Update() {
    if (cSceneLoadStates::Step(this)) cSceneLoadStates::ReplaceScene(this, &MakeNextScene);
    return CSceneBase::Update();
}

void CSceneLoad_Vant::Draw() {
    GetRenderer()->Clear(cArgbColor(0u));
    CSceneBase::Draw();
}

CSceneBase* CSceneLoad_Vant::CreateNextScene(CApplication* app, s32 nextSceneId) {
    switch (nextSceneId) {
        case kSceneTitle:
            return CreateTitleScene(app);
        case kSceneSelect:
            return CreateSelectScene(app);
        case kSceneOption:
            return CreateOptionScene(app);
        case kSceneBattle:
            return CreateBattleScene(app);
        default:
            return CreateRaceScene(app);
    }
}
