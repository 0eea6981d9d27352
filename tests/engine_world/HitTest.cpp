// Hit tests with known answers: segments against placed boxes (through, miss, grazing an edge,
// the nearer of two), the hierarchy against testing every triangle, boxes, and contacts between
// actors with the part numbers their collision models define.
#include "WorldTestUtil.h"
#include "Engine/Math.h"
#include "world/SceneActor.h"

namespace {

using namespace worldtest;
using Engine::cHitRecord;
using Engine::Collision::CBox;
using Engine::Collision::CLine3D;

class SegmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = Load(BoxModel());
        scene = MakeScene();
        actor = MakeActor(*scene, model.get());
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the actor without checking it.
        ASSERT_TRUE(actor);
    }
    // Members are destroyed in reverse order: the actor first, then the scene, and last the model
    // whose raw pointer the actor was made with. Keep this order when adding members.
    ModelPtr model;
    ScenePtr scene;
    ActorPtr actor;
};

struct SegmentCase {
    const char* what;
    Vector3D start, end;
    bool hits;
    Vector3D point;
};

TEST_F(SegmentTest, SegmentsAgainstAUnitBoxGiveTheNearestSurfacePoint) {
    // The box spans -1 to 1 on each axis. A segment along +x from -5 crosses x = -1 and x = 1, and
    // the one nearer its start, -1, is expected. Starting at the centre still hits the face at y =
    // 1, so triangles count from behind as well. Ending exactly on a face or running along an edge
    // is a hit, while ending at x = -1.5 is a miss.
    const SegmentCase cases[] = {
        {"through along +x", {-5, 0.5f, 0.25f}, {5, 0.5f, 0.25f}, true, {-1, 0.5f, 0.25f}},
        {"through along -z", {0.2f, 0, 9}, {0.2f, 0, -9}, true, {0.2f, 0, 1}},
        {"from inside out", {0, 0, 0}, {0, 4, 0}, true, {0, 1, 0}},
        {"miss beside", {-5, 2, 0}, {5, 2, 0}, false, {}},
        {"stops short", {-5, 0, 0}, {-1.5f, 0, 0}, false, {}},
        {"ends on the face", {-5, 0, 0}, {-1, 0, 0}, true, {-1, 0, 0}},
        {"grazing the top edge", {-5, 1, 1}, {5, 1, 1}, true, {-1, 1, 1}},
        {"grazing a corner", {-3, -3, 1}, {3, 3, 1}, true, {-1, -1, 1}},
    };
    for (const SegmentCase& c : cases) {
        cHitRecord hit{};
        const bool got = actor->HitTestSegment(CLine3D(c.start, c.end), &hit);
        EXPECT_EQ(got, c.hits) << c.what;
        // The point is compared only when a hit was both expected and found; the check above
        // already reports a disagreement.
        if (got && c.hits) {
            EXPECT_TRUE(Near(hit.m_Point, c.point)) << c.what;
        }
    }
}

