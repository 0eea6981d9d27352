// Frames per second of the OpenGL backend: a world scene of 100 skinned actors drawn into a
// 1280×720 target and shown in the window. Needs a display (run under xvfb-run for Mesa's
// software renderer); without one the benchmark reports an error and is skipped.
#include <benchmark/benchmark.h>

#ifdef VANT_HAVE_SDL
#include <string>
#include <vector>

#include "ModelBuilder.h"
#include "sdl/Gl.h"
#include "sdl/SdlCore.h"
#include "world/WorldFactory.h"
#include "Engine/IWorld.h"

namespace {

using Engine::Math::Matrix;

// A train car of eight bones along +z with a cylinder skinned to them.
Engine::IModelData* BuildCar() {
    ModelWriter::ModelBuilder b;
    s32 parent = b.AddBone("ROOT", -1);
    std::vector<s32> joints;
    std::vector<f32> jointZ;
    for (int i = 0; i < 8; ++i) {
        // Each joint is placed relative to its parent: J0 at the root, every later one 1 further
        // along z. J3 therefore ends up at z = 3, the same value jointZ holds for it, and skinning
        // relies on the two agreeing.
        parent = b.AddBone("J" + std::to_string(i), parent, Matrix::GetTranslation(0, 0, i == 0 ? 0.0f : 1.0f));
        joints.push_back(parent);
        jointZ.push_back(f32(i));
    }
    ModelWriter::Material paint;
    paint.name = "paint";
    paint.color[1] = 0.6f;
    const s32 material = b.AddMaterial(paint);
    ModelWriter::Geometry body = ModelWriter::MakeCylinder(0.6f, 7, 24);
    ModelWriter::SkinAlongZ(body, jointZ);
    b.AddSkinnedMesh("BODY", body, joints, material);
    std::string error;
    const std::vector<u8> bytes = b.WriteGlb(error);
    return Engine::World::LoadModelData(bytes, error);
}

void BM_WorldScene100SkinnedActors(benchmark::State& state) {
    // Checked before anything is created, so the early return has nothing to release.
    if (!Engine::Sdl::IsDisplayAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    Engine::ICore* core = Engine::Sdl::CreateCore(Engine::Sdl::SdlOptions{});
    core->OpenWindow("bench", 0);
    Engine::IGraphicsDevice* device = core->CreateGraphicsDevice(0);
    Engine::IRenderer* renderer = device->CreateRenderer(0, 1);
    // The scene is drawn into this texture, and a sprite then copies it to the window.
    Engine::ITexture* target = renderer->CreateRenderTarget(1280, 720, 0);
    Engine::IModelData* model = BuildCar();
    Engine::IWorldScene* scene = renderer->CreateWorldScene(128, 1);
    scene->Init(target, 1280, 720, 0);
    Engine::ISceneCamera* camera = scene->GetCamera();
    camera->SetProjection(1, 200, 0x2000, 1280, 720);
    camera->LookAt({0, 25, -30}, {0, 0, 10}, 0);
    camera->Update();
    camera->Release();
    std::vector<Engine::ISceneActor*> actors;
    for (int i = 0; i < 100; ++i) {
        actors.push_back(scene->CreateActor(model));
    }

    u32 frame = 0;
    for (auto _ : state) {
        ++frame;
        scene->Prepare();
        scene->SetDirectionalLight({-0.3f, -1, 0.4f}, {0.3f, 0.3f, 0.3f});
        scene->AddPointLight({0, 5, 10}, {1, 0.8f, 0.5f}, 20);
        scene->SetFog({0, 0, 0}, 64, 512);
        scene->SetClearColor(cArgbColor(0, 0, 0, 255), 1);
        for (int i = 0; i < 100; ++i) {
            Engine::ISceneActor* actor = actors[size_t(i)];
            actor->ResetTransform();
            // Ten actors to a row, 4 apart in x from -18 to 18, with rows 9 apart in z. Actor 37
            // stands at x = 7 * 4 - 18 = 10 and z = 3 * 9 = 27.
            actor->SetTranslationXYZ(f32(i % 10) * 4 - 18, 0, f32(i / 10) * 9);
            // Each car bends along its joints, differently every frame: every actor is skinned anew.
            for (s32 bone = 2; bone < 9; ++bone) {
                // The angle runs from -512 to 511 and is the same for all seven bones of an actor.
                // In frame 1 actor 2 gets (97 + 262) % 1024 - 512 = -153. The sum is unsigned, and
                // as 1024 divides 2^32 an overflow does not disturb the sequence.
                actor->GetBoneLocalMatrix(bone) =
                    Matrix::GetRotationY(s32((frame * 97 + u32(i) * 131) % 1024) - 512) * actor->GetBoneLocalMatrix(bone);
            }
            // Comes after the bone edits and before Render, so that the actor is drawn in this
            // frame's pose.
            actor->UpdateTransform();
        }
        scene->BeginRegister(1);
        scene->SelectPass(2, 2, 0.0f);
        for (Engine::ISceneActor* actor : actors) {
            actor->Render();
        }
        scene->EndRegister();
        scene->Draw(0);
        renderer->BeginFrame();
        renderer->DrawSprite({0, 0, 1280, 720}, cArgbColor(255, 255, 255, 255), {0, 0, 1280, 720}, target, 0, {0, 0});
        renderer->EndFrame();
        // Waits until OpenGL has carried out the frame. Without it an iteration could end with the
        // drawing still queued, and mostly the submission would be timed.
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);

    // Released in reverse order of dependence: actors before their scene, the scene before its
    // model and target, and the core last.
    for (Engine::ISceneActor* actor : actors) {
        actor->Release();
    }
    scene->Release();
    model->Release();
    target->Release();
    renderer->Release();
    device->Dispose();
    core->Release();
}
// Wall-clock time includes the wait in glFinish, which CPU time of this thread could miss; the fps
// rate is based on it too.
BENCHMARK(BM_WorldScene100SkinnedActors)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
#endif
