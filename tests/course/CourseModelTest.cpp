// The course models as the sample data has them, posed on the headless engine: the rail models'
// bones stand where the race reads them (joints, rail points on the lane centres, line points,
// the decoration bone), their meshes are the track and the fence, and a rail bent the way the
// race bends it ends where the course writer's rail placement says it does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "CourseGeometry.h"
#include "CourseModels.h"
#include "world/ModelData.h"
#include "world/WorldFactory.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

std::string Bone(const char* format, int n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

struct Loaded {
    Engine::IModelData* model = nullptr;
    Engine::IWorldScene* scene = nullptr;
    Engine::ISceneActor* actor = nullptr;

    explicit Loaded(const std::string& kind) {
        std::string error;
        model = Engine::World::LoadModelData(DataGen::BuildCourseModel(kind), error);
        EXPECT_NE(model, nullptr) << kind << ": " << error;
        scene = Engine::World::CreateWorldScene(8, 1);
        actor = scene->CreateActor(model);
        actor->ResetTransform();
        actor->UpdateTransform();
    }
    ~Loaded() {
        actor->Release();
        scene->Release();
        model->Release();
    }
    Vector3D At(const std::string& bone) { return actor->GetBoneWorldMatrix(actor->FindBone(bone.c_str())).GetTranslation(); }
};

bool Near(const Vector3D& a, const Vector3D& b, float tol = 1e-3f) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

TEST(CourseModelTest, RailModelsHaveTheirBonesWhereTheRaceReadsThem) {
    const struct {
        const char* kind;
        int lanes;
        float lane1Start, lane1End;
    } rails[] = {{"rail_single", 1, 0, 0}, {"rail_split", 2, 0.0f, 4.2f}, {"rail_double", 2, 4.2f, 4.2f}, {"rail_merge", 2, 4.2f, 0.0f}};
    for (const auto& r : rails) {
        SCOPED_TRACE(r.kind);
        Loaded m(r.kind);
        for (int k = 0; k <= 8; ++k) {
            EXPECT_EQ(m.actor->FindBone(Bone("J%02d", k).c_str()), 1 + k);
            EXPECT_TRUE(Near(m.At(Bone("J%02d", k)), {0, 0, 6.0f * float(k)}));
            EXPECT_TRUE(Near(m.At(Bone("R%03d", k)), {0, 0, 6.0f * float(k)})) << "lane 0 runs along the joints";
        }
        EXPECT_LT(m.actor->FindBone("R009"), 0);
        if (r.lanes == 2) {
            EXPECT_TRUE(Near(m.At("R100"), {r.lane1Start, 0, 0}));
            EXPECT_TRUE(Near(m.At("R108"), {r.lane1End, 0, 48}));
        }
        EXPECT_LT(m.actor->FindBone("R200"), 0);
        // Five line points a lane (J00, J02 .. J08), 5.5 above it: four spans.
        for (int l = 0; l < r.lanes; ++l) {
            for (int k = 0; k < 5; ++k) EXPECT_NEAR(m.At(Bone("L%03d", l * 100 + k)).y, 5.5f, 1e-4f);
            EXPECT_LT(m.actor->FindBone(Bone("L%03d", l * 100 + 5).c_str()), 0);
        }
        EXPECT_GE(m.actor->FindBone("N00"), 0);
        EXPECT_LT(m.actor->FindBone("N01"), 0);
        ASSERT_EQ(m.actor->GetMeshCount(), 2) << "the track, then the fence";
        const auto& meshes = static_cast<Engine::World::ModelData*>(m.model)->GetAllMeshes();
        EXPECT_EQ(meshes[0].subMeshes.size(), 3u) << "ballast, sleepers and rails";
    }
}

TEST(CourseModelTest, PiecesCarryTheBonesTheirObjectsNeed) {
    for (const char* pole : {"pole_single", "pole_double"}) {
        Loaded m(pole);
        EXPECT_GE(m.actor->FindBone("N00"), 0) << pole;
    }
    Loaded wall("wall");
    EXPECT_EQ(wall.actor->FindBone("J00"), 1);
    EXPECT_GE(wall.actor->FindBone("J08"), 0);
    Loaded sky("sky");
    EXPECT_EQ(sky.actor->GetBoneCount(), 4) << "one lift per sky value";
    for (const std::string& kind : DataGen::CourseModelKinds()) {
        Loaded m(kind);
        EXPECT_GT(m.actor->GetMeshCount(), 0) << kind;
    }
}

// Poses the rail model the way the race bends a section: the first joint takes the start
// rotation (x, z, y), the joints after it a share of the bend each.
TEST(CourseModelTest, ABentRailEndsWhereTheWritersPlacementPutsIt) {
    const course::Vec3 rotation{-3.0f, 40.0f, 2.0f}, bend{4.0f, 25.0f, -6.0f};
    const Vector3D start(10, 2, -5);
    Loaded m("rail_single");
    m.actor->ResetTransform();
    m.actor->SetTranslation(start);
    const auto turn = [](Matrix& local, const course::Vec3& degrees) {
        if (degrees.x != 0.0f) local = local * Matrix::GetRotationX(course::DegreesToAngle(degrees.x));
        if (degrees.z != 0.0f) local = local * Matrix::GetRotationZ(course::DegreesToAngle(degrees.z));
        if (degrees.y != 0.0f) local = local * Matrix::GetRotationY(course::DegreesToAngle(degrees.y));
    };
    turn(m.actor->GetBoneLocalMatrix(1), rotation);
    for (int k = 2; k <= 8; ++k) turn(m.actor->GetBoneLocalMatrix(k), {bend.x / 8.0f, bend.y / 8.0f, bend.z / 8.0f});
    m.actor->UpdateTransform();

    course::Course c;
    c.models.push_back({"Rail_Single.smf", 8, 1, {}});
    course::Rail rail;
    rail.model = 0;
    rail.position = {start.x, start.y, start.z};
    rail.rotation = rotation;
    rail.bend = bend;
    c.rails.push_back(rail);
    const std::vector<course::RailFrame> frames = course::PlaceRails(c, {6.0f});
    EXPECT_TRUE(Near(m.At("J08"), frames[0].end.GetTranslation()));
    EXPECT_TRUE(Near(m.At("J00"), frames[0].firstJoint.GetTranslation()));
    // A point given in the rail's start frame: 2 to the right of "J00", before any bend.
    const course::Vec3 side = course::AtRail(frames[0], {2, 0, 0});
    const Vector3D right = Vector3D(2, 0, 0).TransformCoord(m.actor->GetBoneWorldMatrix(1));
    EXPECT_TRUE(Near(right, {side.x, side.y, side.z}));
}

}  // namespace
