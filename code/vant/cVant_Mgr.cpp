/*
 * Keeps the state that scenes and race objects share, and owns many of the engine objects behind
 * it. Create builds the formation table and the object pool, the selection then fills in train
 * count, types and drivers, and load requests write through the slot addresses handed out here.
 * Accessors assert their index ranges before touching a table. One flag word carries race
 * progress, the end request and the replay direction, and InitSceneState rebuilds it for a new
 * scene. The release helpers clear the pointers they free, so they can run from a race teardown
 * and again from Release.
 */
#include "vant/cVant_Mgr.h"

#include <new>

#include "Core/Assert.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "Core/cGameObjMgr.h"
#include "Core/cSnow.h"
#include "GlobalAccess.h"
#include "ValueHelpers.h"
#include "vant/cCPUTrain.h"
#include "vant/cPlayerInput.h"
#include "vant/cReplay.h"
#include "vant/cSkyDoom.h"
#include "vant/cTrainSE.h"

namespace {

constexpr s32 kStoryWithoutGuests = 6;
constexpr s32 kPlayModeMax = 2;
// Frames the time scale takes to come back to 1.0 after a slow motion's hold.
constexpr f32 kSlowMotionReturn = 30.0f;
constexpr f32 kFramesPerSecond = 60.0f;

using Assert::kBadParameter;

// Tests against the capacity of the fixed tables, six trains, not against the number of trains in
// the race. GetTrainState and GetInputRecord use the race's count, because their arrays are
// allocated to that size.
bool IsTrain(s32 train) { return train >= 0 && train < cVant_Mgr::kTrainMax; }

// Releases every engine object of a slot table and clears the slots.
template <typename T, size_t N>
void ReleaseSlots(T* (&slots)[N]) {
    // The loop takes the pointer by reference, so the null lands in the table itself. A second
    // pass then finds nothing to release.
    for (T*& slot : slots) {
        if (slot) {
            slot->Release();
            slot = nullptr;
        }
    }
}

// A row of a two-dimensional table is an array, not a pointer, so such a table matches only this
// overload, which passes its rows to the one above.
template <typename T, size_t N, size_t M>
void ReleaseSlots(T* (&slots)[N][M]) {
    for (auto& row : slots) {
        ReleaseSlots(row);
    }
}

template <typename T>
void ReleaseSlot(T*& slot) {
    if (slot) {
        slot->Release();
        slot = nullptr;
    }
}

}  // namespace

// Pointers start null because the create checks and release steps read null as nothing there. Play
// mode, goal train and slow-motion hold start at -1, outside their valid values. The train count
// of 0 makes the first positive SetTrainCount allocate the input records.
cVant_Mgr::cVant_Mgr(cGlobalAccess* globalAccess)
    : m_Scene3DHolder(globalAccess),
      m_nStateFlags(0),
      m_nEndValue(0),
      m_bSystemSoundQueued(0),
      m_bPause(0),
      m_pScreenScene{},
      m_pSceneView{},
      m_pGlobalAccess(globalAccess),
      m_pFormationInfo(nullptr),
      m_pTrainState(nullptr),
      m_pTrainSE(nullptr),
      m_nGameKind(0),
      m_nStoryNo(8),
      m_nCourseNo(4),
      m_nCounter{},
      m_nMapNo(0),
      m_pMapData(nullptr),
      m_pCpuTrain(nullptr),
      m_pComicScriptMgr(nullptr),
      m_pPlayerInput(nullptr),
      m_pGameObjMgr(nullptr),
      m_pSkyDoom(nullptr),
      m_bObjectsFollowCamera(1),
      m_pSnow(nullptr),
      m_pfnCourseModelLoader(nullptr),
      m_pCourseModelContext(nullptr),
      m_pChkStation(nullptr),
      m_nGoalTrain(-1),
      m_pStationFont(nullptr),
      m_pCarBodyModel{},
      m_pCarCollisionModel{},
      m_pCarExtraModel{},
      m_pOptionPartModel{},
      m_pBogieModel{},
      m_pArcModel(nullptr),
      m_pWheelFireModel(nullptr),
      m_pTrackDriftModel{},
      m_pTrackOutModel{},
      m_pTrainTableA{},
      m_pTrainTableB{},
      m_pTrainTableC{},
      m_pTrainTableD{},
      m_pTailLampModel{},
      m_pBgm(nullptr),
      m_BgmBlock{},
      m_BgmVolume(),
      m_pTrainStream(nullptr),
      m_nPlayMode(-1),
      m_nTrainCount(0),
      m_nPlayerCount(1),
      m_nFormation{},
      m_nDriveKind{},
      m_nScreenCount(1),
      m_ViewSlot(),
      m_pSoundSlot{},
      m_SoundChannel{},
      m_TimeScale(),
      m_fSlowHold(-1.0f),
      m_fPlayTimeAcc(0.0f),
      m_nPlaySeconds(0),
      m_pReplay(nullptr),
      m_pInputRecord(nullptr),
      m_SystemData(),
      m_KeyConfig() {
    // Both tweens need a neutral value before anything reads them: the train voices multiply their
    // loudness by the music volume over 100, and the time scale stands in for a frame step of 1.0.
    m_BgmVolume.Jump(100.0f);
    m_TimeScale.Jump(1.0f);
}

