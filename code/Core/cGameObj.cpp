/*
 * Plays the timeline of an anime pattern and moves the object between its commands. PlayAt runs
 * the commands of frame 0; from then on Update advances the time, steps the tweens, runs the
 * commands of a newly reached frame and goes on to the next pattern when this one's length is used
 * up. The play position m_Pos is the shared thread: a command may change it, so the code that runs
 * commands checks it again afterwards. The flag word decides whether the object plays and which
 * tweens write into the motion. SetAnimeData has to come before PlayAt, which does nothing without
 * data.
 */
#include "Core/cGameObj.h"

#include <cstddef>
#include <new>

#include "Core/Assert.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObjMgr.h"

cGameObj::cGameObj() : cGameObj(nullptr) {}

cGameObj::cGameObj(cGameObjMgr* pool)
    : m_pOwner(nullptr), m_UserValue(0), m_pAnimeData(nullptr), m_pMgr(pool), m_nParent(-1), m_nParentBone(-1),
      m_nJawParent(-1), m_nActorCount(0), m_nModel(-1), m_pActors(nullptr), m_nBoneTweenCount(0),
      m_pBoneTweens(nullptr), m_nPartCount(0), m_pParts(nullptr), m_Flags(0), m_nAnimation(-1), m_nAnimLoop(0),
      m_nAnimLoopMax(0), m_fTime(0.0f), m_nSprite(-1), m_nBlend(1), m_nScreen(-1) {
    m_Motion.Reset();
    m_Offset.Reset();
    m_Color.Reset();
    m_PathTween.Reset();
}

cGameObj::~cGameObj() { Release(); }

// A null pool keeps the present one, which SetAnimeData relies on. The anime data and the user
// value are not touched here.
void cGameObj::Reset(cVant_Mgr* owner, cGameObjMgr* pool) {
    m_pOwner = owner;
    if (pool) m_pMgr = pool;
    ReleaseActors();
    m_Flags = 0;
    m_Motion.Reset();
    m_Offset.Reset();
    m_PathTween.Reset();
    for (cTween* t : {&m_RotX, &m_RotY, &m_RotZ, &m_Rot2X, &m_Rot2Y, &m_Rot2Z, &m_AnimTime, &m_MoveX, &m_MoveY,
                      &m_MoveZ, &m_OffsetX, &m_OffsetY, &m_OffsetZ, &m_Angle}) {
        t->Set(0, 0.0f, 0.0f, 0.0f);
    }
    m_nAnimation = -1;
    m_nAnimLoop = 0;
    m_nAnimLoopMax = 0;
    m_fTime = 0.0f;
    m_Pos.Clear();
    m_nSprite = -1;
    m_nBlend = 1;
    m_nScreen = -1;
    m_Color.Reset();
    // Scale rests at 1, not 0 like the tweens above, or a reset object would shrink to nothing.
    for (cTween* t : {&m_ScaleX, &m_ScaleY, &m_ScaleZ}) t->Set(0, 1.0f, 1.0f, 0.0f);
}

void cGameObj::SetAnimeData(cAnimeData* data) {
    VANT_ASSERT(data != nullptr, "orgがNULLです");
    m_pAnimeData = data;
    // The reset clears the play position, so the object stays still until Play is called again.
    Reset(m_pOwner, nullptr);
}

void cGameObj::Release() {
    ReleaseParts();
    ReleaseBoneTweens();
    ReleaseActors();
}

// ---- play ----

void cGameObj::PlayAt(ANIME_POS pos) {
    if (!m_pAnimeData) return;
    // The flags are set before frame 0 runs, so a stop command in that frame can still clear them.
    SetFlag(kFlagInUse | kFlagPlaying, true);
    m_Pos = pos;
    m_fTime = 0.0f;
    RunFrame(0);
}

void cGameObj::Stop() {
    // Clearing the position also ends a RunFrame loop in progress, since it no longer matches the
    // position the loop started from.
    m_Pos.Clear();
    SetFlag(kFlagInUse | kFlagPlaying, false);
    ReleaseParts();
}

bool cGameObj::IsShown() const {
    return m_pAnimeData && TestFlag(kFlagInUse) && TestFlag(kFlagPlaying) && m_Pos.IsValid();
}

bool cGameObj::IsSpriteShown() const {
    if (!IsShown() || m_nSprite < 0 || m_pAnimeData->GetSpriteCount() < 1) return false;
    m_pAnimeData->GetSprite(m_nSprite);  // a sprite beyond the table is fatal here
    return true;
}

