// Bones: locals written by the game bend the chain and the skinned geometry with it; ResetTransform
// returns the rest pose; animations move bones and keep the game's edits on top.
#include <cmath>

#include "WorldTestUtil.h"

namespace {

using namespace worldtest;
using Engine::cHitRecord;
using Engine::Collision::CLine3D;
using ModelWriter::Channel;

constexpr int kJoints = 4;  // J01..J04 after J00, 2.5 apart along +z

// A rail-like section: "ROOT", "J00".."J04" along +z, a strip 1.5 wide skinned to the joints.
ModelBuilder RailModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    std::vector<s32> chain;
    std::vector<f32> jointZ;
    s32 parent = root;
    for (int i = 0; i <= kJoints; ++i) {
        const std::string name = "J0" + std::to_string(i);
        parent = b.AddBone(name, parent, Matrix::GetTranslation(0, 0, i == 0 ? 0.0f : 2.5f));
        chain.push_back(parent);
        jointZ.push_back(2.5f * f32(i));
    }
    Geometry strip = ModelWriter::MakeStrip(1.5f, 10.0f, 8);
    ModelWriter::SkinAlongZ(strip, jointZ);
    b.AddSkinnedMesh("RAIL", strip, chain);
    return b;
}

class BoneChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = Load(RailModel());
        scene = MakeScene();
        actor = MakeActor(*scene, model.get());
        ASSERT_TRUE(actor);
        first = actor->FindBone("J00");
    }
    // Bends the chain a quarter turn to the right, spread over the joints after the first, the
    // way the rail sections do: local × RotationY on every joint.
    void Bend() {
        actor->ResetTransform();
        actor->SetTranslation({100, 0, 0});
        for (int k = 1; k <= kJoints; ++k) {
            Matrix& local = actor->GetBoneLocalMatrix(first + k);
            local = local * Matrix::GetRotationY(kQuarter / kJoints);
        }
        actor->UpdateTransform();
    }
    bool HitsDown(f32 x, f32 z) {
        cHitRecord hit{};
        return actor->HitTestSegment(CLine3D({x, 5, z}, {x, -5, z}), &hit);
    }

    ModelPtr model;
    ScenePtr scene;
    ActorPtr actor;
    s32 first = -1;
};

TEST_F(BoneChainTest, J00IsBoneOneAndTheChainIsStraightAtRest) {
    EXPECT_EQ(first, 1);
    actor->SetTranslation({100, 0, 0});
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(first + kJoints).GetTranslation(), {100, 0, 10}));
}

TEST_F(BoneChainTest, WrittenLocalsBendTheChain) {
    Bend();
    // Segment k leaves at k × 22.5 degrees: the end lies at 2.5 × Σ (sin, 0, cos) and points +x.
    f32 sx = 0, sz = 0;
    for (int k = 1; k <= kJoints; ++k) {
        sx += std::sin(f32(k) * 3.14159265f / 8);
        sz += std::cos(f32(k) * 3.14159265f / 8);
    }
    const Matrix end = actor->GetBoneWorldMatrix(first + kJoints);
    EXPECT_TRUE(Near(end.GetTranslation(), {100 + 2.5f * sx, 0, 2.5f * sz}));
    EXPECT_TRUE(Near(end.GetRow(2), {1, 0, 0}));
    // The edits stay until the next ResetTransform.
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(first + kJoints).GetTranslation(), {100 + 2.5f * sx, 0, 2.5f * sz}));
}

TEST_F(BoneChainTest, SkinnedGeometryFollowsTheBentBones) {
    actor->SetTranslation({100, 0, 0});
    actor->UpdateTransform();
    EXPECT_TRUE(HitsDown(100, 9.9f));
    Bend();
    const Vector3D end = actor->GetBoneWorldMatrix(first + kJoints).GetTranslation();
    EXPECT_FALSE(HitsDown(100, 9.9f));               // the straight end is gone
    EXPECT_TRUE(HitsDown(end.x - 0.1f, end.z));     // the strip now ends where the bent chain does
    EXPECT_FALSE(HitsDown(end.x + 0.5f, end.z));    // and no further
}

// The race poses its rails again every frame, mostly exactly as before: the pose stays the same
// to the bit, and any change (one local, or the placement alone) is seen, by the hit tests too.
TEST_F(BoneChainTest, APoseRepeatedStaysAndEveryChangeIsSeen) {
    Bend();
    const Matrix bent = actor->GetBoneWorldMatrix(first + kJoints);
    const Vector3D end = bent.GetTranslation();
    Bend();
    EXPECT_TRUE(actor->GetBoneWorldMatrix(first + kJoints) == bent);
    EXPECT_TRUE(HitsDown(end.x - 0.1f, end.z));

    // The first bent joint straightened: the joints after it follow.
    actor->GetBoneLocalMatrix(first + 1) = Matrix::GetTranslation(0, 0, 2.5f);
    actor->UpdateTransform();
    EXPECT_FALSE(actor->GetBoneWorldMatrix(first + kJoints) == bent);
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(first + kJoints).GetRow(2), {std::sin(3.14159265f * 3 / 8), 0,
                                                                            std::cos(3.14159265f * 3 / 8)}));

    Bend();
    actor->SetTranslation({200, 0, 0});
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(first + kJoints).GetTranslation(), {end.x + 100, 0, end.z}));
    EXPECT_FALSE(HitsDown(end.x - 0.1f, end.z));
    EXPECT_TRUE(HitsDown(end.x + 100 - 0.1f, end.z));
}