// An earlier explicit Release does no harm, since it leaves cleared pointers behind.
cVant_Mgr::~cVant_Mgr() { Release(); }

// ---- life cycle ----

void cVant_Mgr::Create() {
    // A second Create without a Release in between stops here, before the old table could be lost.
    VANT_ASSERT(m_pFormationInfo == nullptr, "既に構築されています");
    // The nothrow form returns null on failure, which lets the assert below report it with its own
    // message.
    m_pFormationInfo = new (std::nothrow) cFormationInfo[kFormationCount];
    VANT_ASSERT(m_pFormationInfo != nullptr, "編成情報作成失敗");
    // The records are initialised before the file reader fills them.
    for (s32 i = 0; i < kFormationCount; ++i) {
        m_pFormationInfo[i].Init();
    }
    LoadFormationInfo(m_pFormationInfo);
    m_pGameObjMgr = new (std::nothrow) cGameObjMgr;
    VANT_ASSERT(m_pGameObjMgr != nullptr, "構築失敗");
}

void cVant_Mgr::Release() {
    ReleaseModelSlots();
    ReleaseLampSlots();
    ReleaseTrainStreams();
    ReleaseTrainStates();
    ReleaseComicScripts();
    DestroyComicScriptMgr();
    // Release lets the sound object drop what it holds before the object itself is deleted. The
    // CPU driver and its routes below follow the same order.
    if (m_pTrainSE) {
        m_pTrainSE->Release();
        delete m_pTrainSE;
        m_pTrainSE = nullptr;
    }
    ReleaseSlot(m_pBgm);
    ReleaseSnow();
    ReleaseSkyDoom();
    delete m_pGameObjMgr;
    m_pGameObjMgr = nullptr;
    delete m_pPlayerInput;
    m_pPlayerInput = nullptr;
    ReleaseCourseData();
    ExportCpuRouteCsv();
    if (m_pCpuTrain) {
        m_pCpuTrain->ReleaseRoutes();
        delete m_pCpuTrain;
        m_pCpuTrain = nullptr;
    }
    ReleaseFormationTable();
    ReleaseSoundSlots();
    // Also freed here so that nothing outlives the manager: a race teardown may not have run,
    // and the input records are kept from race to race.
    ReleaseSlot(m_pStationFont);
    FreeInputRecords();
}

void cVant_Mgr::ReleaseModelSlots() {
    ReleaseSlots(m_pCarBodyModel);
    ReleaseSlots(m_pCarCollisionModel);
    ReleaseSlots(m_pCarExtraModel);
    ReleaseSlots(m_pOptionPartModel);
    ReleaseSlots(m_pBogieModel);
    ReleaseSlot(m_pArcModel);
    ReleaseSlot(m_pWheelFireModel);
    ReleaseSlots(m_pTrackDriftModel);
    ReleaseSlots(m_pTrackOutModel);
}