TEST_F(SegmentTest, HitRecordDescribesTheTriangleHitInTheWorld) {
    actor->SetTranslation({10, 0, 0});
    actor->Rotate2(kQuarter);  // the box's -x face now faces +z
    actor->UpdateTransform();
    cHitRecord hit{};
    ASSERT_TRUE(actor->HitTestSegment(CLine3D({10.3f, 0.2f, 8}, {10.3f, 0.2f, -8}), &hit));
    EXPECT_TRUE(Near(hit.m_Point, {10.3f, 0.2f, 1}));
    EXPECT_TRUE(Near(hit.m_Normal, {0, 0, 1}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(hit.m_Vertex[k].z, 1.0f, 1e-4f);
        EXPECT_TRUE(Near(hit.m_VertexNormal[k], {0, 0, 1}));
        EXPECT_EQ(hit.m_Color[k].GetARGB(), 0xFFFFFFFFu);
    }
    EXPECT_TRUE(actor->HitTestLine(CLine3D({10.3f, 0.2f, 8}, {10.3f, 0.2f, -8}), nullptr));
}

TEST_F(SegmentTest, UsesThePlacementOfTheLastUpdate) {
    actor->SetScale(3, 1, 1);
    actor->SetTranslation({0, 0, 20});
    // Scaled by 3 the box reaches x = 3, so x = 2.5 is inside it only after the update. The
    // segment starts within the box at y = 0 and leaves through the top at y = 1.
    const CLine3D through({2.5f, 0, 20}, {2.5f, 5, 20});
    EXPECT_FALSE(actor->HitTestSegment(through, nullptr));  // not applied yet
    actor->UpdateTransform();
    EXPECT_TRUE(actor->HitTestSegment(through, nullptr));
}

TEST(HitTest, NearestOfTwoBoxesWins) {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    // The far box is added first, so taking the first mesh with a hit would fail in the second
    // direction. Coming from z = 20 the segment meets z = 10 first; coming from z = -20 it meets z
    // = 2, on mesh 1.
    b.AddMesh("FAR", ModelWriter::MakeBox({-1, -1, 8}, {1, 1, 10}), root);
    b.AddMesh("NEAR", ModelWriter::MakeBox({-1, -1, 2}, {1, 1, 4}), root);
    ModelPtr model = Load(b);
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    cHitRecord hit{};
    ASSERT_TRUE(actor->HitTestSegment(CLine3D({0, 0, 20}, {0, 0, -20}), &hit));
    EXPECT_TRUE(Near(hit.m_Point, {0, 0, 10}));
    ASSERT_TRUE(actor->HitTestSegment(CLine3D({0, 0, -20}, {0, 0, 20}), &hit));
    EXPECT_TRUE(Near(hit.m_Point, {0, 0, 2}));
    EXPECT_EQ(hit.m_nValue, 1);  // the drawn mesh hit
}

TEST(HitTest, HierarchyAgreesWithTestingEveryTriangle) {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    Geometry terrain = ModelWriter::MakeGrid(20, 30);
    for (auto& v : terrain.vertices) {
        // Heights vary between -2 and 2, so the surface is not flat and its triangles face many
        // ways.
        v.position.y = std::sin(v.position.x * 0.7f) * std::cos(v.position.z * 0.4f) * 2.0f;
    }
    b.AddMesh("GROUND", terrain, root);
    ModelPtr model = Load(b);
    auto scene = MakeScene();
    ActorPtr handle = MakeActor(*scene, model.get());
    auto* actor = static_cast<Engine::World::SceneActor*>(handle.get());
    actor->SetTranslation({3, -1, 2});
    actor->Rotate2(5000);
    actor->UpdateTransform();
    // The fixed seed repeats the same segments on every run of a build, so the index in a failure
    // message can be looked up again.
    Engine::Math::CRandom random(77);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const Vector3D a(random.GetFloat(-12, 12), random.GetFloat(-4, 4), random.GetFloat(-12, 12));
        const Vector3D e(random.GetFloat(-12, 12), random.GetFloat(-4, 4), random.GetFloat(-12, 12));
        cHitRecord fast{}, slow{};
        const bool gotFast = actor->HitTestSegment(CLine3D(a, e), &fast);
        const bool gotSlow = actor->HitTestSegmentBruteForce(CLine3D(a, e), &slow);
        // Fatal, because comparing points makes no sense once the two methods disagree on whether
        // there is a hit.
        ASSERT_EQ(gotFast, gotSlow) << "segment " << i;
        if (gotFast) {
            ++hits;
            EXPECT_TRUE(Near(fast.m_Point, slow.m_Point, 1e-3f)) << "segment " << i;
        }
    }
    // Without this, the test would also pass if both methods missed every time.
    EXPECT_GT(hits, 50);  // the segments do exercise hits
}

TEST(HitTest, BoxAgainstPlacedGeometry) {
    ModelPtr model = Load(BoxModel());
    auto scene = MakeScene();
    ActorPtr actor = MakeActor(*scene, model.get());
    actor->SetTranslation({10, 0, 0});
    actor->UpdateTransform();
    auto box = [](const Vector3D& lo, const Vector3D& hi, const Matrix& m) {
        CBox b;
        b.CreateBox(lo, hi, m);
        return b;
    };
    // The actor covers x = 9 to 11. A box centred at 11.5 starts at 10.5 and overlaps it; one
    // centred at 13.5 starts at 12.5 and does not.
    EXPECT_TRUE(actor->HitTestBox(box({-1, -1, -1}, {1, 1, 1}, Matrix::GetTranslation(11.5f, 0, 0))));
    EXPECT_FALSE(actor->HitTestBox(box({-1, -1, -1}, {1, 1, 1}, Matrix::GetTranslation(13.5f, 0, 0))));
    // Turned 45 degrees, the box's corner reaches 1.41 and touches the face at x = 9.
    EXPECT_TRUE(actor->HitTestBox(box({-1, -1, -1}, {1, 1, 1}, Matrix::GetRotationY(8192) *
                                                                  Matrix::GetTranslation(7.7f, 0, 0))));
    // The corner reaches 7.5 + 1.41 = 8.91, just short of the face at 9; from 7.7 it reached 9.11.
    EXPECT_FALSE(actor->HitTestBox(box({-1, -1, -1}, {1, 1, 1}, Matrix::GetRotationY(8192) *
                                                                   Matrix::GetTranslation(7.5f, 0, 0))));
    // A flat box (zero thickness, or a placement that flattens it) still meets the surface it cuts.
    EXPECT_TRUE(actor->HitTestBox(box({-3, 0, -3}, {3, 0, 3}, Matrix::GetTranslation(10, 0.5f, 0))));
    // Scaling y by 0 leaves a matrix without an inverse, so the box test must not depend on
    // inverting the placement.
    const Matrix flatten = Matrix::GetScaling(1, 0, 1) * Matrix::GetTranslation(10, 0.5f, 0);
    EXPECT_TRUE(actor->HitTestBox(box({-3, -1, -3}, {3, 1, 3}, flatten)));
    // Lifted by 5, the flattened box lies at y = 5.5, well above the actor's top at 1.
    EXPECT_FALSE(actor->HitTestBox(box({-3, -1, -3}, {3, 1, 3}, flatten * Matrix::GetTranslation(0, 5, 0))));
}

