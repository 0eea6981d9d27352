/*
 * Runs one comic script: a command counter walks the loaded list, and the commands set up tweens,
 * flags and actors that play out over the following frames. Init builds the data and actors,
 * Restart arms the script, and Update then runs commands first and advances speeds, actors, music
 * and camera after them. Draw only reads the result. The START and END flags gate both Update and
 * Draw, and a runner whose file gave no commands stays idle throughout.
 */
#include "Core/cComicScript.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/ComicCodes.h"
#include "Core/ComicScriptFile.h"
#include "Core/cComicRaceQuery.h"
#include "GlobalAccess.h"
#include "vant/cVant_Mgr.h"

namespace {

// Entry k guards speed tween k, which drives train k; the order must match on all three sides.
constexpr u32 kSpeedFlags[cComicScript::kSpeedTweenCount] = {COMIC_FLG_SPEED0, COMIC_FLG_SPEED1, COMIC_FLG_SPEED2};
constexpr u32 kSkipButton = 0x1000;  // mapped button 8
constexpr s32 kButtonsPushed = 2;
constexpr s32 kCameraModeFree = 13;

Engine::IRenderer* AppRenderer() {
    CApplication* app = cGlobalAccess::GetApp();
    return app ? app->GetRenderer() : nullptr;
}

}  // namespace

cComicScript::cComicScript()
    : m_pGameMgr(nullptr),
      m_pRaceDisp(nullptr),
      m_pStationDisp(nullptr),
      m_RealTime(0.0f),
      m_Flag(0),
      m_pData(nullptr),
      m_CmdNo(0),
      m_ActorCnt(0),
      m_pActor(nullptr),
      m_SpeedRate(1.0f),
      m_bCmdInit(0),
      m_WaitTimer(0.0f),
      m_RandomSe(-1),
      m_RandomSeCh(-1) {
    for (cTween& tween : m_SpeedTween) tween.Reset();
    // -1 marks an unset slot. SetObjectSlot refuses negative numbers, so a stored object cannot be
    // mistaken for it.
    for (s32& slot : m_ObjectSlot) slot = -1;
    m_Camera.Reset();
}

cComicScript::~cComicScript() { Release(); }

void cComicScript::Init(cVant_Mgr* owner) {
    // A second Init needs a Release in between; otherwise the first data and actors would leak.
    VANT_ASSERT(m_pData == nullptr && m_pActor == nullptr, "既に実体があります");
    VANT_ASSERT(owner != nullptr, "マネージャーがNULLです");
    m_pGameMgr = owner;
    m_pData = new (std::nothrow) COMIC_DATA;
    VANT_ASSERT(m_pData != nullptr, "構築失敗");
    m_CmdNo = 0;
    m_ActorCnt = kActorCount;
    m_pActor = new (std::nothrow) cComicActor[kActorCount];
    VANT_ASSERT(m_pActor != nullptr, "構築失敗");
    // GetDestRect needs this pointer, and cComicActor::Reset clears it, so an actor reset later
    // has to be given the camera again.
    for (s32 i = 0; i < m_ActorCnt; ++i) m_pActor[i].SetCamera(&m_Camera);
}

void cComicScript::Release() {
    // The actors go first, so none outlives a script texture it borrows. The cleared pointers let
    // Release run again, as the destructor does, and let Init start anew.
    delete[] m_pActor;  // each actor gives back its own render target
    m_pActor = nullptr;
    delete m_pData;  // with the textures, sounds and music the loader filled in
    m_pData = nullptr;
}

bool cComicScript::IsRunnable() const {
    return m_pData != nullptr && m_pData->GetCommandList() != nullptr;
}