void cVant_Mgr::ReleaseLampSlots() {
    ReleaseSlots(m_pTrainTableA);
    ReleaseSlots(m_pTrainTableB);
    ReleaseSlots(m_pTrainTableC);
    ReleaseSlots(m_pTrainTableD);
    ReleaseSlots(m_pTailLampModel);
}

void cVant_Mgr::ReleaseTrainStreams() {
    if (!m_pTrainStream) {
        return;
    }
    // Covers all 6 * 9 = 54 entries whatever the race's train count, because the table is always
    // full size.
    for (s32 i = 0; i < kTrainStreamCount; ++i) {
        m_pTrainStream[i].Release();
    }
    delete[] m_pTrainStream;
    m_pTrainStream = nullptr;
}

void cVant_Mgr::ReleaseTrainStates() {
    if (!m_pTrainState) {
        return;
    }
    // The count must still be the one the array was built with. A larger one would run past its
    // end, and a smaller one would leave the inner buffers of the last trains unfreed.
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        m_pTrainState[i].FreeRailPos();
        m_pTrainState[i].FreeCarStates();
    }
    delete[] m_pTrainState;
    m_pTrainState = nullptr;
}

void cVant_Mgr::ReleaseComicScripts() {
    // Drops the scripts but keeps the manager object; DestroyComicScriptMgr deletes that
    // separately.
    if (m_pComicScriptMgr) {
        m_pComicScriptMgr->ReleaseScripts();
    }
}

void cVant_Mgr::DestroyComicScriptMgr() {
    if (m_pComicScriptMgr) {
        m_pComicScriptMgr->Destroy();
        delete m_pComicScriptMgr;
        m_pComicScriptMgr = nullptr;
    }
}

void cVant_Mgr::ReleaseFormationTable() {
    if (!m_pFormationInfo) {
        return;
    }
    // The records give up their own data before the array goes. A null table returned above, so a
    // repeated call ends there.
    for (s32 i = 0; i < kFormationCount; ++i) {
        m_pFormationInfo[i].Release();
    }
    delete[] m_pFormationInfo;
    m_pFormationInfo = nullptr;
}

void cVant_Mgr::ReleaseSoundSlots() { ReleaseSlots(m_pSoundSlot); }

// ---- screens and views ----

Engine::IWorldScene* cVant_Mgr::GetScreenScene(s32 screen) {
    VANT_ASSERT(screen >= 0 && screen < kScreenMax, kBadParameter);
    return m_pScreenScene[screen];
}

void cVant_Mgr::SetScreenScene(s32 screen, Engine::IWorldScene* scene) {
    VANT_ASSERT(screen >= 0 && screen < kScreenMax, kBadParameter);
    // A scene already stored is overwritten, not released, so the caller has to deal with the old
    // one first.
    m_pScreenScene[screen] = scene;
}

void cVant_Mgr::SetSceneView(s32 view, cSceneView* sceneView) {
    VANT_ASSERT(view >= 0 && view < kScreenMax, kBadParameter);
    m_pSceneView[view] = sceneView;
}

cSceneView* cVant_Mgr::GetSceneView(s32 view) {
    VANT_ASSERT(view >= 0 && view < kScreenMax, kBadParameter);
    VANT_ASSERT(m_pSceneView[view] != nullptr, "データがありません");
    return m_pSceneView[view];
}

void cVant_Mgr::StartLightTween(s32 view, f32 target, f32 time, s32 type) {
    // A view without a registered scene already fails inside GetSceneView; the assert below covers
    // a scene view that has no game.
    cVant_Game* game = GetSceneView(view)->GetGame();
    VANT_ASSERT(game != nullptr, "シーンがありません");
    game->StartLightTween(target, time, type);
}

// ---- what the selection chose ----

void cVant_Mgr::SetPlayMode(s32 mode) {
    VANT_ASSERT(mode >= 0 && mode <= kPlayModeMax, kBadParameter);
    m_nPlayMode = mode;
}

