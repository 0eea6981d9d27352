// The actor's own transform: the calls compose in the order made, first-triple rotations about
// the world's axes, second-triple rotations, the second translation and ApplyMatrix on the
// actor's own axes.
#include "WorldTestUtil.h"

namespace {

using namespace worldtest;

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = Load(BoxModel());
        scene = MakeScene();
        actor = MakeActor(*scene, model.get());
        ASSERT_TRUE(actor);
    }
    // Where the actor's world matrix takes a point of the model.
    Vector3D Place(const Vector3D& p) { return p.TransformCoord(actor->GetWorldMatrix()); }

    ModelPtr model;
    ScenePtr scene;
    ActorPtr actor;
};

TEST_F(TransformTest, BankedCarHeadingPlusXRollsAboutItsOwnForwardAxis) {
    // The car's order: position, pitch (Rotate4), heading (Rotate2), bank (Rotate6).
    actor->SetTranslation({10, 0, 0});
    actor->Rotate4(0);
    actor->Rotate2(kQuarter);  // heading +x
    actor->Rotate6(kQuarter);  // bank a quarter turn
    // Its nose (+z) points along +x and stays there: the roll is about the forward axis.
    EXPECT_TRUE(Near(Place({0, 0, 1}), {11, 0, 0}));
    // Its roof (+y) turns over to its left, which for a car heading +x is +z.
    EXPECT_TRUE(Near(Place({0, 1, 0}), {10, 0, 1}));
}

TEST_F(TransformTest, PitchIsAboutTheCarsOwnSideAxisAfterTheHeading) {
    actor->SetTranslation({0, 0, 0});
    actor->Rotate4(-kQuarter / 2);  // nose up 45 degrees (positive pitch looks down)
    actor->Rotate2(kQuarter);       // heading +x
    const Vector3D nose = Place({0, 0, 1});
    EXPECT_TRUE(Near(nose, {0.70710678f, 0.70710678f, 0}));
}

TEST_F(TransformTest, FirstTripleTurnsAboutWorldAxesSecondAboutOwnAxes) {
    // Yaw then pitch, first triple: the pitch is about the world's X axis.
    actor->Rotate2(kQuarter);
    actor->Rotate1(kQuarter);
    const Vector3D worldPitch = Place({0, 0, 1});
    actor->ResetTransform();
    // Yaw then pitch, second triple: the pitch is about the actor's own (turned) X axis.
    actor->Rotate2(kQuarter);
    actor->Rotate4(kQuarter);
    const Vector3D ownPitch = Place({0, 0, 1});
    EXPECT_TRUE(Near(worldPitch, {1, 0, 0}));   // +z went to +x; a pitch about world X leaves it
    EXPECT_TRUE(Near(ownPitch, {0, -1, 0}));    // pitched down about its own side axis
}

TEST_F(TransformTest, WorldRotationsKeepThePosition) {
    actor->SetTranslation({5, 6, 7});
    actor->Rotate1(1234);
    actor->Rotate2(-4321);
    actor->Rotate3(999);
    EXPECT_TRUE(Near(actor->GetPosition(), {5, 6, 7}));
}

TEST_F(TransformTest, SecondTranslationMovesAlongTheActorsOwnAxes) {
    // The derail probe: placed on a matrix, then pushed forward along its own +z.
    const Matrix lookAhead = Matrix::GetRotationY(kQuarter) * Matrix::GetTranslation(1, 2, 3);
    actor->ApplyMatrix(lookAhead);
    actor->SetTranslation2XYZ(0, 0, 4);
    EXPECT_TRUE(Near(actor->GetPosition(), {5, 2, 3}));
    actor->ResetTransform();
    actor->SetTranslation({1, 1, 1});
    actor->Rotate5(kQuarter);
    actor->SetTranslation2({0, 0, 2});
    EXPECT_TRUE(Near(actor->GetPosition(), {3, 1, 1}));
}

TEST_F(TransformTest, ApplyMatrixAfterAResetIsTheMatrixAndLaterOwnTurnsComeBeforeIt) {
    const Matrix parent = Matrix::GetRotationZ(2000) * Matrix::GetTranslation(3, 4, 5);
    actor->ApplyMatrix(parent);
    EXPECT_TRUE(Near(actor->GetWorldMatrix(), parent));
    actor->Rotate6(1000);
    EXPECT_TRUE(Near(actor->GetWorldMatrix(), Matrix::GetRotationZ(1000) * parent));
}

TEST_F(TransformTest, ScaleAppliesToTheModelFirst) {
    actor->SetTranslation({0, 0, 10});
    actor->SetScale(2, 3, 4);
    actor->Rotate2(kQuarter);
    EXPECT_TRUE(Near(Place({0, 0, 1}), {4, 0, 10}));
    EXPECT_TRUE(Near(Place({1, 0, 0}), {0, 0, 8}));
}

TEST_F(TransformTest, LookAtFacesTheTargetWithTheUpVector) {
    actor->SetScale(2, 2, 2);
    actor->LookAt({1, 0, 0}, {1, 0, 5}, {0, 1, 0});
    EXPECT_TRUE(Near(Place({0, 0, 1}), {1, 0, 2}));
    actor->LookAt({0, 0, 0}, {-3, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(Place({0, 0, 1}), {-2, 0, 0}));
    EXPECT_TRUE(Near(actor->GetUpVector(), {0, 1, 0}));
    // Looking straight down with the usual up vector still gives a proper frame.
    actor->LookAt({0, 5, 0}, {0, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(Near(Place({0, 0, 1}), {0, 3, 0}));
}

TEST_F(TransformTest, RotationGettersGiveTheAnglesAsSet) {
    actor->Rotate4(100);
    actor->Rotate2(200);
    actor->Rotate6(300);
    actor->Rotate1(5);
    EXPECT_EQ(actor->GetRotationX(), 105);
    EXPECT_EQ(actor->GetRotationY(), 200);
    EXPECT_EQ(actor->GetRotationZ(), 300);
    actor->ResetTransform();
    EXPECT_EQ(actor->GetRotationX(), 0);
}

}  // namespace
