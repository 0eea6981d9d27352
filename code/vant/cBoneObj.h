#pragma once
// A bendable rail section: one actor of a course model whose joint chain ("J00" and the joints
// after it) is bent to follow its rail. The model is built straight; the rail's start rotation
// turns the first joint and its bend is shared out over the joints after it. The pose is
// computed once per set-up and captured; every later frame copies the captured bone matrices
// back. Pieces hang on the section's bones: the overhead wires between the line bones of each
// lane, the gantries between joints, and one companion (a wall) that follows the joints.
// The rail-section pool keeps 128 of these per view; the race session keeps one more, the
// calculation rail, to measure where rails end and where their points lie.
#include "Engine/Engine.h"
#include "vant/MapData.h"

class cScene3D;

// One piece hung on a section: a plain piece standing at one point and looking at another, or
// a jointed piece bent along the section.
class cBoneSubActor {
public:
    enum : u8 {
        kFlagLevel = 0x1,     // the to-point takes the from-point's height
        kFlagJointed = 0x2,   // bent along the section by its own joints
        kFlagCaptured = 0x4,  // its joint matrices are captured
    };

    cBoneSubActor() { Clear(); }
    ~cBoneSubActor() { Release(); }
    cBoneSubActor(const cBoneSubActor&) = delete;
    cBoneSubActor& operator=(const cBoneSubActor&) = delete;

    // A fresh record: no model, no actor, points at the origin, no joints.
    void Clear();
    // Releases the actor and frees the joint matrices.
    void Release();
    // 0 changes nothing; a count above the one allocated allocates anew.
    void SetJointCount(u8 joints);

    Engine::IModelData* m_pModel;
    Engine::ISceneActor* m_pActor;
    Engine::Math::Vector3D m_vFrom;
    Engine::Math::Vector3D m_vTo;
    u8 m_nFlags;
    s32 m_nFirstJoint;
    u8 m_nJointCount;
    Engine::Math::Matrix* m_pJointMatrices;
};

class cBoneObj {
public:
    enum : s32 {
        kCapturedBones = 33,   // bones 0 .. 32 can be captured
        kSubActorLimit = 99,   // pieces per section
        kDecorMax = 16,
        kPieceJointMax = 8,
        kLineBoneLimit = 32,   // line bones are looked for up to "L031"
    };

    cBoneObj();
    ~cBoneObj();
    cBoneObj(const cBoneObj&) = delete;
    cBoneObj& operator=(const cBoneObj&) = delete;

    // Shows a section: the actor of `model` (kept from the last set-up when the model is the
    // same) at `start`, bent by `rotation` and `bend` (degrees) and scaled along z on its first
    // joint, with room for `lineSets` × spans pieces and a companion. "J00" must be bone
    // `expectedFirstJoint`. The pool passes its rail record (which switches the model's hidden
    // mesh) and the decoration bones' matrices to fill; the calculation rail passes neither.
    void Setup(s32 railIndex, cRailData* rail, cMapModelData* modelRecord, cScene3D* view, Engine::IModelData* model,
               Engine::Math::Matrix start, Engine::Math::Vector3D rotation, Engine::Math::Vector3D bend,
               f32 lengthScale, u8 lineSets, u8 hasCompanion, s32 expectedFirstJoint, s32 jointCount,
               s32 tailBones, s32 decorCount, Engine::Math::Matrix* decorMatrices);
    // Shows nothing any more; the actor and the pieces stay for the next set-up.
    void SetFree() { m_bFree = true; }
    bool IsFree() const { return m_bFree; }
    s32 GetRailIndex() const { return m_nRailIndex; }
    cRailData* GetRail() const { return m_pRail; }
    Engine::ISceneActor* GetActor() const { return m_pActor; }
    s32 GetSpanCount() const { return m_nSpanCount; }
    // The distance from the first joint to the joint before the end, as posed.
    f32 GetLength() const { return m_fChainLength; }
    s32 GetFirstJoint() const { return m_nFirstJoint; }
    s32 GetJointCount() const { return m_nJointCount; }
    s32 GetCompanionIndex() const { return m_nCompanionIndex; }
    s32 GetSubActorCount() const { return m_nSubActorCount; }
    s32 GetSubActorCapacity() const { return m_nSubActorCapacity; }
    bool IsCaptured() const { return (m_nState & kStateCaptured) != 0; }
    // The record of piece i (range-checked as GetSubActor).
    const cBoneSubActor* GetSubActorRecord(s32 i) const;