void cVant_Mgr::SetTrainCount(s32 count) {
    if (count > m_nTrainCount) {
        // Set before the allocation because CreateInputRecords takes its size from this field.
        // Going from 2 trains to 4 gives four cleared records and discards the old input; going
        // back to 2 keeps the four, and a later 4 allocates anew.
        m_nTrainCount = count;
        AllocInputRecords();
    }
    m_nTrainCount = count;
}

// ---- trains of the race ----

void cVant_Mgr::ClearFormation() {
    // Resets all six entries, not just those of the current race, so a later race with more trains
    // finds no old choices.
    for (s32 i = 0; i < kTrainMax; ++i) {
        m_nFormation[i] = 0;
        m_nDriveKind[i] = kDriveHuman;
    }
}

void cVant_Mgr::SetFormation(s32 train, s32 type) {
    VANT_ASSERT(IsTrain(train), "編成情報設定失敗");
    // Only the train index is checked here. A type outside the table is caught later, when
    // GetFormationInfo uses it.
    m_nFormation[train] = type;
}

s32 cVant_Mgr::GetFormationIndex(s32 train) {
    VANT_ASSERT(IsTrain(train), "編成情報取得失敗");
    return m_nFormation[train];
}

cFormationInfo* cVant_Mgr::GetFormationInfo(s32 train) {
    // The lookup has two steps, train to type and type to record. Trains of the same type
    // therefore share one record, and a change made through one of them shows for the others.
    const s32 type = GetFormationIndex(train);
    VANT_ASSERT(type >= 0 && type < kFormationCount, "編成情報取得失敗");
    VANT_ASSERT(m_pFormationInfo != nullptr, "ポインタがNULLです");
    return &m_pFormationInfo[type];
}

void cVant_Mgr::SetDriveKind(s32 train, s32 kind) {
    VANT_ASSERT(IsTrain(train), "設定失敗");
    m_nDriveKind[train] = kind;
}

s32 cVant_Mgr::GetDriveKind(s32 train) {
    VANT_ASSERT(IsTrain(train), "取得失敗");
    return m_nDriveKind[train];
}

cTrainState* cVant_Mgr::GetTrainState(s32 train) {
    // Limited by the race's train count, not by the six of the fixed tables. The pointer is good
    // until ReleaseTrainStates runs.
    VANT_ASSERT(train >= 0 && train < m_nTrainCount, "パラメーター異常です");
    VANT_ASSERT(m_pTrainState != nullptr, "ポインタがNULLです");
    return &m_pTrainState[train];
}

cInputRecord* cVant_Mgr::GetInputRecord(s32 train) {
    VANT_ASSERT(train >= 0 && train < m_nTrainCount, kBadParameter);
    VANT_ASSERT(m_pInputRecord != nullptr, "ポインタがNULLです");
    // The pointer goes stale when SetTrainCount raises the count, because the whole array is then
    // replaced.
    return &m_pInputRecord[train];
}

void cVant_Mgr::CreateInputRecords() {
    // The old array must be gone before a new one is made, or it would leak; AllocInputRecords
    // frees it first for this reason.
    VANT_ASSERT(m_pInputRecord == nullptr, "実体が存在します");
    m_pInputRecord = new (std::nothrow) cInputRecord[m_nTrainCount];
    VANT_ASSERT(m_pInputRecord != nullptr, "構築失敗");
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        m_pInputRecord[i].Clear();
    }
}

void cVant_Mgr::FreeInputRecords() {
    // Deleting a null array does nothing, so this also works before the first allocation. Clearing
    // the pointer is what lets CreateInputRecords pass its check.
    delete[] m_pInputRecord;
    m_pInputRecord = nullptr;
}

void cVant_Mgr::AllocInputRecords() {
    FreeInputRecords();
    CreateInputRecords();
}

// ---- slots of the race ----

