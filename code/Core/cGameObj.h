#pragma once
// The animated object of the game: every menu item, title element, count-down signal, battle
// effect and battle actor is one. It binds to an anime data file and plays a pattern of it - a
// timeline of frames at which the pattern's commands run - and between commands moves by
// itself (velocity and fall, position, rotation, scale and colour tweens, key sequences of its
// parts, the time of its actors' engine animation). It shows itself as a 2D sprite, as one 3D
// actor per screen, or both.
#include <cstdint>

#include "Core/AnimeRecords.h"
#include "Core/cGameObjPart.h"
#include "Core/cMotion.h"
#include "Engine/Engine.h"
#include "Tween.h"

class cAnimeData;
class cGameObjMgr;
class cVant_Mgr;

// One actor slot of one screen; owns its actor.
class cActorHolder {
public:
    cActorHolder() = default;
    ~cActorHolder() { Release(); }
    cActorHolder(const cActorHolder&) = delete;
    cActorHolder& operator=(const cActorHolder&) = delete;

    Engine::ISceneActor* Get() const { return m_pActor; }
    void Set(Engine::ISceneActor* actor) { m_pActor = actor; }
    void Release() {
        if (m_pActor) m_pActor->Release();
        m_pActor = nullptr;
    }

private:
    Engine::ISceneActor* m_pActor = nullptr;
};

class cGameObj {
public:
    // The flag word.
    enum : u32 {
        kFlagInUse = 0x1,
        kFlagPlaying = 0x2,
        kFlagMoveX = 0x4,
        kFlagMoveY = 0x8,
        kFlagMoveZ = 0x10,
        kFlagOwnMatrix = 0x80,
        kFlagBillboard = 0x100,
        kFlagOffsetX = 0x200,
        kFlagOffsetY = 0x400,
        kFlagOffsetZ = 0x800,
        kFlagOffsetRepeat = 0x1000,
        kFlagSpinRepeat = 0x2000,
        kFlagFront = 0x4000,
        kFlagBoneTweens = 0x8000,
        kFlagMirror = 0x10000,
        kFlagSpriteEx = 0x20000,
        kFlagSpriteMirror = 0x40000,
        kFlagLocalMatrix = 0x80000,
        kFlagStepped = 0x200000,
        kFlagParentBone = 0x400000,
        kFlagPath = 0x800000,
        kFlagMoveXYZ = kFlagMoveX | kFlagMoveY | kFlagMoveZ,
    };

    cGameObj();
    explicit cGameObj(cGameObjMgr* pool);
    ~cGameObj();
    cGameObj(const cGameObj&) = delete;
    cGameObj& operator=(const cGameObj&) = delete;

    // ---- life ----
    void Reset(cVant_Mgr* owner, cGameObjMgr* pool);
    void SetAnimeData(cAnimeData* data);
    cAnimeData* GetAnimeData() const { return m_pAnimeData; }
    void Release();
    // Pointer-sized: the battle stores its battle manager here.
    void SetUserValue(std::uintptr_t value) { m_UserValue = value; }
    std::uintptr_t GetUserValue() const { return m_UserValue; }
    void SetOwner(cVant_Mgr* owner) { m_pOwner = owner; }
    cVant_Mgr* GetOwner() const { return m_pOwner; }

    // ---- play ----
    void Play(s16 anime, s16 pattern) { PlayAt(ANIME_POS(anime, pattern)); }
    void PlayAt(ANIME_POS pos);
    void Stop();
    bool IsAnime(s16 anime, s16 pattern) const { return m_Pos == ANIME_POS(anime, pattern); }
    ANIME_POS GetPos() const { return m_Pos; }
    f32 GetTime() const { return m_fTime; }
    bool IsInUse() const { return TestFlag(kFlagInUse); }
    bool TestFlag(u32 bits) const { return (m_Flags & bits) != 0; }
    void SetFlag(u32 bits, bool on) { m_Flags = on ? (m_Flags | bits) : (m_Flags & ~bits); }
    u32 GetFlags() const { return m_Flags; }
    bool IsShown() const;
    bool IsSpriteShown() const;
    void Update(f32 dt);
    void NextPattern(f32 excess);
    void RunFrame(s32 frame);
    void ExecCommand(const ANIME_CMD* command);