cComicScript* cComicScript::Restart(u8 once) {
    // A check point without a script leaves its runner without commands: there is nothing to
    // start, and the check-point pass may ask again.
    if (!IsRunnable()) return this;
    // REPEAT is only ever set here, not cleared: after one call with `once` 0, later calls with 1
    // may restart the script too.
    if (once == 0) SetFlag(COMIC_FLG_REPEAT, 1);
    VANT_ASSERT(TestFlag(COMIC_FLG_REPEAT) || !TestFlag(COMIC_FLG_START), "再スタート");
    SetFlag(COMIC_FLG_START, 1);
    SetFlag(COMIC_FLG_END, 0);
    m_CmdNo = 0;
    m_Camera.Reset();
    m_RandomSe = -1;
    m_RandomSeCh = -1;
    return this;
}

void cComicScript::Update(f32 dt) {
    if (!IsRunnable() || !TestFlag(COMIC_FLG_START) || TestFlag(COMIC_FLG_END)) return;
    // The commands come from the script file: a command that stops the game names it (the name
    // is put together only then, as this runs every frame).
    const Assert::cReadingFile reading(ComicScriptFile::kFolder, ComicScriptFile::kFileFormat, m_pData->GetNumber());
    // Comes before Run, so commands see a real time that includes this frame.
    AdvanceRealTime();
    // A raised rate lasts for one frame. If a command sets it to 3 with dt 1, actors and camera
    // advance by 3, while speed tweens and music still advance by 1.
    m_SpeedRate = 1.0f;
    Run(dt);
    UpdateSpeedTweens(dt);
    // Commands may have raised the rate for the rest of this frame.
    const f32 step = m_SpeedRate * dt;
    for (s32 i = 0; i < m_ActorCnt; ++i) UpdateActor(i, step);
    m_pData->UpdateBgm(dt);
    UpdateCamera(step);
}

void cComicScript::UpdateSpeedTweens(f32 dt) {
    for (s32 k = 0; k < kSpeedTweenCount; ++k) {
        // A clear flag freezes the tween and leaves the train alone. While it is set, the value is
        // sent every frame, even after the tween has ended, which keeps the train at the final
        // speed.
        if (!TestFlag(kSpeedFlags[k])) continue;
        m_SpeedTween[k].Update(dt);
        cComicRaceQuery::Get()->SetTrainSpeed(m_pGameMgr, k, m_SpeedTween[k].GetValue());
    }
}

void cComicScript::UpdateCamera(f32 step) {
    const bool drives = TestFlag(COMIC_FLG_CAMERA);
    if (drives) {
        const cCameraState* view = m_pGameMgr->GetCameraState(0);
        // In mode 13 only sub-mode 1 may be combined with a script-driven camera; 13 with 0 stops,
        // and other modes pass.
        VANT_ASSERT(!(view->m_nMode == kCameraModeFree && view->m_nSubMode != 1), "エラー");
    }
    m_Camera.Update(step);
    // Follows the eye and target update, so the view gets this frame's values. Pan, zoom, fade and
    // wait below advance whether or not the script drives the view.
    if (drives) cComicRaceQuery::Get()->SetViewCamera(m_pGameMgr, m_Camera.GetPos(), m_Camera.GetTarget());
    m_Camera.UpdatePan(step);
    m_Camera.UpdateZoom(step);
    m_Camera.UpdateFade(step);
    m_Camera.UpdateWait(step);
}

void cComicScript::Run(f32 dt) {
    // Checked before the commands, so a skip takes effect in the same frame.
    if (TestFlag(COMIC_FLG_SKIP) && (cGlobalAccess::GetButtonBits(kButtonsPushed, 0) & kSkipButton)) SkipToTarget();
    // A non-zero result ends the frame's work. The limit stops a chain of commands that never wait
    // from holding up the frame; the rest follow in the next one. The rate is read again on each
    // pass, so a raised rate already counts for the next command.
    for (s32 n = 0; n < kCommandsPerFrame; ++n) {
        if (Execute(m_SpeedRate * dt) != 0) break;
    }
}

// Looks forward from the current command and passes over the others without executing them. i and
// m_CmdNo advance together; when the current command is already the target, its progress is kept.
void cComicScript::SkipToTarget() {
    for (s32 i = m_CmdNo; i < kSearchLimit; ++i) {
        if (Command(i).GetCode() == ComicCode::SkipTarget) {
            m_CmdNo = i;
            return;
        }
        Next();
        VANT_ASSERT(i < kSearchLimit - 1, "スキップ先が無いかも");
    }
}