Engine::IModelData** cVant_Mgr::GetCarBodyModel(s32 train, s32 kind) {
    VANT_ASSERT(IsTrain(train) && kind >= 0 && kind < kCarKindCount, "編成数が異常です");
    // The slot's address goes out so that a load request can write the pointer into it later;
    // until then the slot reads null. The manager stays the owner and frees the model in
    // ReleaseModelSlots. The other model getters below work the same way.
    return &m_pCarBodyModel[train][kind];
}

Engine::IModelData** cVant_Mgr::GetCarCollisionModel(s32 train, s32 kind) {
    VANT_ASSERT(IsTrain(train) && kind >= 0 && kind < kCarKindCount, "編成数が異常です");
    return &m_pCarCollisionModel[train][kind];
}

Engine::IModelData** cVant_Mgr::GetCarExtraModel(s32 train, s32 j) {
    VANT_ASSERT(IsTrain(train) && j >= 0 && j < kExtraModelSlots, "編成数が異常です");
    return &m_pCarExtraModel[train][j];
}

Engine::IModelData** cVant_Mgr::GetOptionPartModel(s32 train, s32 k) {
    VANT_ASSERT(IsTrain(train), "編成数が異常です");
    VANT_ASSERT(k >= 0 && k < kOptionPartModelSlots, "モデル数が異常です");
    return &m_pOptionPartModel[train][k];
}

Engine::IModelData** cVant_Mgr::GetBogieModel(s32 train) {
    VANT_ASSERT(IsTrain(train), "トラック番号が異常です");
    return &m_pBogieModel[train];
}

Engine::IModelData** cVant_Mgr::GetTrackDriftModel(s32 train) {
    VANT_ASSERT(IsTrain(train), "編成数が異常です");
    return &m_pTrackDriftModel[train];
}

Engine::IModelData** cVant_Mgr::GetTrackOutModel(s32 train) {
    VANT_ASSERT(IsTrain(train), "編成数が異常です");
    return &m_pTrackOutModel[train];
}

Engine::ITexture** cVant_Mgr::GetTrainTableA(s32 train, s32 j) {
    VANT_ASSERT(IsTrain(train) && j >= 0 && j < kHeadLightSlots, kBadParameter);
    // ReleaseLampSlots frees what is loaded here, together with tables B to D and the tail lamp
    // models.
    return &m_pTrainTableA[train][j];
}

Engine::ITexture** cVant_Mgr::GetTrainTableB(s32 train, s32 j) {
    VANT_ASSERT(IsTrain(train) && j >= 0 && j < kHeadLightSlots, kBadParameter);
    return &m_pTrainTableB[train][j];
}

Engine::ITexture** cVant_Mgr::GetTrainTableC(s32 train, s32 k) {
    VANT_ASSERT(IsTrain(train) && k >= 0 && k < kTailLampSlots, kBadParameter);
    return &m_pTrainTableC[train][k];
}

Engine::ITexture** cVant_Mgr::GetTrainTableD(s32 train, s32 k) {
    VANT_ASSERT(IsTrain(train) && k >= 0 && k < kTailLampSlots, kBadParameter);
    return &m_pTrainTableD[train][k];
}

Engine::IModelData** cVant_Mgr::GetTailLampModel(s32 train, s32 k) {
    VANT_ASSERT(IsTrain(train) && k >= 0 && k < kTailLampSlots, kBadParameter);
    return &m_pTailLampModel[train][k];
}

cTrainStream* cVant_Mgr::GetTrainStreamSlot(s32 train, s32 stream) {
    VANT_ASSERT(IsTrain(train) && stream >= 0 && stream < kStreamsPerTrain, kBadParameter);
    VANT_ASSERT(m_pTrainStream != nullptr, "ポインタがNULLです");
    // The table is flat, nine entries per train: train 2, stream 3 is entry 2 * 9 + 3 = 21, and
    // train 5, stream 8 is 53, the last one.
    return &m_pTrainStream[train * kStreamsPerTrain + stream];
}

Engine::IAudioStream** cVant_Mgr::GetTrainStream(s32 train, s32 stream) {
    return &GetTrainStreamSlot(train, stream)->m_pStream;
}

