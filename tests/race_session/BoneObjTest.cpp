// A rail section on models made with the model writer: the bend shared over the joints after
// the first (degrees truncated to engine units), the start rotation on the first joint, the
// captured pose written back every frame, the pieces counted from the line bones, the set-up's
// checks, and a section reused for another rail.
#include <gtest/gtest.h>

#include <cmath>

#include "SessionFixture.h"
#include "Tween.h"
#include "vant/cBoneObj.h"
#include "world/SceneActor.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Releases the test's reference to a model when the test ends.
struct ModelRef {
    Engine::IModelData* model;
    explicit ModelRef(const ModelWriter::ModelBuilder& b) : model(LoadModel(b)) {}
    ~ModelRef() {
        if (model) model->Release();
    }
    operator Engine::IModelData*() const { return model; }
};

bool NearMatrix(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-4f) return false;
    }
    return true;
}

class BoneObjTest : public SessionFixture {
protected:
    struct Pose {
        Vector3D rotation;
        Vector3D bend;
        f32 scale = 1.0f;
    };
    // A pool-style set-up (no rail record unless given) of `joints` joints at (10, 2, 30).
    void Setup(cBoneObj& obj, Engine::IModelData* model, const Pose& pose, s32 joints, u8 sets = 0, u8 companion = 0,
               cRailData* rail = nullptr, cMapModelData* record = nullptr, s32 firstJoint = 1) {
        obj.Setup(rail ? 0 : -1, rail, record, m_pScene3D, model, Matrix::GetTranslation(10, 2, 30), pose.rotation,
                  pose.bend, pose.scale, sets, companion, firstJoint, joints, 2, -1, nullptr);
    }
    // Two frames: the set-up's own pose was captured, this one is written back from the capture.
    static void NextFrame(cBoneObj& obj) { obj.UpdateBones(); }
};