void cGameObj::RunFrame(s32 frame) {
    if (!m_pAnimeData) return;
    const ANIME_POS start = m_Pos;
    const s32 count = m_pAnimeData->GetCommandCount(start);
    for (s32 k = 0; k < count; ++k) {
        const ANIME_CMD* cmd = m_pAnimeData->GetCommand(start, k);
        if (cmd->m_nFrame != frame) continue;
        ExecCommand(cmd);
        // A command that stopped the object or moved it to another pattern ends the old pattern
        // here; its remaining commands must not act on the new one.
        if (m_Pos != start) return;
    }
}

void cGameObj::NextPattern(f32 excess) {
    if (!m_pAnimeData) return;
    m_Pos = m_pAnimeData->GetNextPosition(m_Pos);
    if (m_Pos.IsValid()) {
        // The time beyond the end carries over: at 30.5 in a pattern of length 30 the next one
        // starts at 0.5 and runs frame 0.
        m_fTime = excess;
        RunFrame(s32(excess));
    } else {
        SetFlag(kFlagInUse | kFlagPlaying, false);
    }
}

void cGameObj::StepTweens(f32 dt) {
    m_Motion.Update(dt);
    for (cTween* t : {&m_MoveX, &m_MoveY, &m_MoveZ, &m_OffsetX, &m_OffsetY, &m_OffsetZ}) t->Update(dt);
    // Finished offsets are rewound before FollowTweens, which would otherwise see them done and
    // drop their axis flags.
    if (TestFlag(kFlagOffsetRepeat)) {
        for (cTween* t : {&m_OffsetX, &m_OffsetY, &m_OffsetZ}) {
            if (t->IsDone()) t->SetElapsed(0.0f);
        }
    }
    m_Angle.Update(dt);
    if (TestFlag(kFlagSpinRepeat)) {
        for (cTween* t : {&m_Angle, &m_RotX, &m_RotY, &m_RotZ}) {
            if (t->IsDone()) t->SetElapsed(0.0f);
        }
    }
    if (TestFlag(kFlagBoneTweens)) {
        for (s32 j = 0; j < m_nBoneTweenCount; ++j) m_pBoneTweens[j].Update(dt);
    }
    // Has to follow the motion's update, so that the tween's value overwrites what velocity and
    // fall have just done.
    FollowTweens();
    if (TestFlag(kFlagPath)) m_PathTween.Update(dt);
    for (cTween* t : {&m_RotX, &m_RotY, &m_RotZ, &m_Rot2X, &m_Rot2Y, &m_Rot2Z}) t->Update(dt);
    for (s32 i = 0; i < m_nPartCount; ++i) m_pParts[i].Update(dt);
    m_AnimTime.Update(dt);
    // The limit counts repeats, not runs: 0 plays once, 2 plays three times, and a negative limit
    // repeats without end.
    if (m_AnimTime.IsDone() && (m_nAnimLoopMax < 0 || m_nAnimLoop < m_nAnimLoopMax)) {
        ++m_nAnimLoop;
        m_AnimTime.SetElapsed(0.0f);
    }
    m_Color.Update(dt);
    for (cTween* t : {&m_ScaleX, &m_ScaleY, &m_ScaleZ}) t->Update(dt);
}

// A position tween overrides the velocity and the fall on its axis until it is done.
void cGameObj::FollowTweens() {
    struct Axis {
        u32 flag;
        cTween* tween;
        f32* value;
    };
    const Axis axes[] = {
        {kFlagMoveX, &m_MoveX, &m_Motion.m_Position.x},   {kFlagMoveY, &m_MoveY, &m_Motion.m_Position.y},
        {kFlagMoveZ, &m_MoveZ, &m_Motion.m_Position.z},   {kFlagOffsetX, &m_OffsetX, &m_Offset.m_Position.x},
        {kFlagOffsetY, &m_OffsetY, &m_Offset.m_Position.y}, {kFlagOffsetZ, &m_OffsetZ, &m_Offset.m_Position.z},
    };
    for (const Axis& a : axes) {
        if (!TestFlag(a.flag)) continue;
        *a.value = a.tween->GetValue();
        // The flag is dropped after the value is copied, so the axis ends on the tween's last
        // value.
        if (a.tween->IsDone()) SetFlag(a.flag, false);
    }
}

