// The sky dome table (entries screen by screen, layer by layer, every index checked) and the
// snow effect with the shared random generator seeded: where flakes start, how they fall, when
// they are scattered anew in front of the camera, and how a flake's actor faces the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/cSnow.h"
#include "GlobalAccess.h"
#include "ModelBuilder.h"
#include "support/FatalCatcher.h"
#include "vant/cSkyDoom.h"
#include "vant/cVant_Mgr.h"
#include "world/WorldFactory.h"

namespace {

using Engine::Math::Vector3D;

// Exercises the sky dome's table and the snow through a manager built on a null pointer, with
// fatal errors turned into exceptions so that their messages can be compared. The snow tests seed
// the shared generator and then draw the same ranges from a second generator with the same seed.
// Their expected values therefore depend on the order in which the snow draws its numbers, and on
// nothing else drawing in between. The last test adds a model and a scene to compare the matrix of
// a real actor.
std::string SkyFatalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

TEST(SkyDoomTest, EntriesRunScreenByScreenAndLayerByLayer) {
    ScopedFatalThrow fatal;
    cVant_Mgr manager(nullptr);
    manager.SetScreenCount(2);
    cSkyDoom sky(&manager);
    sky.Create(3);
    // A value is set for a layer on both screens at once. Entries are numbered screen × 3 + layer,
    // so layer 2 is entry 2 on screen 0 and entry 5 on screen 1.
    sky.SetValue(2, 7);
    for (s32 i = 0; i < 6; ++i) EXPECT_EQ(sky.GetEntry(i)->m_nValue, (i == 2 || i == 5) ? 7 : 0) << "entry " << i;
    EXPECT_EQ(sky.GetValue(1, 2), 7);
    EXPECT_EQ(sky.GetValue(1, 1), 0);
    // A filled table refuses a second Create; Release has to come first.
    EXPECT_EQ(SkyFatalOf([&] { sky.Create(1); }), "既に実体があります");
    // With 2 screens and 3 layers, layer 3 and screen 2 are each one past the end, and −1 is one
    // before the start.
    EXPECT_EQ(SkyFatalOf([&] { sky.SetValue(3, 1); }), "パラメーターが異常です");
    EXPECT_EQ(SkyFatalOf([&] { sky.GetValue(2, 0); }), "パラメーターが異常です");
    EXPECT_EQ(SkyFatalOf([&] { sky.GetValue(0, 3); }), "パラメーターが異常です");
    EXPECT_EQ(SkyFatalOf([&] { sky.StartTween(-1, 1.0f, 1.0f); }), "パラメーターが異常です");
    sky.Release();
    EXPECT_EQ(sky.GetLayerCount(), 0);
    sky.Release();  // nothing left: only the count
}

TEST(SkyDoomTest, UpdateStepsTheTweenOfEveryEntry) {
    ScopedFatalThrow fatal;
    cVant_Mgr manager(nullptr);
    manager.SetScreenCount(2);
    cSkyDoom sky(&manager);
    sky.Create(1);
    sky.StartTween(0, 10.0f, 10.0f);
    // A run to 10 over 10 stands at 1 after a step of 1. With one layer the two entries are the
    // two screens, so both tweens must have been started and stepped.
    sky.Update(1.0f);
    EXPECT_FLOAT_EQ(sky.GetEntry(0)->m_Tween.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(sky.GetEntry(1)->m_Tween.GetValue(), 1.0f);
}

class SnowTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so every snow test starts from the
    // same random sequence.
    SnowTest() : manager(nullptr) { cGlobalAccess::GetRandom()->Seed(1234); }

    // Declared before the manager and so destroyed after it: a fatal error still throws for as
    // long as the manager lives.
    ScopedFatalThrow fatal;
    cVant_Mgr manager;
};

TEST_F(SnowTest, WithoutSnowTheManagerHasNothingToDo) {
    EXPECT_EQ(manager.GetSnowCount(), 0);
    EXPECT_EQ(manager.GetSnow(), nullptr);
    // All three calls must accept a manager that holds no snow.
    manager.UpdateSnow({}, {}, {});
    manager.InitSnow({});
    manager.ReleaseSnow();
}

TEST_F(SnowTest, FlakesStartInTheBoxAheadOfTheCentreWithTheirOwnSizeAndFall) {
    manager.CreateSnow(4, nullptr);
    EXPECT_EQ(SkyFatalOf([&] { manager.CreateSnow(1, nullptr); }), "既に実体があります");
    ASSERT_EQ(manager.GetSnowCount(), 4);
    cSnow* snow = manager.GetSnow();
    // Creating the flakes leaves them at the origin; only InitSnow spreads them around a centre.
    EXPECT_EQ(snow->Get(3)->m_vPosition, Vector3D());
    const Vector3D centre(100, 50, -20);
    manager.InitSnow(centre);
    // Starts at the fixture's seed. This matches only while CreateSnow takes no number from the
    // shared generator.
    Engine::Math::CRandom replay(1234);
    for (s32 i = 0; i < 4; ++i) {
        // The order of draws is part of what is tested: size, fall, x, y, z for one flake, then
        // the next. A swapped or added draw shifts all numbers behind it.
        const f32 size = replay.GetFloat(0.1f, 0.8f);
        const f32 fall = replay.GetFloat(-0.1f, -0.5f);
        const f32 x = replay.GetFloat(-25.0f, 25.0f);
        const f32 y = replay.GetFloat(3.0f, 10.0f);
        const f32 z = replay.GetFloat(1.0f, 100.0f);
        const cSnowParticle* flake = snow->Get(i);
        EXPECT_EQ(flake->m_fSize, size);
        EXPECT_EQ(flake->m_vVelocity, Vector3D(0, fall, 0));
        EXPECT_EQ(flake->m_vPosition, centre + Vector3D(x, y, z));
        EXPECT_GE(flake->m_fSize, 0.1f);
        EXPECT_LE(flake->m_fSize, 0.8f);
    }
    EXPECT_EQ(SkyFatalOf([&] { snow->Get(4); }), "パラーメーターが異常です");
}

TEST_F(SnowTest, AFlakeTooLowOrTooFarIsScatteredAheadOfTheCamera) {
    manager.CreateSnow(3, nullptr);
    cSnow* snow = manager.GetSnow();
    const Vector3D centre(0, 20, 0);
    for (s32 i = 0; i < 3; ++i) {
        // A flake moves by velocity times size: −0.4 × 0.5 = −0.2 per update. That brings flake 0
        // from 10.8 to 11 below the centre, and flake 2 from 25 to 24.8.
        snow->Get(i)->m_fSize = 0.5f;
        snow->Get(i)->m_vVelocity = Vector3D(0, -0.4f, 0);
    }
    snow->Get(0)->m_vPosition = Vector3D(0, 20 - 10.8f, 0);  // 11 below after the fall
    snow->Get(1)->m_vPosition = Vector3D(81, 20, 0);         // 81 away
    snow->Get(2)->m_vPosition = Vector3D(5, 25, 5);          // stays and falls
    // Seeded again just before the update, so that the replay below starts at the first number the
    // update draws.
    cGlobalAccess::GetRandom()->Seed(99);
    manager.UpdateSnow(centre, {}, Vector3D(0, 0, 0));
    // Flakes 0 and 1 take three numbers each, for the position alone, so a scattered flake draws
    // no new size or fall. Here y starts at −3, where the first placing starts at 3.
    Engine::Math::CRandom replay(99);
    for (s32 i = 0; i < 2; ++i) {
        // Heading 0: sin 0, cos 1; the box is 25 to each side and 1 to 100 ahead.
        const f32 x = replay.GetFloat(-25.0f, 25.0f);
        const f32 y = replay.GetFloat(-3.0f, 10.0f);
        const f32 z = replay.GetFloat(1.0f, 100.0f);
        EXPECT_EQ(snow->Get(i)->m_vPosition, centre + Vector3D(x, y, z)) << "flake " << i;
    }
    EXPECT_FLOAT_EQ(snow->Get(2)->m_vPosition.y, 25.0f - 0.2f);

    // Turned a quarter to the side, the box lies along +x.
    snow->Get(2)->m_vPosition = Vector3D(0, 0, 0);
    cGlobalAccess::GetRandom()->Seed(7);
    manager.UpdateSnow(centre, {}, Vector3D(1.5707964f, 0, 0));
    const Vector3D p = snow->Get(2)->m_vPosition;
    // The margin covers rounding: the quarter turn is not exact as a float, so its cosine is not
    // quite 0.
    EXPECT_GE(p.x, 1.0f - 0.01f);
    EXPECT_LE(p.x, 100.0f + 0.01f);
    EXPECT_GE(p.z, -25.0f - 0.01f);
    EXPECT_LE(p.z, 25.0f + 0.01f);
}

TEST_F(SnowTest, AFlakesActorStandsAtItsFlakeAndTurnsToTheCamera) {
    ModelWriter::ModelBuilder builder;
    builder.AddMesh("FLAKE", ModelWriter::MakeBox({-1, -1, -1}, {1, 1, 1}), builder.AddBone("ROOT", -1));
    std::string error;
    Engine::IModelData* model = Engine::World::LoadModelData(builder.WriteGlb(error), error);
    ASSERT_NE(model, nullptr) << error;
    Engine::IWorldScene* scene = Engine::World::CreateWorldScene(16, 1);
    manager.CreateSnow(1, model);
    cSnow* snow = manager.GetSnow();
    snow->Get(0)->m_fSize = 0.5f;
    snow->Get(0)->m_vPosition = Vector3D(3, 10, 4);

    cSnowFlake flake;
    // The flake takes index 0 of the snow and reads its size and position there, so the values set
    // above show up in the actor's matrix.
    flake.Create(scene, 0, snow);
    ASSERT_NE(flake.GetActor(), nullptr);
    // Directly above the camera: no heading, pitched a quarter turn.
    flake.Update(Vector3D(3, 0, 4), {}, true);
    // Scale first, then turn, then move: in another order the offset itself would be scaled or
    // turned. A full turn is 65536 steps, which makes 16384 the quarter.
    Engine::Math::Matrix expected = Engine::Math::Matrix::GetScaling(0.5f, 0.5f, 0.5f) *
                                    Engine::Math::Matrix::GetRotationX(16384) *
                                    Engine::Math::Matrix::GetTranslation(3, 10, 4);
    const Engine::Math::Matrix world = flake.GetActor()->GetWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(world[i], expected[i], 1e-4f) << "element " << i;
    // Without facing: only placed and scaled.
    flake.Update(Vector3D(3, 0, 4), {}, false);
    // The same product without the rotation, which also shows that the turn of the update before
    // does not linger in the actor.
    expected = Engine::Math::Matrix::GetScaling(0.5f, 0.5f, 0.5f) * Engine::Math::Matrix::GetTranslation(3, 10, 4);
    const Engine::Math::Matrix plain = flake.GetActor()->GetWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(plain[i], expected[i], 1e-4f) << "element " << i;
    flake.Release();
    EXPECT_EQ(flake.GetActor(), nullptr);
    // Without a scene there is nothing to make the actor from, and Create ends in a fatal error.
    EXPECT_EQ(SkyFatalOf([&] { flake.Create(nullptr, 0, snow); }), "アクターが存在しません");
    // Users go before what they use: the flake's actor is already released, then follow the snow,
    // the scene and last the model.
    manager.ReleaseSnow();
    scene->Release();
    model->Release();
}

}  // namespace
