/*
 * Keeps what the tested code does to the engine in public members, which a test reads afterwards;
 * nothing is drawn or played. A test passes in the scene, the tested code creates its actors
 * through it, and the test finds the same actors in the scene's list. Queries return fixed values
 * or values the test sets beforehand. The scene owns its actors until it is destroyed, so it must
 * outlive everything that still uses one.
 */
#pragma once
// Engine stand-ins for the anime object tests: an actor that records its transform calls, a
// scene that makes such actors, a renderer that records sprites and a sound that records plays.
#include <map>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "support/NullRenderer.h"

// Calls whose order matters go into calls as short tags; other setters only overwrite a member, so
// just their last value can be checked. The rotations and the XYZ translations leave no tag.
class FakeActor : public Engine::ISceneActor {
public:
    // Only sets a flag, so a test can still read the actor after its release; the scene deletes it
    // later.
    void Release() override { released = true; }
    void ResetTransform() override { Log("Reset"); }
    void UpdateTransform() override { Log("Update"); }
    void SetTranslation(const Engine::Math::Vector3D& p) override { translation = p; Log("T"); }
    void SetTranslation2(const Engine::Math::Vector3D& p) override { translation2 = p; Log("T2"); }
    void SetTranslation2XYZ(f32, f32, f32) override {}
    void SetTranslationXYZ(f32, f32, f32) override {}
    // The tag shows that a scale was set and when, but the factors are dropped.
    void SetScale(f32, f32, f32) override { Log("S"); }
    // Rotate1 to Rotate6 store their angle in rot[0] to rot[5]. A second call replaces the first
    // and does not add to it.
    void Rotate1(s32 a) override { rot[0] = a; }
    void Rotate2(s32 a) override { rot[1] = a; }
    void Rotate3(s32 a) override { rot[2] = a; }
    void Rotate4(s32 a) override { rot[3] = a; }
    void Rotate5(s32 a) override { rot[4] = a; }
    void Rotate6(s32 a) override { rot[5] = a; }
    void ApplyMatrix(const Engine::Math::Matrix& m) override { applied = m; Log("M"); }
    void LookAt(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&, const Engine::Math::Vector3D&) override {
        Log("LookAt");
    }
    void SetAnimation(s32 anim, f32 time) override { animation = anim; animTime = time; }
    s32 GetAnimationCount() override { return 2; }
    f32 GetAnimationLength(s32) override { return 30.0f; }
    s32 GetMeshCount() override { return 3; }
    // Only meshes that were switched get an entry, so a missing key means the mesh was never
    // touched.
    void SetMeshVisible(s32 mesh, bool visible) override { meshVisible[mesh] = visible; }
    // An unknown name gives -1, which lets a test take the path for a model without that bone.
    s32 FindBone(const char* name) override {
        const auto it = bones.find(name);
        return it == bones.end() ? -1 : it->second;
    }
    s32 GetBoneCount() override { return 4; }
    // Returns a reference into boneLocal, so what the caller writes to the matrix can be read
    // there. Valid bones are 0 to 3, matching GetBoneCount.
    Engine::Math::Matrix& GetBoneLocalMatrix(s32 bone) override { return boneLocal[bone]; }
    Engine::Math::Matrix GetBoneWorldMatrix(s32 bone) override {
        // The place depends on the index alone: bone 2 is at (2, 10, 0), whatever the actor's
        // translation or local matrices are.
        return Engine::Math::Matrix::GetTranslation(f32(bone), 10.0f, 0.0f);
    }
    Engine::Math::Matrix GetWorldMatrix() override { return {}; }
    // Gives back the last SetTranslation; translation2 is not added.
    Engine::Math::Vector3D GetPosition() override { return translation; }
    Engine::Math::Vector3D GetUpVector() override { return {0, 1, 0}; }
    s32 GetRotationX() override { return 0; }
    s32 GetRotationY() override { return 0; }
    s32 GetRotationZ() override { return 0; }
    void Render() override { ++renders; }
    void SetActorOptionA(s32) override {}
    void SetActorOptionB(s32, s32, const Engine::Math::Vector2D&) override {}
    void SetCreateOption(s32) override {}
    void InitAfterCreate() override {}
    bool HitTestSegment(const Engine::Collision::CLine3D&, Engine::cHitRecord*) override { return false; }
    bool HitTestLine(const Engine::Collision::CLine3D&, Engine::cHitRecord*) override { return false; }
    // The test sets hitBox to choose the answer, which is the same for every box.
    bool HitTestBox(const Engine::Collision::CBox&) override { return hitBox; }
    bool HitTestActor(Engine::ISceneActor*) override { return false; }
    Engine::cContact GetContact() override { return {}; }
    void UpdateStateA() override {}
    ~FakeActor() override = default;

    void Log(const char* s) { calls.push_back(s); }