void cComicScript::GotoCommand(s32 code, const f32* operands, s32 count) {
    for (s32 i = m_CmdNo; i < kSearchLimit; ++i) {
        const COMIC_CMD& cmd = Command(i);
        bool match = cmd.GetCode() == code;
        // Operands are compared exactly, and a count of 0 matches on the code alone. With one
        // operand of 3, a command of the same code holding 2 is passed over.
        for (s32 k = 0; match && k < count; ++k) match = cmd.GetOperand(k) == operands[k];
        if (match) {
            m_CmdNo = i;
            return;
        }
        Next();
        VANT_ASSERT(i < kSearchLimit - 1, "スキップ先が無いかも");
    }
}

// The init mark and wait timer belong to a single command. Moving m_CmdNo without clearing them
// would hand the old command's progress to the new one.
void cComicScript::Next() {
    ++m_CmdNo;
    m_bCmdInit = 0;
    m_WaitTimer = 0.0f;
}

void cComicScript::Draw() {
    if (!IsRunnable() || !TestFlag(COMIC_FLG_START) || TestFlag(COMIC_FLG_END)) return;
    Engine::IRenderer* renderer = AppRenderer();
    // Filled before the panels, so the overlay colour lies behind them. Among the panels, a higher
    // index covers a lower one.
    if (TestFlag(COMIC_FLG_FILL)) {
        renderer->FillRect(Rect2D<f32>(0.0f, 0.0f, f32(CApplication::kScreenWidth), f32(CApplication::kScreenHeight)),
                           m_Camera.GetColor());
    }
    for (s32 i = 0; i < m_ActorCnt; ++i) {
        const cComicActor& actor = m_pActor[i];
        // The texture can be null, since SetSprite accepts a picture that has not been loaded.
        if (actor.TestFlag(ACTOR_FLG_HIDE) || actor.GetTexture() == nullptr) continue;
        Rect2D<f32> dst, src;
        renderer->DrawSprite(*actor.GetDestRect(&dst), actor.GetColor(), *actor.GetSourceRect(&src),
                             actor.GetTexture(), actor.GetAngle(), cPointF(0.0f, 0.0f));
    }
}

void cComicScript::UpdateActor(s32 i, f32 dt) {
    cComicActor* actor = GetActor(i);
    actor->Update(dt);
    // Comes after the tweens, so the view is composed with this frame's blur speed, and the switch
    // of render target is over before Draw.
    if (actor->TestFlag(ACTOR_FLG_VIEW)) actor->RenderView(m_pGameMgr, AppRenderer());
}

cComicActor* cComicScript::GetActor(s32 i) {
    VANT_ASSERT(m_pActor != nullptr && i >= 0 && i < m_ActorCnt, "パラメーターが異常です");
    return &m_pActor[i];
}

cComicScript* cComicScript::SetFlag(u32 bits, u8 on) {
    m_Flag = on ? (m_Flag | bits) : (m_Flag & ~bits);
    return this;
}

void cComicScript::SetObjectSlot(s32 k, s32 object) {
    VANT_ASSERT(k >= 0 && k < kObjectSlotCount && object >= 0, "エラー");
    m_ObjectSlot[k] = object;
}

// Returns -1 for a slot no command has filled, so callers must be ready for it.
s32 cComicScript::GetObjectSlot(s32 k) const {
    VANT_ASSERT(k >= 0 && k < kObjectSlotCount, "エラー");
    return m_ObjectSlot[k];
}

void cComicScript::ResetRealTime() {
    m_pGameMgr->ResetFrameTimer();
    m_RealTime = 0.0f;
}

// Counts in sixtieths: a delta of 0.5 adds 30. It uses the manager's own delta, so neither dt nor
// the speed rate affects it.
void cComicScript::AdvanceRealTime() { m_RealTime += m_pGameMgr->GetFrameDelta() * 60.0f; }