TEST_F(BoneObjTest, TheBendTurnsEveryJointAfterTheFirstByItsShareAndTheCaptureKeepsIt) {
    struct Case {
        const char* what;
        s32 joints;
        Pose pose;
        s32 firstTurn;  // engine units about y of J00's local matrix
        s32 laterTurn;  // of J01 .. J(n-1)
    } cases[] = {
        {"4 joints, bend (0, 40, 0): 10 degrees each, 1820.44 truncated", 4, {{}, {0, 40, 0}}, 0, 1820},
        {"8 joints, rotation (0, 30, 0) and no bend: only the first joint turns", 8, {{0, 30, 0}, {}}, 5461, 0},
        {"8 joints, both", 8, {{0, -90, 0}, {0, 16, 0}}, -16384, 364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RailModelSpec spec;
        spec.joints = c.joints;
        ModelRef model(RailModel(spec));
        cBoneObj obj;
        Setup(obj, model, c.pose, c.joints);
        for (s32 frame = 0; frame < 2; ++frame) {
            Engine::ISceneActor* actor = obj.GetActor();
            EXPECT_TRUE(obj.IsCaptured());
            EXPECT_TRUE(NearMatrix(actor->GetBoneLocalMatrix(1), Matrix::GetRotationY(c.firstTurn)));
            for (s32 k = 2; k <= c.joints; ++k) {
                EXPECT_TRUE(NearMatrix(actor->GetBoneLocalMatrix(k), Matrix::GetTranslation(0, 0, 6) * Matrix::GetRotationY(c.laterTurn)))
                    << "joint bone " << k << " frame " << frame;
            }
            // The joint after the bent ones keeps its rest pose: (n - 1)/n of the bend in all.
            EXPECT_TRUE(NearMatrix(actor->GetBoneLocalMatrix(c.joints + 1), Matrix::GetTranslation(0, 0, 6)));
            EXPECT_TRUE(Near(actor->GetBoneWorldMatrix(0).GetTranslation(), {10, 2, 30}));
            NextFrame(obj);
        }
    }
}

TEST_F(BoneObjTest, AModelOfFewerThanFourBonesIsOnlyMoved) {
    ModelWriter::ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddBone("J00", root);
    b.AddMesh("BOX", ModelWriter::MakeBox({-1, 0, 0}, {1, 1, 1}), root);
    ModelRef model(b);
    cBoneObj obj;
    Setup(obj, model, {{0, 30, 0}, {0, 40, 0}}, 8, 1);
    EXPECT_EQ(obj.GetJointCount(), 2);
    EXPECT_FALSE(obj.IsCaptured());
    EXPECT_EQ(obj.GetSubActorCount(), 0) << "no pieces either";
    NextFrame(obj);
    EXPECT_TRUE(NearMatrix(obj.GetActor()->GetBoneLocalMatrix(1), Matrix()));
    EXPECT_TRUE(Near(BonePosition(obj.GetActor(), "J00"), {10, 2, 30}));
}

TEST_F(BoneObjTest, PiecesComeFromTheLineSpansAndTheCompanion) {
    // "L002" and "L003" there, "L004" not: three spans.
    RailModelSpec spec;
    spec.lanes = 2;
    spec.lineBones = 4;
    ModelRef model(RailModel(spec));
    cBoneObj obj;
    Setup(obj, model, {}, 8, 3);
    EXPECT_EQ(obj.GetSpanCount(), 3);
    EXPECT_EQ(obj.GetSubActorCount(), 9) << "(2 lanes + 1 pole) x 3 spans";
    EXPECT_EQ(obj.GetCompanionIndex(), -1);
    obj.SetFree();
    Setup(obj, model, {}, 8, 3, 1);
    EXPECT_EQ(obj.GetSubActorCount(), 10);
    EXPECT_EQ(obj.GetCompanionIndex(), 9);
    obj.SetFree();
    Setup(obj, model, {}, 8, 1);
    EXPECT_EQ(obj.GetSubActorCount(), 3);
    EXPECT_EQ(obj.GetSubActorCapacity(), 10) << "the piece array never shrinks";
}

TEST_F(BoneObjTest, SetUpChecksStopWithTheirMessages) {
    RailModelSpec offset;
    offset.rootFirst = false;
    ModelRef shifted(RailModel(offset));
    ModelRef rail(RailModel({}));
    ModelRef wall9(JointedModel(9));
    cBoneObj obj;
    EXPECT_EQ(FatalOf([&] { Setup(obj, shifted, {}, 8); }), "インデックスがずれています") << "J00 is bone 2";
    cBoneObj fresh;
    EXPECT_EQ(FatalOf([&] { Setup(fresh, nullptr, {}, 8); }), "アクターが存在しません") << "never had a model";
    Setup(fresh, rail, {}, 8);
    fresh.SetFree();
    EXPECT_EQ(FatalOf([&] { Setup(fresh, nullptr, {}, 8); }), "モデルが存在しません");
    cBoneObj used;
    Setup(used, rail, {}, 8);
    EXPECT_EQ(FatalOf([&] { Setup(used, rail, {}, 8); }), "有効なレールに上書きしようとしました");

    // A companion of nine joints: its ninth captured joint is one too many.
    cBoneObj withWall;
    Setup(withWall, rail, {}, 8, 0, 1);
    EXPECT_EQ(FatalOf([&] { withWall.SetupCompanion(m_pScene3D, wall9, 9); }), "マトリクス数オーバー");
    // A jointed companion whose model has no "J00".
    ModelRef box(PieceModel());
    EXPECT_EQ(FatalOf([&] { withWall.SetupCompanion(m_pScene3D, box, 8); }), "モデル内に存在しないインデックスです");
    EXPECT_EQ(FatalOf([&] { withWall.SetSubActorModel(1, m_pScene3D, box); }), "パラメーターが異常です");
}

TEST_F(BoneObjTest, BendCorrectionDividesByTheJointCountsWeight) {
    struct Case {
        s32 joints;
        f32 expected;  // for v = (8, 0, 0): 4 × (n - 1) / w(n)
    } cases[] = {{1, 0.0f}, {2, 4.0f / 0.75f}, {4, 12.0f / 0.625f}, {8, 28.0f / 0.5625f}, {16, 60.0f / 0.53125f}};
    for (const Case& c : cases) {
        ModelWriter::ModelBuilder b = JointedModel(c.joints + 3);
        ModelRef model(b);
        cBoneObj obj;
        obj.Setup(-1, nullptr, nullptr, m_pScene3D, model, Matrix(), {}, {}, 1.0f, 0, 0, 1, c.joints, 2, -1, nullptr);
        EXPECT_NEAR(obj.GetBendCorrection({8, 0, 0}).x, c.expected, 1e-3f) << c.joints;
    }
    ModelRef model(JointedModel(6));
    cBoneObj three;
    three.Setup(-1, nullptr, nullptr, m_pScene3D, model, Matrix(), {}, {}, 1.0f, 0, 0, 1, 3, 2, -1, nullptr);
    EXPECT_EQ(FatalOf([&] { three.GetBendCorrection({8, 0, 0}); }), "ボーンの数が規定値外です");
}

TEST_F(BoneObjTest, AReusedSectionShowsOrHidesTheHiddenMeshForItsOwnRail) {
    MakeCourse({{"rail", RailModel({}), 8, 1, {}}}, 2);
    cRailData* fenced = SetRail(0, 0, 1);
    cRailData* open = SetRail(1, 0, 1);
    open->m_nFlags = kRailHideMesh;
    cMapModelData* record = Map()->GetModel(0);
    auto visible = [](cBoneObj& obj) {
        return static_cast<Engine::World::SceneActor*>(obj.GetActor())->GetMeshVisibility();
    };
    cBoneObj obj;
    Setup(obj, record->m_pModel, {}, 8, 0, 0, open, record);
    EXPECT_EQ(visible(obj), (std::vector<bool>{true, false}));
    obj.SetFree();
    Setup(obj, record->m_pModel, {}, 8, 0, 0, fenced, record);
    EXPECT_EQ(visible(obj), (std::vector<bool>{true, true})) << "the same actor shows its fence again";
    obj.SetFree();
    record->m_nHiddenMesh = 2;
    EXPECT_EQ(FatalOf([&] { Setup(obj, record->m_pModel, {}, 8, 0, 0, open, record); }), "パラメーターが異常です");
}

TEST_F(BoneObjTest, ALengthScaleWithoutRotationLastsBeyondTheFirstFrame) {
    ModelRef model(RailModel({}));
    cBoneObj obj;
    Setup(obj, model, {{}, {}, 0.5f}, 8);
    EXPECT_EQ(obj.GetLength(), FastSqrt(21.0f * 21.0f)) << "J00 to J07, scaled";
    for (s32 frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Near(BonePosition(obj.GetActor(), "J08"), {10, 2, 30 + 24})) << frame;
        NextFrame(obj);
    }
    // The same actor set up again unscaled measures its own pose, not the last one.
    obj.SetFree();
    Setup(obj, model, {{0, 0, 0}, {0, 60, 0}}, 8);
    obj.SetFree();
    Setup(obj, model, {}, 8);
    EXPECT_EQ(obj.GetLength(), FastSqrt(42.0f * 42.0f));
    EXPECT_TRUE(Near(BonePosition(obj.GetActor(), "J08"), {10, 2, 78}));
}

}  // namespace