cStreamBlock* cVant_Mgr::GetTrainStreamBlocks(s32 train, s32 stream) { return GetTrainStreamSlot(train, stream)->m_pBlock; }

s8 cVant_Mgr::GetTrainStreamBlockCount(s32 train, s32 stream) {
    return GetTrainStreamSlot(train, stream)->m_nBlockCount;
}

// ---- sounds ----

Engine::ISoundEffect** cVant_Mgr::GetSoundSlot(s32 slot) {
    VANT_ASSERT(slot >= 0 && slot < kSoundSlotCount, kBadParameter);
    // One effect object serves all trains, which tell their voices apart by channel. Callers get
    // the address and must read the slot again after a load or a release.
    return &m_pSoundSlot[slot];
}

cRoundRobin* cVant_Mgr::GetSoundChannel(s32 slot) {
    VANT_ASSERT(slot >= 0 && slot < kSoundSlotCount, kBadParameter);
    return &m_SoundChannel[slot];
}

// ---- course music ----

void cVant_Mgr::SetBgmVolume(f32 target, f32 time) { m_BgmVolume.Start(kEaseLinear, target, time); }

void cVant_Mgr::PlayBgm() {
    // Brings the volume back after an earlier fade. Music that is already playing goes on without
    // a restart.
    SetBgmVolume(100.0f, 0.0f);
    if (m_pBgm && m_pBgm->IsPlaying() == 0) {
        m_pBgm->PlayBlocks(m_BgmBlock, 2);
    }
}

void cVant_Mgr::UpdateBgmVolume(f32 dt) {
    // The test comes before the step, so the step that reaches the target is still sent. Without a
    // music stream the tween stands still, and the train voices keep scaling by its last value.
    if (!m_pBgm || m_BgmVolume.IsDone()) {
        return;
    }
    m_BgmVolume.Update(dt);
    if (m_pBgm->IsPlaying()) {
        m_pBgm->SetVolume(m_BgmVolume.GetValue());
    }
}

void cVant_Mgr::StopBgm() {
    if (m_pBgm) {
        m_pBgm->Stop();
    }
}

// ---- race state ----

void cVant_Mgr::StartRace() {
    // Clears the previous winner and the play time. The goal and finished bits are left alone;
    // InitSceneState clears those, and a finished bit still set would make SetRaceEnd or
    // SetRaceResult fatal.
    m_nGoalTrain = -1;
    m_fPlayTimeAcc = 0.0f;
    m_nPlaySeconds = 0;
    m_nStateFlags |= kStateRaceRunning;
}

void cVant_Mgr::SetRaceEnd() {
    // A race ends once, through this method or through SetRaceResult. This one leaves the goal
    // train as it was.
    VANT_ASSERT(!TestFlag(kStateRaceFinished), kBadParameter);
    m_nStateFlags |= kStateRaceFinished;
}

void cVant_Mgr::SetRaceResult(s32 finisher) {
    VANT_ASSERT(!TestFlag(kStateRaceFinished), kBadParameter);
    m_nStateFlags |= kStateRaceFinished;
    // Not a train index: 1 says train 0 came in first, 0 that another did. The goal camera
    // follows that number; GetGoalTrainIndex checks it against the race's trains. A race of
    // one train has no train 1: it keeps the train that reached the goal.
    if (m_nTrainCount == 1) {
        if (m_nGoalTrain < 0) m_nGoalTrain = finisher;
        return;
    }
    m_nGoalTrain = (finisher == 0) ? 1 : 0;
}

void cVant_Mgr::SetGoal(s32 train) {
    VANT_ASSERT(IsTrain(train), kBadParameter);
    // The first train to arrive keeps the place; a later arrival only sets the same flag again.
    if (m_nGoalTrain < 0) {
        m_nGoalTrain = train;
    }
    m_nStateFlags |= kStateGoal;
}

s32 cVant_Mgr::GetGoalTrainIndex() const {
    VANT_ASSERT(m_nGoalTrain >= 0 && m_nGoalTrain < m_nTrainCount, "ゴール車輌が不明です");
    return m_nGoalTrain;
}