TEST_F(BoneChainTest, ResetTransformReturnsEveryLocalToTheRestPose) {
    std::vector<Matrix> rest;
    for (s32 b = 0; b < actor->GetBoneCount(); ++b) {
        rest.push_back(actor->GetBoneLocalMatrix(b));
    }
    Bend();
    actor->ResetTransform();
    for (s32 b = 0; b < actor->GetBoneCount(); ++b) {
        EXPECT_TRUE(Near(actor->GetBoneLocalMatrix(b), rest[b])) << "bone " << b;
    }
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(first + kJoints).GetTranslation(), {0, 0, 10}));
    EXPECT_TRUE(HitsDown(0, 9.9f));
}

TEST_F(BoneChainTest, MissingBonesNeitherCrashNorMoveAnything) {
    actor->GetBoneLocalMatrix(99) = Matrix::GetTranslation(5, 5, 5);
    actor->GetBoneLocalMatrix(-1) = Matrix::GetTranslation(5, 5, 5);
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(99), Matrix()));
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(first + kJoints).GetTranslation(), {0, 0, 10}));
}

// A root with an arm that an animation moves up 6 over 60 frames and turns a quarter about y.
ModelBuilder AnimatedModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    const s32 arm = b.AddBone("ARM", root, Matrix::GetTranslation(0, 1, 0));
    b.AddBone("HAND", arm, Matrix::GetTranslation(0, 0, 1));
    b.AddMesh("BOX", ModelWriter::MakeBox({-1, -1, -1}, {1, 1, 1}), root);
    const s32 anim = b.AddAnimation("lift");
    b.AddKeys(anim, arm, Channel::Translation, {0, 60}, {0, 1, 0, 0, 7, 0});
    const f32 h = std::sin(3.14159265f / 4);  // half of a quarter turn
    b.AddKeys(anim, arm, Channel::Rotation, {0, 60}, {0, 0, 0, 1, 0, h, 0, h});
    return b;
}

TEST(Animation, MovesBonesAndKeepsTheGamesEditsOnTop) {
    ModelPtr model = Load(AnimatedModel());
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    const s32 arm = actor->FindBone("ARM");
    const s32 hand = actor->FindBone("HAND");
    EXPECT_FLOAT_EQ(actor->GetAnimationLength(0), 60.0f);

    actor->SetAnimation(0, 30.0f);
    actor->UpdateTransform();
    // Half-way: the arm is 4 up and turned 45 degrees, so the hand sits at (sin 45, 4, cos 45).
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(arm).GetTranslation(), {0, 4, 0}));
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(hand).GetTranslation(), {0.70710678f, 4, 0.70710678f}));

    // A local edit made relative to the rest pose lands on the animated pose.
    actor->ResetTransform();
    Matrix& local = actor->GetBoneLocalMatrix(arm);
    local = local * Matrix::GetTranslation(2, 0, 0);
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(arm).GetTranslation(), {2, 4, 0}));

    // Past the end the last key holds; animation -1 is none.
    actor->ResetTransform();
    actor->SetAnimation(0, 500.0f);
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(arm).GetTranslation(), {0, 7, 0}));
    actor->SetAnimation(-1, 30.0f);
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(arm).GetTranslation(), {0, 1, 0}));
    actor->SetAnimation(7, 30.0f);  // no such animation: none
    actor->UpdateTransform();
    EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(hand).GetTranslation(), {0, 1, 1}));
}

// A looping rise and fall needs more than two keys: every key after the first two must load and
// be reached at its own frame.
TEST(Animation, KeysBeyondTheSecondLoadAndPlayInOrder) {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    const s32 arm = b.AddBone("ARM", root, Matrix::GetTranslation(0, 1, 0));
    b.AddMesh("BOX", ModelWriter::MakeBox({-1, -1, -1}, {1, 1, 1}), root);
    const s32 anim = b.AddAnimation("pulse");
    b.AddKeys(anim, arm, Channel::Translation, {0, 15, 30, 60}, {0, 1, 0, 0, 3, 0, 0, 1, 0, 0, 5, 0});
    ModelPtr model = Load(b);
    ASSERT_TRUE(model);
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    EXPECT_FLOAT_EQ(actor->GetAnimationLength(0), 60.0f);
    const struct {
        f32 frame, y;
    } kCases[] = {{15, 3}, {22.5f, 2}, {30, 1}, {45, 3}, {60, 5}};
    for (const auto& c : kCases) {
        actor->ResetTransform();
        actor->SetAnimation(0, c.frame);
        actor->UpdateTransform();
        EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(arm).GetTranslation(), {0, c.y, 0})) << "frame " << c.frame;
    }
}

}  // namespace
