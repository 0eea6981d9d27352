#pragma once
// Models, world scenes with their camera, and the actors placed in them.
#include "Engine/Collision.h"
#include "Engine/IEngineObject.h"
#include "Engine/Math.h"
#include "Engine/ValueTypes.h"

namespace Engine {

class ITexture;

// A loaded model, shared by every actor made from it.
class IModelData : public IEngineObject {};

// Result of a segment test against an actor's posed geometry.
struct cHitRecord {
    s32 m_nValue;
    Math::Vector3D m_Point;
    Math::Vector3D m_Normal;
    Math::Vector3D m_Vertex[3];
    Math::Vector3D m_VertexNormal[3];
    cArgbColor m_Color[3];
};

// The contact found by the last HitTestActor: collision part number and point.
struct cContact {
    s32 m_nPart;
    Math::Vector3D m_Point;
};

class ISceneCamera : public IEngineObject {
public:
    // Near and far clip, field of view in angle units (0x2000 = 1/8 turn), target size.
    virtual void SetProjection(f32 nearClip, f32 farClip, s32 fov, f32 width, f32 height) = 0;
    virtual void LookAt(const Math::Vector3D& eye, const Math::Vector3D& target, s32 roll) = 0;
    virtual void Update() = 0;
};

// An instance of a model in a world scene. Not an engine object: it has its own Release.
class ISceneActor {
public:
    virtual void Release() = 0;

    // Starts the transform anew and returns every bone local to its rest pose.
    virtual void ResetTransform() = 0;
    // Applies the transform and bone edits; world and bone world matrices are valid afterwards.
    virtual void UpdateTransform() = 0;
    // The transform calls below compose in the order they are called, on a frame F (orientation
    // and position) with a scale S applied to the model first (world = S × F, row vectors):
    // SetTranslation/SetTranslationXYZ set F's position; SetTranslation2/SetTranslation2XYZ move
    // along the actor's own axes; Rotate1..3 turn about the world's X, Y, Z axes through the
    // actor's position; Rotate4..6 turn about the actor's own X, Y, Z axes; ApplyMatrix(M) makes
    // F = M × F; LookAt replaces F; SetScale sets S. So SetTranslation(p), Rotate4(x), Rotate2(y), Rotate6(z) places a car at
    // RotZ(z) × RotX(x) × RotY(y) × T(p): banked and pitched about its own axes, then turned.
    virtual void SetTranslation(const Math::Vector3D& pos) = 0;
    virtual void SetTranslation2(const Math::Vector3D& offset) = 0;
    virtual void SetTranslation2XYZ(f32 x, f32 y, f32 z) = 0;
    virtual void SetTranslationXYZ(f32 x, f32 y, f32 z) = 0;
    virtual void SetScale(f32 x, f32 y, f32 z) = 0;
    virtual void Rotate1(s32 angle) = 0;  // about X, first triple
    virtual void Rotate2(s32 angle) = 0;  // about Y, first triple
    virtual void Rotate3(s32 angle) = 0;  // about Z, first triple
    virtual void Rotate4(s32 angle) = 0;  // about X, second triple
    virtual void Rotate5(s32 angle) = 0;  // about Y, second triple
    virtual void Rotate6(s32 angle) = 0;  // about Z, second triple
    virtual void ApplyMatrix(const Math::Matrix& m) = 0;
    virtual void LookAt(const Math::Vector3D& from, const Math::Vector3D& to, const Math::Vector3D& up) = 0;

    // Animation -1 (or any missing one) means none. Times and lengths are in frames, 60 to a
    // second of the model file; past the last key the last pose holds.
    virtual void SetAnimation(s32 anim, f32 time) = 0;
    virtual s32 GetAnimationCount() = 0;
    virtual f32 GetAnimationLength(s32 anim) = 0;
    virtual s32 GetMeshCount() = 0;
    virtual void SetMeshVisible(s32 mesh, bool visible) = 0;