void cVant_Mgr::RequestEnd(s32 nextSceneId) {
    // The first request wins: asking for scene 3 and then scene 5 leaves 3. InitSceneState reopens
    // this by clearing the flags.
    if (TestFlag(kStateEndRequested)) {
        return;
    }
    m_nStateFlags |= kStateEndRequested;
    m_nEndValue = nextSceneId;
}

void cVant_Mgr::InitSceneState(u8 drop) {
    // Both direction bits are read before the flag word is zeroed below. Should both be set,
    // recording takes precedence.
    const bool record = TestFlag(kStateReplayRecordMode);
    const bool play = !record && TestFlag(kStateReplayPlayMode);
    m_nGoalTrain = -1;
    m_nStateFlags = 0;
    if (!drop) {
        if (record) {
            SetReplayMode(true);
        } else if (play) {
            SetReplayMode(false);
        }
    }
    // Without a direction there is nothing to record or play. The lock turns the start, stop and
    // snapshot calls into no-ops.
    if (!record && !play) {
        LockReplay(true);
    }
    ClearCounters();
}

void cVant_Mgr::SetReplayMode(bool record) {
    if (record) {
        // Sets one direction bit and clears the other in a single assignment, so the two never
        // stay set together.
        m_nStateFlags = (m_nStateFlags | kStateReplayRecordMode) & ~u32(kStateReplayPlayMode);
    } else {
        m_nStateFlags = (m_nStateFlags | kStateReplayPlayMode) & ~u32(kStateReplayRecordMode);
    }
}

void cVant_Mgr::LockReplay(bool lock) {
    if (lock) {
        m_nStateFlags |= kStateReplayLocked;
    } else {
        m_nStateFlags &= ~u32(kStateReplayLocked);
    }
}

void cVant_Mgr::SetReplayRunning(bool start) {
    const bool record = TestFlag(kStateReplayRecordMode);
    if (start) {
        record ? StartReplayRecord() : StartReplayPlay();
    } else {
        record ? StopReplayRecord() : StopReplayPlay();
    }
}

void cVant_Mgr::StartReplayRecord() {
    // The lock is tested before the replay pointer, so a locked scene needs no replay object at
    // all. The other replay calls below keep this order.
    if (TestFlag(kStateReplayLocked)) {
        return;
    }
    m_nStateFlags |= kStateReplayRecording;
    VANT_ASSERT(m_pReplay != nullptr, "ポインタがNULLです");
    m_pReplay->StartRecord();
}

void cVant_Mgr::StopReplayRecord() {
    // A stop while locked returns without clearing the recording bit or telling the replay, so a
    // recording has to be stopped before the lock is set.
    if (TestFlag(kStateReplayLocked)) {
        return;
    }
    m_nStateFlags &= ~u32(kStateReplayRecording);
    VANT_ASSERT(m_pReplay != nullptr, "ポインタがNULLです");
    m_pReplay->StopRecord();
}

void cVant_Mgr::StartReplayPlay() {
    if (TestFlag(kStateReplayLocked)) {
        return;
    }
    m_nStateFlags |= kStateReplayPlaying;
    VANT_ASSERT(m_pReplay != nullptr, "ポインタがNULLです");
    m_pReplay->StartPlay();
}

void cVant_Mgr::StopReplayPlay() {
    if (TestFlag(kStateReplayLocked)) {
        return;
    }
    m_nStateFlags &= ~u32(kStateReplayPlaying);
    VANT_ASSERT(m_pReplay != nullptr, "ポインタがNULLです");
    m_pReplay->StopPlay();
}

void cVant_Mgr::SaveReplaySnapshot(s32 index) {
    if (TestFlag(kStateReplayLocked)) {
        return;
    }
    VANT_ASSERT(m_pReplay != nullptr, "ポインタがNULLです");
    m_pReplay->SaveSnapshot(index);
}

