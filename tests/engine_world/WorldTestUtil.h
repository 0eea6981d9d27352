#pragma once
// Shared pieces of the world tests: owning handles, model loading from the model writer,
// and comparisons with a tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ModelBuilder.h"
#include "world/WorldFactory.h"

namespace worldtest {

using Engine::ISceneActor;
using Engine::IWorldScene;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::Geometry;
using ModelWriter::ModelBuilder;

struct EngineRelease {
    void operator()(Engine::IEngineObject* o) const { o->Release(); }
};
struct ActorRelease {
    void operator()(ISceneActor* a) const { a->Release(); }
};
using ModelPtr = std::unique_ptr<Engine::IModelData, EngineRelease>;
using ScenePtr = std::unique_ptr<IWorldScene, EngineRelease>;
using ActorPtr = std::unique_ptr<ISceneActor, ActorRelease>;

// A quarter turn in the engine's angle units (a whole turn is 65536).
constexpr s32 kQuarter = 16384;

inline ModelPtr Load(const ModelBuilder& builder) {
    std::string error;
    const std::vector<u8> bytes = builder.WriteGlb(error);
    EXPECT_FALSE(bytes.empty()) << error;
    ModelPtr model(Engine::World::LoadModelData(bytes, error));
    EXPECT_TRUE(model) << error;
    return model;
}

inline ScenePtr MakeScene() {
    return ScenePtr(Engine::World::CreateWorldScene(64, 1));
}

// A fresh actor, reset and updated as the game does right after creating one.
inline ActorPtr MakeActor(IWorldScene& scene, Engine::IModelData* model) {
    ActorPtr actor(scene.CreateActor(model));
    if (actor) {
        actor->ResetTransform();
        actor->UpdateTransform();
    }
    return actor;
}

// A model of one box between the corners on bone "ROOT".
inline ModelBuilder BoxModel(const Vector3D& lo = {-1, -1, -1}, const Vector3D& hi = {1, 1, 1}) {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddMesh("BOX", ModelWriter::MakeBox(lo, hi), root);
    return b;
}

constexpr float kTol = 1e-4f;

inline ::testing::AssertionResult Near(const Vector3D& actual, const Vector3D& expected, float tol = kTol) {
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

inline ::testing::AssertionResult Near(const Matrix& actual, const Matrix& expected, float tol = kTol) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tol)) {
            return ::testing::AssertionFailure() << "element " << i << ": got " << actual[i] << ", expected "
                                                 << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace worldtest
