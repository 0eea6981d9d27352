#pragma once
// What a world scene's Draw renders: its camera, lights, fog and clear colour, and per pass the
// actors registered with their world matrices and visible meshes. The headless backend keeps the
// last one for tests; a drawing backend renders from the same record.
#include <vector>

#include "Engine/IWorld.h"

namespace Engine {

struct SceneCameraState {
    Math::Vector3D eye;
    Math::Vector3D target{0, 0, 1};
    s32 roll = 0;
    f32 nearClip = 1.0f;
    f32 farClip = 512.0f;
    s32 fov = 0x2000;  // vertical field of view, angle units
    f32 width = 1280.0f;
    f32 height = 720.0f;
    Math::Matrix view;        // world → view (left-handed, looking along +z)
    Math::Matrix projection;  // view → clip, depth 0 (near) .. 1 (far)
};

struct ScenePointLight {
    Math::Vector3D position;
    Math::Vector3D color;
    f32 range = 0;
};

// One actor registered for drawing.
struct SceneDrawItem {
    // Valid while Draw runs (a drawing backend reads the posed geometry through it); afterwards only
    // an identity for comparisons, since the actor may have been released.
    ISceneActor* actor = nullptr;
    const IModelData* model = nullptr;
    Math::Matrix world;              // the actor's world matrix of its last UpdateTransform
    std::vector<bool> meshVisible;   // per mesh, at registration
    bool toggleA = false;            // the pass toggles when the actor was registered
    bool toggleB = false;
};

struct ScenePass {
    s32 pass = 0;
    std::vector<SceneDrawItem> items;  // in registration order
};

struct SceneDefaultStates {
    s32 state1 = 0;
    s32 state2a = 0;
    f32 state2b = 0;
    s32 state3[4] = {0, 0, 0, 0};
    s32 state4 = 0;
    s32 state5 = 0;
    s32 state6[2] = {0, 0};
    s32 state7[2] = {0, 0};
};

struct SceneLightView {
    Math::Vector3D eye;
    Math::Vector3D target;
    s32 mode = 0;
    f32 params[5] = {0, 0, 0, 0, 0};
};

struct SceneFrame {
    u32 drawNumber = 0;          // 1 for the scene's first Draw
    s32 drawFlags = 0;
    ITexture* target = nullptr;  // the render target given to Init (borrowed)
    s32 width = 1280;
    s32 height = 720;
    SceneDefaultStates defaults;  // as applied by ApplyDefaults
    SceneCameraState camera;      // as applied by the camera's Update
    Math::Vector3D lightDirection{0, -1, 0};
    Math::Vector3D ambient;
    Math::Vector3D lightColor1{1, 1, 1};
    Math::Vector3D lightColor2{1, 1, 1};
    std::vector<ScenePointLight> pointLights;  // at most six, in the order added
    Math::Vector3D fogColor;
    f32 fogNear = 0;
    f32 fogFar = 0;
    cArgbColor clearColor{0, 0, 0, 255};
    s32 clearFlags = 0;
    SceneLightView lightView;
    f32 factors[2] = {1, 1};
    std::vector<ScenePass> passes;  // by pass number, ascending

    const ScenePass* FindPass(s32 pass) const {
        for (const ScenePass& p : passes) {
            if (p.pass == pass) {
                return &p;
            }
        }
        return nullptr;
    }
};

}  // namespace Engine