// A car-like collision model: part 1 at the front (+z), 2 at the rear, 3..5 on the left side,
// 6..8 on the right, each a thin slab on the body's surface.
ModelBuilder CarCollisionModel() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddCollisionPart(1, ModelWriter::MakeBox({-1, 0, 4.8f}, {1, 2, 5}), root);
    b.AddCollisionPart(2, ModelWriter::MakeBox({-1, 0, -5}, {1, 2, -4.8f}), root);
    for (int i = 0; i < 3; ++i) {
        // The slabs start at z = -4.8, -1.6 and 1.6 and are 3.2 long, so they fill the side
        // between the rear and front parts without a gap. Numbers grow towards the front: 3 is
        // rear left, 5 front left, 6 rear right and 8 front right.
        const f32 z0 = -4.8f + 3.2f * f32(i);
        b.AddCollisionPart(3 + i, ModelWriter::MakeBox({-1, 0, z0}, {-0.8f, 2, z0 + 3.2f}), root);
        b.AddCollisionPart(6 + i, ModelWriter::MakeBox({0.8f, 0, z0}, {1, 2, z0 + 3.2f}), root);
    }
    return b;
}

TEST(HitTest, ContactReportsTheTouchingPartOfTheActorAsked) {
    ModelPtr model = Load(CarCollisionModel());
    auto scene = MakeScene();
    ActorPtr car = MakeActor(*scene, model.get());
    ActorPtr other = MakeActor(*scene, model.get());
    EXPECT_EQ(car->GetMeshCount(), 0);

    // The other car is lifted and shifted a little so no two faces lie in one plane.
    struct Case {
        const char* what;
        Vector3D otherPos;
        s32 otherYaw;
        bool touch;
        s32 carPart;
        s32 otherPart;
        Vector3D near;  // roughly where they touch
    };
    // In the first case the other car's tail slab, -5 to -4.8, moves by 9.9 to 4.9 to 5.1 and
    // overlaps the car's nose slab at 4.8 to 5. In the third, the quarter turn points the other's
    // nose along +x, so it ends at -5.85 + 5 = -0.85, inside the left side, and z = -3.2 falls
    // within part 3.
    const Case cases[] = {
        {"nose into the other's tail", {0.3f, 0.2f, 9.9f}, 0, true, 1, 2, {0.15f, 1.1f, 4.95f}},
        {"tail into the other's nose", {0.3f, 0.2f, -9.9f}, 0, true, 2, 1, {0.15f, 1.1f, -4.95f}},
        {"other's nose into the left rear", {-5.85f, 0.2f, -3.2f}, kQuarter, true, 3, 1, {-0.95f, 1.1f, -3.2f}},
        {"other's nose into the right front", {5.85f, 0.2f, 3.2f}, -kQuarter, true, 8, 1, {0.95f, 1.1f, 3.2f}},
        {"apart", {0, 0, 11}, 0, false, 0, 0, {}},
        {"side by side, not touching", {2.2f, 0, 0}, 0, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Starts from the rest placement, so nothing carries over from the previous case.
        other->ResetTransform();
        other->SetTranslation(c.otherPos);
        other->Rotate2(c.otherYaw);
        other->UpdateTransform();
        EXPECT_EQ(car->HitTestActor(other.get()), c.touch) << c.what;
        // Checked for misses too: after a case that left part 8 in the contact, a miss has to
        // bring it back to 0.
        EXPECT_EQ(car->GetContact().m_nPart, c.carPart) << c.what;
        if (c.touch) {
            EXPECT_TRUE(Near(car->GetContact().m_Point, c.near, 1.5f)) << c.what;
        }
        // The same pair asked the other way round: each actor's contact holds its own part, not
        // that of its partner.
        EXPECT_EQ(other->HitTestActor(car.get()), c.touch) << c.what;
        EXPECT_EQ(other->GetContact().m_nPart, c.otherPart) << c.what;
    }
    EXPECT_FALSE(car->HitTestActor(car.get()));
    EXPECT_FALSE(car->HitTestActor(nullptr));
}

TEST(HitTest, DrawnGeometryStandsInWithoutCollisionParts) {
    ModelPtr model = Load(BoxModel());
    auto scene = MakeScene();
    ActorPtr a = MakeActor(*scene, model.get());
    ActorPtr b = MakeActor(*scene, model.get());
    // The boxes overlap by 0.5 along x. Moving b by a different amount on each axis keeps their
    // faces out of common planes.
    b->SetTranslation({1.5f, 0.5f, 0.3f});
    b->UpdateTransform();
    EXPECT_TRUE(a->HitTestActor(b.get()));
    // Drawn geometry has no part number, so a real contact gives 0 just as a miss does; only the
    // return value tells them apart.
    EXPECT_EQ(a->GetContact().m_nPart, 0);
    b->SetTranslation({2.5f, 0, 0});
    b->UpdateTransform();
    EXPECT_FALSE(a->HitTestActor(b.get()));
}

}  // namespace