    std::vector<std::string> calls;
    Engine::Math::Vector3D translation, translation2;
    s32 rot[6] = {};
    Engine::Math::Matrix applied;
    Engine::Math::Matrix boneLocal[4];
    // Both indexes must stay below the bone count of 4, since they are used to index boneLocal.
    std::map<std::string, s32> bones{{"Bone01", 2}, {"U_AGO_0", 3}};
    std::map<s32, bool> meshVisible;
    // The starting values -2 and -1.0f differ from animation 0 at time 0, so a test can tell that
    // SetAnimation was not called.
    s32 animation = -2;
    f32 animTime = -1.0f;
    s32 renders = 0;
    bool hitBox = false;
    bool released = false;
};

// Makes recording actors and keeps them (the objects release them; the scene frees them).
class FakeScene : public Engine::IWorldScene {
public:
    ~FakeScene() override {
        for (FakeActor* a : actors) delete a;
    }
    // There is no reference count: the scene lives as long as its C++ object, whatever is
    // released.
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    Engine::ISceneActor* CreateActor(Engine::IModelData*) override {
        // Each call makes a new actor, even for the same model, and the model itself is ignored.
        actors.push_back(new FakeActor);
        return actors.back();
    }
    void Init(Engine::ITexture*, s32, s32, s32) override {}
    void SetDefaultState1(s32) override {}
    void SetDefaultState2(s32, f32) override {}
    void SetDefaultState3(s32, s32, s32, s32) override {}
    void SetDefaultState4(s32) override {}
    void SetDefaultState5(s32) override {}
    void SetDefaultState6(s32, s32) override {}
    void SetDefaultState7(s32, s32) override {}
    void ApplyDefaults() override {}
    Engine::ISceneCamera* GetCamera() override { return nullptr; }
    void Prepare() override {}
    void SetFog(const Engine::Math::Vector3D&, f32, f32) override {}
    void Reset() override {}
    void BeginRegister(s32) override {}
    void EndRegister() override {}
    void SelectPass(s32, s32, f32) override {}
    void SetPassToggleA(s32) override {}
    void SetPassToggleB(s32) override {}
    void Draw(s32) override {}
    void SetClearColor(cArgbColor, s32) override {}
    void AddPointLight(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&, f32) override {}
    void SetDirectionalLight(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&) override {}
    void SetLightColors(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&) override {}
    void SetLightView(const Engine::Math::Vector3D&, const Engine::Math::Vector3D&, s32, f32, f32, f32, f32,
                      f32) override {}
    void SetFactors(f32, f32) override {}
    Engine::Math::Vector2D ProjectToScreen(const Engine::Math::Vector3D&) override { return {}; }

    // In order of creation, so actors[0] is the first one the tested code asked for.
    std::vector<FakeActor*> actors;
};

// Stores the blend mode with each sprite, because the mode is renderer state set by an earlier
// call and may have changed by the time the test looks.
class SpriteRenderer : public NullRenderer {
public:
    struct Sprite {
        Engine::Rect2D<f32> dst;
        cArgbColor color;
        s32 angle;
        // True when the sprite came through DrawSpriteEx, false for DrawSprite.
        bool ex;
        s32 blend;
    };
    void SetBlendMode(s32 mode) override { blend = mode; }
    void DrawSprite(const Engine::Rect2D<f32>& d, cArgbColor c, const Engine::Rect2D<f32>&, Engine::ITexture*, s32 a,
                    cPointF) override {
        // The source rectangle, texture and last point are not kept. Setting mode 3, drawing,
        // setting mode 0 and drawing again leaves sprites with blend 3 and 0.
        sprites.push_back({d, c, a, false, blend});
    }
    void DrawSpriteEx(const Engine::Rect2D<f32>& d, cArgbColor c, const Engine::Rect2D<f32>&, Engine::ITexture*,
                      s32 a, cPointF) override {
        sprites.push_back({d, c, a, true, blend});
    }

    std::vector<Sprite> sprites;
    // Stays -1 until a mode is set, which marks sprites drawn before any SetBlendMode.
    s32 blend = -1;
};

class RecordingSound : public Engine::ISoundEffect {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    void Play(s32 channel, u8) override {
        events.push_back("play" + std::to_string(channel));
        // No time passes here, so a channel counts as playing until Stop is called on it.
        playing[channel] = true;
    }
    void Stop(s32 channel) override {
        // Logged even when the channel was silent, so superfluous stops show up too.
        events.push_back("stop" + std::to_string(channel));
        playing[channel] = false;
    }
    s32 IsPlaying(s32 channel) override { return playing[channel] ? 1 : 0; }
    void SetChannelValue(s32, f32) override {}
    void SetChannelMode(s32, s32) override {}
    void SetVolume(s32, f32) override {}

    // Plays and stops share one list, so their order across channels can be checked, for example
    // "play0", "stop0", "play1".
    std::vector<std::string> events;
    std::map<s32, bool> playing;
};
