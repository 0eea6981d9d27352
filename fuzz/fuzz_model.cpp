// Model reader under arbitrary bytes: a model is either refused with a message or loads, and a
// loaded model can be placed, posed, animated and hit-tested.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "../engine/src/core/world/WorldFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    Engine::IModelData* model = Engine::World::LoadModelData(std::span<const u8>(data, size), error);
    if (!model) {
        if (error.empty()) {
            __builtin_trap();  // a refusal always says why
        }
        return 0;
    }
    Engine::IWorldScene* scene = Engine::World::CreateWorldScene(4, 1);
    Engine::ISceneActor* actor = scene->CreateActor(model);
    Engine::ISceneActor* other = scene->CreateActor(model);
    actor->ResetTransform();
    actor->SetTranslation({1, 2, 3});
    actor->Rotate2(1000);
    for (s32 b = 0; b < actor->GetBoneCount(); ++b) {
        Engine::Math::Matrix& local = actor->GetBoneLocalMatrix(b);
        local = local * Engine::Math::Matrix::GetRotationY(500);
    }
    actor->SetAnimation(actor->GetAnimationCount() - 1, actor->GetAnimationLength(0) * 0.5f);
    actor->UpdateTransform();
    other->ResetTransform();
    other->UpdateTransform();
    Engine::cHitRecord hit;
    actor->HitTestSegment({{-50, 40, -50}, {50, -40, 50}}, &hit);
    Engine::Collision::CBox box;
    box.CreateBox({-1, -1, -1}, {1, 1, 1}, Engine::Math::Matrix());
    actor->HitTestBox(box);
    actor->HitTestActor(other);
    actor->GetContact();
    other->Release();
    scene->Release();
    actor->Release();
    model->Release();
    return 0;
}
