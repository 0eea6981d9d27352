#pragma once
// A snow effect for races: flakes that fall around the camera and are scattered anew in front
// of it when they fall too low or drift too far, each shown by an actor that can turn to face
// the camera. The game manager holds the flakes (cSnow); a race session gives each an actor
// (cSnowFlake). Nothing in the game creates the snow, so races run without it.
#include "Engine/Engine.h"

class cGlobalAccess;

struct cSnowParticle {
    f32 m_fSize;                         // 0.1 .. 0.8: scales the fall and the actor
    Engine::Math::Vector3D m_vVelocity;  // the fall per update
    Engine::Math::Vector3D m_vPosition;
};

class cSnow {
public:
    // `count` flakes at (0, 0, 0) made from `model` (borrowed); allocation failure is fatal.
    cSnow(cGlobalAccess* access, s32 count, Engine::IModelData* model);
    ~cSnow();
    cSnow(const cSnow&) = delete;
    cSnow& operator=(const cSnow&) = delete;

    // Scatters every flake over the box in front of `centre` with a random size and fall.
    void Init(const Engine::Math::Vector3D& centre);
    // One fall step per flake; a flake 10 below the centre or 80 away from it is scattered
    // anew in front of the camera, whose heading angle (radians) is `heading`.x.
    void Update(const Engine::Math::Vector3D& centre, const Engine::Math::Vector3D& second,
                const Engine::Math::Vector3D& heading);

    cSnowParticle* Get(s32 index);
    s32 GetCount() const { return m_nCount; }
    Engine::IModelData* GetModel() const { return m_pModel; }
    cGlobalAccess* GetGlobalAccess() const { return m_pGlobalAccess; }

private:
    cGlobalAccess* m_pGlobalAccess;
    Engine::IModelData* m_pModel;
    s32 m_nCount;
    cSnowParticle* m_pFlakes;
};

// The actor of one flake in one view.
class cSnowFlake {
public:
    cSnowFlake() { Clear(); }

    void Clear();
    // The actor from the snow's flake model in `scene`; none is fatal.
    void Create(Engine::IWorldScene* scene, s32 index, cSnow* snow);
    // Places the actor at its flake, scaled by its size and, with `face`, turned toward `camera`.
    void Update(const Engine::Math::Vector3D& camera, const Engine::Math::Vector3D& second, bool face);
    void Draw();
    void Release();

    Engine::ISceneActor* GetActor() const { return m_pActor; }

private:
    s32 m_nIndex;
    cSnow* m_pSnow;
    Engine::ISceneActor* m_pActor;
};