    // Bone index by name (stable per model), negative when missing.
    virtual s32 FindBone(const char* name) = 0;
    virtual s32 GetBoneCount() = 0;
    virtual Math::Matrix& GetBoneLocalMatrix(s32 bone) = 0;
    virtual Math::Matrix GetBoneWorldMatrix(s32 bone) = 0;
    virtual Math::Matrix GetWorldMatrix() = 0;
    virtual Math::Vector3D GetPosition() = 0;
    virtual Math::Vector3D GetUpVector() = 0;
    virtual s32 GetRotationX() = 0;
    virtual s32 GetRotationY() = 0;
    virtual s32 GetRotationZ() = 0;

    // Registers the actor in the scene's current pass.
    virtual void Render() = 0;
    virtual void SetActorOptionA(s32 value) = 0;
    virtual void SetActorOptionB(s32 a, s32 b, const Math::Vector2D& v) = 0;
    virtual void SetCreateOption(s32 value) = 0;
    virtual void InitAfterCreate() = 0;

    // Hit tests use the posed geometry of the last UpdateTransform: the model's collision parts
    // when it has any, else its meshes. The hit record (may be null) gets the hit nearest the
    // segment's start; m_nValue is the collision part hit, or the mesh index.
    virtual bool HitTestSegment(const Collision::CLine3D& segment, cHitRecord* hit) = 0;
    virtual bool HitTestLine(const Collision::CLine3D& line, cHitRecord* hit) = 0;
    virtual bool HitTestBox(const Collision::CBox& box) = 0;
    // Whether this actor's hit geometry touches the other's. GetContact then gives the part of
    // this actor that touches (the lowest positive part number; 0 for part 0 or plain meshes) and
    // a point where the surfaces meet; after a miss, part 0.
    virtual bool HitTestActor(ISceneActor* other) = 0;
    virtual cContact GetContact() = 0;
    virtual void UpdateStateA() = 0;

protected:
    virtual ~ISceneActor() = default;
};

// The 3D scene of one screen, rendered into its render target.
class IWorldScene : public IEngineObject {
public:
    virtual void Init(ITexture* target, s32 width, s32 height, s32 flags) = 0;
    virtual void SetDefaultState1(s32 a) = 0;
    virtual void SetDefaultState2(s32 a, f32 b) = 0;
    virtual void SetDefaultState3(s32 a, s32 b, s32 c, s32 d) = 0;
    virtual void SetDefaultState4(s32 a) = 0;
    virtual void SetDefaultState5(s32 a) = 0;
    virtual void SetDefaultState6(s32 a, s32 b) = 0;
    virtual void SetDefaultState7(s32 a, s32 b) = 0;
    virtual void ApplyDefaults() = 0;
    // A new reference to the scene's camera; the caller releases it.
    virtual ISceneCamera* GetCamera() = 0;
    // Starts the frame: clears the frame's point lights.
    virtual void Prepare() = 0;
    virtual void SetFog(const Math::Vector3D& color, f32 nearDist, f32 farDist) = 0;
    // Clears the scene without releasing it; its actors stay valid.
    virtual void Reset() = 0;
    virtual ISceneActor* CreateActor(IModelData* model) = 0;
    virtual void BeginRegister(s32 flags) = 0;
    virtual void EndRegister() = 0;
    virtual void SelectPass(s32 a, s32 pass, f32 value) = 0;
    virtual void SetPassToggleA(s32 on) = 0;
    virtual void SetPassToggleB(s32 on) = 0;
    virtual void Draw(s32 flags) = 0;
    virtual void SetClearColor(cArgbColor color, s32 flags) = 0;
    virtual void AddPointLight(const Math::Vector3D& pos, const Math::Vector3D& color, f32 range) = 0;
    virtual void SetDirectionalLight(const Math::Vector3D& dir, const Math::Vector3D& ambient) = 0;
    virtual void SetLightColors(const Math::Vector3D& c1, const Math::Vector3D& c2) = 0;
    virtual void SetLightView(const Math::Vector3D& eye, const Math::Vector3D& target, s32 a, f32 b, f32 c, f32 d,
                              f32 e, f32 f) = 0;
    virtual void SetFactors(f32 a, f32 b) = 0;
    // The point's position on the scene's target.
    virtual Math::Vector2D ProjectToScreen(const Math::Vector3D& point) = 0;
};

}  // namespace Engine