void cGameObj::Update(f32 dt) {
    if (m_pMgr) {
        // In a pool an object steps once until the flag is cleared. Setting it before the parent's
        // update also ends a loop of parents that point at each other.
        if (TestFlag(kFlagStepped)) return;
        SetFlag(kFlagStepped, true);
    }
    if (!m_pAnimeData || !TestFlag(kFlagPlaying) || !m_Pos.IsValid()) return;
    if (m_nParent >= 0 && m_pMgr) {
        cGameObj* parent = m_pMgr->GetObject(m_nParent);
        // The parent goes first, so the child works from the parent's new state whatever their
        // order in the pool.
        if (!parent->TestFlag(kFlagStepped)) parent->Update(dt);
    }
    if (!TestFlag(kFlagPlaying)) return;

    const f32 oldTime = m_fTime;
    m_fTime += dt;
    StepTweens(dt);

    // Commands run when the whole part of the time changes: 3.9 to 4.1 runs frame 4, 3.2 to 3.8
    // runs nothing. The time is capped at the length, so 31 in a pattern of 30 runs frame 30.
    if (s32(oldTime) != s32(m_fTime)) {
        const f32 length = m_pAnimeData->GetPatternLength(m_Pos);
        const f32 f = m_fTime < length ? m_fTime : length;
        RunFrame(s32(f));
    }
    // The commands may have stopped or moved the object, so the length is read again for the
    // present position.
    if (TestFlag(kFlagPlaying) && m_Pos.IsValid()) {
        const f32 length = m_pAnimeData->GetPatternLength(m_Pos);
        if (m_fTime >= length) NextPattern(m_fTime - length);
    }
}

// ---- placement ----

void cGameObj::SetPosition(f32 x, f32 y, f32 z) {
    // With a move flag left on, FollowTweens would pull the object back to its tween.
    SetFlag(kFlagMoveXYZ, false);
    m_Motion.SetPosition(x, y, z);
    m_MoveX.Start(0, x, 0.0f);
    m_MoveY.Start(0, y, 0.0f);
    m_MoveZ.Start(0, z, 0.0f);
}

void cGameObj::AddVelocity(const Engine::Math::Vector3D& v) {
    SetFlag(kFlagMoveXYZ, false);
    m_Motion.AddVelocity(v);
}

void cGameObj::MoveX(s32 type, f32 target, f32 duration) {
    SetFlag(kFlagMoveX, true);
    m_MoveX.Start(type, target, duration);
}
void cGameObj::MoveY(s32 type, f32 target, f32 duration) {
    SetFlag(kFlagMoveY, true);
    m_MoveY.Start(type, target, duration);
}
void cGameObj::MoveZ(s32 type, f32 target, f32 duration) {
    SetFlag(kFlagMoveZ, true);
    m_MoveZ.Start(type, target, duration);
}
void cGameObj::MoveTo(f32 x, f32 y, f32 z, f32 duration, s32 type) {
    MoveX(type, x, duration);
    MoveY(type, y, duration);
    MoveZ(type, z, duration);
}

void cGameObj::AttachToBone(s32 parent, s32 bone) {
    VANT_ASSERT(parent >= 0 && bone >= 0, "パラメーターが異常です");
    m_nParent = parent;
    m_nParentBone = bone;
    SetFlag(kFlagParentBone, true);
}

void cGameObj::SetMatrix(const Engine::Math::Matrix& m) {
    m_Matrix = m;
    SetFlag(kFlagOwnMatrix, true);
}

// ---- parts and bone tweens ----

cGameObjPart* cGameObj::GetPart(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nPartCount, "パラメーターが異常です");
    return &m_pParts[i];
}

void cGameObj::ReleaseParts() {
    delete[] m_pParts;
    m_pParts = nullptr;
    m_nPartCount = 0;
}

void cGameObj::CreateBoneTweens(s32 n) {
    VANT_ASSERT(m_pBoneTweens == nullptr, "既に実体があります");
    // The actor of screen 0 supplies the bone count that limits n, so actors must exist first.
    Engine::ISceneActor* actor = GetActor(0);
    VANT_ASSERT(actor != nullptr && n >= 0 && n <= actor->GetBoneCount(), "パラメーターが異常です");
    if (n == 0) return;
    m_pBoneTweens = new (std::nothrow) cTween3[size_t(n)];
    VANT_ASSERT(m_pBoneTweens != nullptr, "構築失敗");
    for (s32 j = 0; j < n; ++j) m_pBoneTweens[j].Reset();
    m_nBoneTweenCount = n;
}

cTween3* cGameObj::GetBoneTween(s32 i) {
    VANT_ASSERT(i >= 0 && i < m_nBoneTweenCount, "パラメーターが異常です");
    return &m_pBoneTweens[i];
}

void cGameObj::SetBoneTween(s32 i, const Engine::Math::Vector3D& target, f32 duration) {
    GetBoneTween(i)->StartLinear(target, duration);
    SetFlag(kFlagBoneTweens, true);
}

void cGameObj::ReleaseBoneTweens() {
    delete[] m_pBoneTweens;
    m_pBoneTweens = nullptr;
    m_nBoneTweenCount = 0;
    SetFlag(kFlagBoneTweens, false);
}