void cVant_Mgr::LoadReplaySnapshot(s32 index) {
    if (TestFlag(kStateReplayLocked)) {
        return;
    }
    // Only StartReplayPlay sets this bit, so playback must have been started first. Saving a
    // snapshot has no such condition.
    VANT_ASSERT(TestFlag(kStateReplayPlaying), "再生再生状態で行ってください");
    VANT_ASSERT(m_pReplay != nullptr, "ポインタがNULLです");
    m_pReplay->LoadSnapshot(index);
}

cCameraState* cVant_Mgr::GetCameraState(s32 view) {
    VANT_ASSERT(view >= 0 && view < kScreenMax, kBadParameter);
    // The camera lives inside the manager, so the pointer stays valid for as long as the manager
    // does.
    return &m_ViewSlot[view].m_Camera;
}

void cVant_Mgr::SetViewKind(s32 view, s32 kind) {
    VANT_ASSERT(view >= 0 && view < kScreenMax, kBadParameter);
    m_ViewSlot[view].m_nViewKind = kind;
}

s32 cVant_Mgr::GetViewKind(s32 view) {
    VANT_ASSERT(view >= 0 && view < kScreenMax, kBadParameter);
    return m_ViewSlot[view].m_nViewKind;
}

// ---- script counters ----

void cVant_Mgr::ClearCounters() {
    for (s32& counter : m_nCounter) {
        counter = 0;
    }
}

void cVant_Mgr::AddCounter(s32 i, s32 add) {
    VANT_ASSERT(i >= 0 && i < kCounterCount, "エラー");
    // Held at the ends of the range: a counter that wrapped would turn an "at least" test around.
    m_nCounter[i] = SaturatingAdd(m_nCounter[i], add);
}

bool cVant_Mgr::IsCounterAtLeast(s32 i, s32 value) {
    VANT_ASSERT(i >= 0 && i < kCounterCount, "エラー");
    return m_nCounter[i] >= value;
}

// ---- play time and time scale ----

void cVant_Mgr::AddPlayTime(f32 step) {
    m_fPlayTimeAcc += step;
    // The remainder carries over: 59.5 plus a step of 1.0 counts one second and leaves 0.5. One
    // call counts at most one second, so a larger step leaves the rest for the calls that follow.
    if (m_fPlayTimeAcc >= kFramesPerSecond) {
        ++m_nPlaySeconds;
        m_fPlayTimeAcc -= kFramesPerSecond;
    }
}

void cVant_Mgr::StartSlowMotion(f32 value, f32 time, f32 hold) {
    // The hold runs from this call and includes the ease. With time 10 and hold 60, the scale
    // eases for 10 frames, stays for about 50 and then returns. A new call replaces both the hold
    // and the tween.
    m_fSlowHold = hold;
    m_TimeScale.Start(kEaseLinear, value, time);
}

void cVant_Mgr::UpdateTimeScale() {
    if (m_fSlowHold > 0.0f) {
        m_fSlowHold -= 1.0f;
        if (m_fSlowHold <= 0.0f) {
            // The negative value ends the countdown, so the return is started once and not
            // restarted on later frames.
            m_fSlowHold = -1.0f;
            m_TimeScale.Start(kEaseLinear, 1.0f, kSlowMotionReturn);
        }
    }
    // Steps by a fixed 1.0, not by the scaled time; otherwise slow motion would stretch its own
    // return. Coming after the hold check, it also advances a return started in this same call.
    m_TimeScale.Update(1.0f);
}

// ---- frame timer ----

void cVant_Mgr::ResetFrameTimer() { cGlobalAccess::ResetFrameTimer(); }

f32 cVant_Mgr::GetFrameDelta() { return cGlobalAccess::GetFrameTime(); }

// ---- unlocks ----

bool cVant_Mgr::IsCharOpen(s32 i) const {
    // This test comes before the save data, so unlocking one of these characters has no effect
    // while that story is chosen.
    if (m_nStoryNo == kStoryWithoutGuests && (i == 2 || i == 3 || i == 7 || i == 8)) {
        return false;
    }
    return m_SystemData.IsCharOpen(i);
}
