#pragma once
// The light trail one tail lamp drags behind its train: a jointed ribbon model whose joints
// follow the lamp's path over the last frames, scaled by the train's tail-lamp level, its own
// animation running faster the faster the tail car moves.
#include "Engine/Engine.h"
#include "Tween.h"

class cCarState;
class cScene3D;

class cLensFlear {
public:
    cLensFlear();
    ~cLensFlear() { Release(); }
    cLensFlear(const cLensFlear&) = delete;
    cLensFlear& operator=(const cLensFlear&) = delete;

    // A trail of `length` history entries behind bone `bone` of the tail car's body actor. A
    // length below 1 or a model with fewer than length + 1 bones is fatal.
    void Create(s32 length, Engine::ISceneActor* carActor, s32 bone, cScene3D* scene, Engine::IModelData* model,
                cCarState* carState);
    void Release();
    // Forgets the history: the next Update fills it with the lamp's pose of that frame.
    void Reset(Engine::Math::Vector3D unused);
    void Update(f32 dt, f32 level);
    // Renders the trail while its tail car runs.
    void Draw();

    Engine::ISceneActor* GetActor() const { return m_pActor; }
    s32 GetHistoryLength() const { return m_HistoryLen; }
    const cTween& GetAnimTween() const { return m_AnimTween; }

    Engine::ISceneActor* m_pActor;
    Engine::ISceneActor* m_pCarActor;
    s32 m_Bone;
    s32 m_HistoryLen;
    Engine::Math::Matrix* m_pMatrices;  // newest first
    Engine::Math::Vector3D* m_pAngles;
    cCarState* m_pCarState;
    cTween m_AnimTween;

private:
    bool m_bFilled;  // false until the first Update has put the lamp's pose into every entry
};