    // ---- placement ----
    void SetPosition(f32 x, f32 y, f32 z);
    void AddVelocity(const Engine::Math::Vector3D& v);
    void MoveX(s32 type, f32 target, f32 duration);
    void MoveY(s32 type, f32 target, f32 duration);
    void MoveZ(s32 type, f32 target, f32 duration);
    void MoveTo(f32 x, f32 y, f32 z, f32 duration, s32 type);
    void RotateTo2X(f32 target, f32 duration, s32 type) { m_Rot2X.Start(type, target, duration); }
    void RotateTo2Y(f32 target, f32 duration, s32 type) { m_Rot2Y.Start(type, target, duration); }
    void RotateTo2Z(f32 target, f32 duration, s32 type) { m_Rot2Z.Start(type, target, duration); }
    void SetPosition2D(f32 x, f32 y) { m_Motion.SetPosition(x, y, 0.0f); }
    void SetOffset2D(f32 x, f32 y) { m_Offset.SetPosition(x, y, 0.0f); }
    cMotion* GetMotion() { return &m_Motion; }
    void SetParent(s32 index) { m_nParent = index; }
    void AttachToBone(s32 parent, s32 bone);
    void SetJawParent(s32 index) { m_nJawParent = index; }
    void SetMatrix(const Engine::Math::Matrix& m);
    void SetLocalMatrix(const Engine::Math::Matrix& m) { m_LocalMatrix = m; }
    void SetScreen(s8 screen) { m_nScreen = screen; }

    // ---- actors and drawing ----
    void CreateActorArray(s32 n);
    void ReleaseActors();
    void SetModel(s32 model);
    void CreateActors(Engine::IModelData* model);
    Engine::ISceneActor* GetActor(s32 screen) const;
    bool IsActorEmpty(s32 screen) const;
    s32 GetActorCount() const { return m_nActorCount; }
    void UpdateActors();
    void Draw3D(Engine::IRenderer* renderer, s32 screen);
    void Draw2D(Engine::IRenderer* renderer);

    // ---- parts and bone tweens ----
    cGameObjPart* GetPart(s32 i);
    s32 GetPartCount() const { return m_nPartCount; }
    void ReleaseParts();
    void CreateBoneTweens(s32 n);
    cTween3* GetBoneTween(s32 i);
    void SetBoneTween(s32 i, const Engine::Math::Vector3D& target, f32 duration);
    void ReleaseBoneTweens();

    // The object's state, read by the commands, the drawing and the tests.
    cVant_Mgr* m_pOwner;
    std::uintptr_t m_UserValue;
    cAnimeData* m_pAnimeData;
    cGameObjMgr* m_pMgr;
    s32 m_nParent;
    s32 m_nParentBone;
    Engine::Math::Matrix m_LocalMatrix;
    s32 m_nJawParent;
    Engine::Math::Matrix m_JawMatrix;
    cTween3 m_PathTween;
    s32 m_nActorCount;
    s32 m_nModel;
    cActorHolder* m_pActors;
    s32 m_nBoneTweenCount;
    cTween3* m_pBoneTweens;
    s32 m_nPartCount;
    cGameObjPart* m_pParts;
    u32 m_Flags;
    cMotion m_Motion;
    cMotion m_Offset;
    cTween m_RotX, m_RotY, m_RotZ;
    cTween m_Rot2X, m_Rot2Y, m_Rot2Z;
    s32 m_nAnimation;
    cTween m_AnimTime;
    s32 m_nAnimLoop;
    s32 m_nAnimLoopMax;
    Engine::Math::Matrix m_Matrix;
    f32 m_fTime;
    ANIME_POS m_Pos;
    s32 m_nSprite;
    s32 m_nBlend;
    s8 m_nScreen;
    cTween m_MoveX, m_MoveY, m_MoveZ;
    cTween m_OffsetX, m_OffsetY, m_OffsetZ;
    cColorTween m_Color;
    cTween m_Angle;
    cTween m_ScaleX, m_ScaleY, m_ScaleZ;
    // Which spawn took the object last (the pool counts them): an index kept by whoever spawned
    // it names the same object only while this is unchanged.
    u32 m_nSpawnSerial = 0;

private:
    void StepTweens(f32 dt);
    void FollowTweens();
    void PoseActor(Engine::ISceneActor* actor, s32 screen);
    void PlaceActor(Engine::ISceneActor* actor);
    void PoseBoneTweens(Engine::ISceneActor* actor);
    void PoseParts(Engine::ISceneActor* actor);

    // The command handlers, one per opcode group.
    friend struct cGameObjCommands;
};