    void ReleaseActor();
    void ReleaseSubActors();
    void DeleteSubActors();

    // ---- pieces ----
    // n fresh piece records (over 99 is fatal); the old ones are released first.
    void CreateSubActors(u8 n);
    void SetSubActorModel(s32 i, cScene3D* view, Engine::IModelData* model);
    // Piece i stands at bone a and looks at bone b of the section (level with kFlagLevel).
    void SetSubActorBones(s32 i, const char* boneA, const char* boneB, u8 flags);
    // The companion piece: a plain level piece to the end joint, or with `joints` a piece bent
    // along the section by its own joints from "J00" on.
    void SetupCompanion(cScene3D* view, Engine::IModelData* model, u8 joints);
    Engine::ISceneActor* GetSubActor(s32 i);

    // ---- per frame and queries ----
    // Poses the actor (the bend the first time, the captured matrices after) and its pieces.
    void UpdateBones();
    // The section actor in pass 0; its pieces in pass 3.
    void Render(cScene3D* view);
    void RenderSubActors(cScene3D* view);
    // World matrix of a named bone; a missing bone is fatal.
    void GetBoneMatrix(const char* name, Engine::Math::Matrix* out);
    // Poses the section first; false for a missing bone.
    bool FindBoneMatrix(const char* name, Engine::Math::Matrix* out);
    bool FindSubActorBoneMatrix(s32 i, const char* name, Engine::Math::Matrix* out);
    // The joint segments against a box; at the first hit the rail and the joint.
    bool HitTestBox(Engine::Collision::CBox box, s32* outRail, s32* outJoint);
    // The line-point segments of every lane of the rail against an actor.
    bool HitTestLines(Engine::ISceneActor* actor, Engine::cHitRecord* out);

    // ---- kept in the class, not used by the game ----
    Engine::Math::Vector3D GetBendCorrection(Engine::Math::Vector3D v);
    void GetChordAngles(Engine::Math::Vector3D* outEnd, Engine::Math::Vector3D* outAngles);
    void GetJointPosition(s32 k, Engine::Math::Vector3D* out);
    void FacePoint(Engine::Math::Vector3D target);
    void RenderIfNear(cScene3D* view, Engine::Math::Vector3D eye);
    bool HitTestNothing() const { return false; }

private:
    enum : u8 { kStateCaptured = 0x1 };

    void CaptureJoints();
    void PoseSubActor(s32 i);
    cBoneSubActor* RequireSubActor(s32 i);
    void ApplyHiddenMesh(const cRailData* rail, const cMapModelData* record);
    void PoseUncaptured();
    void PoseCaptured();
    void MeasureChain();

    s32 m_nFirstJoint;
    s32 m_nJointCount;
    s32 m_nTailBones;
    f32 m_fChainLength;
    f32 m_fLengthScale;
    Engine::IModelData* m_pModel;
    Engine::ISceneActor* m_pActor;
    u8 m_nSubActorCapacity;
    u8 m_nSubActorCount;
    cBoneSubActor* m_pSubActors;
    s32 m_nSpanCount;
    s32 m_nCompanionIndex;
    bool m_bFree;
    u8 m_nState;
    Engine::Math::Matrix m_mtxJoints[kCapturedBones];
    Engine::Math::Vector3D m_vPosition;
    Engine::Math::Matrix m_mtxBase;
    Engine::Math::Vector3D m_vRotation;
    Engine::Math::Vector3D m_vBend;
    s32 m_nRailIndex;
    cRailData* m_pRail;
};

// Degrees to engine angle units (65536 a turn), computed in floating point and truncated.
s32 DegreesToEngineAngle(f32 degrees);
