#pragma once
// The pool of anime objects the game manager owns for the whole run: a fixed array of objects
// and a few anime data slots. A scene re-creates it when it starts, loads its anime files into
// the slots and spawns objects from them; the pool steps and rebuilds every object once per
// frame and draws the 3D actors of one screen and the sprites of all objects.
#include <cstdint>

#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"

class CResourceManager;
class cVant_Mgr;

class cGameObjMgr {
public:
    cGameObjMgr();
    ~cGameObjMgr();
    cGameObjMgr(const cGameObjMgr&) = delete;
    cGameObjMgr& operator=(const cGameObjMgr&) = delete;

    void Create(cVant_Mgr* owner, s32 objects, s32 slots);
    void CreateAnimeData(s32 n);
    void CreateObjects(s32 n);
    void Release();
    void ReleaseObjects();
    void ReleaseAnimeData();
    void ResetObjects();
    void SetUserValue(std::uintptr_t value);
    void LoadAnimeData(s32 slot, Engine::IFileAccess* fileAccess, const char* folder, const char* file,
                       CResourceManager* loader, const char* imageFolder, const char* modelFolder,
                       const char* soundFolder);
    cAnimeData* GetAnimeData(s32 slot);

    // ---- spawning: each returns the index of the object it took ----
    s32 FindFree();
    s32 Spawn(s32 slot, s16 anime, s16 pattern, const Engine::Math::Vector3D& position);
    s32 SpawnOnScreen(s8 screen, s32 slot, s16 anime, s16 pattern, const Engine::Math::Vector3D& position);
    s32 SpawnData(cAnimeData* data, s16 anime, s16 pattern, const Engine::Math::Vector3D& position);
    s32 SpawnPacked(s32 slot, u32 animeAndPattern, const Engine::Math::Vector3D& position);

    // ---- access by index ----
    cGameObj* GetObject(s32 i);
    void PlayObject(s32 i, s16 anime, s16 pattern);
    void SetPosition(s32 i, const Engine::Math::Vector3D& position);
    void AddVelocity(s32 i, const Engine::Math::Vector3D& velocity);
    void MoveTo(s32 i, const Engine::Math::Vector3D& target, f32 duration, s32 type);
    void TweenX2(s32 i, f32 target, f32 duration, s32 type);
    void TweenY2(s32 i, f32 target, f32 duration, s32 type);
    void TweenZ2(s32 i, f32 target, f32 duration, s32 type);
    void Stop(s32 i);
    void SetMatrix(s32 i, const Engine::Math::Matrix& m);
    void CreateActor(s32 i, Engine::IModelData* model);
    void CreateBoneTweens(s32 i, s32 n);
    void SetBoneTween(s32 i, s32 j, const Engine::Math::Vector3D& target, f32 duration);
    void SetParent(s32 i, s32 parent);
    void AttachToBone(s32 i, s32 parent, s32 bone);
    void SetLocalMatrix(s32 i, const Engine::Math::Matrix& m);
    s32 CountUsed() const;
    // Which spawn took object i last; an object still in use with the serial its spawner kept
    // is still the one it spawned.
    u32 GetSpawnSerial(s32 i);
    bool IsSpawnAlive(s32 i, u32 serial);
    s32 GetObjectCount() const { return m_nObjectCount; }

    // ---- per frame ----
    void Update(f32 dt);
    void Draw3DFront(Engine::IRenderer* renderer, s32 screen);
    void Draw3DBack(Engine::IRenderer* renderer, s32 screen);
    void Draw2D(Engine::IRenderer* renderer);

private:
    cGameObj* Indexed(s32 i);
    s32 SpawnWith(s32 i, cAnimeData* data, s8 screen, s16 anime, s16 pattern, const Engine::Math::Vector3D& position);

    cVant_Mgr* m_pOwner;
    std::uintptr_t m_UserValue;
    s32 m_nAnimeDataCount;
    cAnimeData* m_pAnimeData;
    s32 m_nObjectCount;
    cGameObj* m_pObjects;
    u32 m_nSpawnCount;
};
