// Car objects: the actors a car is made of, what it checks of its models when it is created
// (every bone it needs in every frame, named with its model when missing) and where it checks
// the bones it needs only sometimes, the coupler pass at a car without a rear coupler, release,
// and the links a car reads through its formation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "CarFixture.h"
#include "vant/cVant_Mgr.h"
#include "world/SceneActor.h"

namespace {

using Engine::ISceneActor;

// The meshes an actor of the engine shows.
std::vector<bool> MeshesShown(ISceneActor* actor) {
    return static_cast<Engine::World::SceneActor*>(actor)->GetMeshVisibility();
}

class CarObjectTest : public CarFixture {};

TEST_F(CarObjectTest, ACarHasABogieAndFourSparkEmittersPerBogieAllHiddenAtFirst) {
    BuildCourse(3, 2, 2);
    for (s32 bogies : {1, 2}) {
        NextCase();
        Info()->m_BogieCount = s8(bogies);
        FillModels({{}, bogies});
        BuildTrain(&train);
        for (s32 car = 0; car < 2; ++car) {
            cTrainCar* c = Car(car);
            EXPECT_EQ(c->GetBogieCount(), bogies);
            for (s32 b = 0; b < 2; ++b) EXPECT_EQ(c->m_pBogieActor[b] != nullptr, b < bogies) << bogies;
            for (s32 e = 0; e < kSparkEmitterCount; ++e) {
                ASSERT_EQ(c->m_pSparkActor[e] != nullptr, e < 4 * bogies) << bogies;
                if (e < 4 * bogies) {
                    EXPECT_EQ(MeshesShown(c->m_pSparkActor[e]), std::vector<bool>(12, false)) << e;
                }
            }
            EXPECT_NE(c->GetDriftActor(), nullptr);
            EXPECT_NE(c->GetDerailActor(), nullptr);
            EXPECT_EQ(c->m_pExtraActor, nullptr) << "the formation names no extra parts";
            EXPECT_TRUE(c->IsMainView());
            EXPECT_EQ(c->GetFormationInfo(), Info());
        }
        EXPECT_EQ(FatalOf([&] { Car(0)->GetBogieActor(bogies); }), "パラメーターが異常です");
    }
}

TEST_F(CarObjectTest, OnlyAPantographGetsAnArcAndOnlyGivenOptionPartsAreMade) {
    BuildCourse(3, 1, 2);
    FillModels({});
    train.Bind(m_pManager, 0, Info(), State());
    cVant_Mgr* mgr = m_pManager;
    Engine::IModelData* withPanta = LoadModel(ExtraModel(true));
    Engine::IModelData* withoutPanta = LoadModel(ExtraModel(false));
    Engine::IModelData* option = LoadModel(PieceModel());
    struct Case {
        Engine::IModelData* extra;
        Engine::IModelData* arc;
        bool hasArc;
    };
    const Case cases[] = {{withPanta, *mgr->GetArcModel(), true},
                          {withoutPanta, *mgr->GetArcModel(), false},
                          {withPanta, nullptr, false},
                          {nullptr, *mgr->GetArcModel(), false}};
    for (const Case& c : cases) {
        cTrainCar car;
        car.Create(0, 0, mgr, m_pScene3D, *mgr->GetCarBodyModel(0, 0), *mgr->GetCarCollisionModel(0, 0),
                   &Info()->m_Kind[0], *mgr->GetBogieModel(0), State()->GetCarRailPos(0), CarState(0),
                   *mgr->GetWheelFireModel(), *mgr->GetTrackDriftModel(0), *mgr->GetTrackOutModel(0), c.extra, c.arc,
                   nullptr, option, nullptr, &train);
        EXPECT_EQ(car.m_pExtraActor != nullptr, c.extra != nullptr);
        EXPECT_EQ(car.m_pArcActor != nullptr, c.hasArc);
        if (c.hasArc) {
            // Slower than twice the step the arc is only reset: its flashes keep what they showed.
            car.SetGame(game.get());
            car.m_pArcActor->SetMeshVisible(0, true);
            car.m_pArcActor->SetMeshVisible(1, false);
            CarState(0)->m_StepDistance = 1.9f;
            CarState(0)->m_ArcPhase = 0.5f;
            car.UpdateArc(1.0f);
            EXPECT_EQ(MeshesShown(car.m_pArcActor), (std::vector<bool>{true, false}));
            EXPECT_EQ(CarState(0)->m_ArcPhase, 0.5f);
            CarState(0)->m_StepDistance = 2.0f;
            car.UpdateArc(1.0f);
            EXPECT_EQ(CarState(0)->m_ArcPhase, 1.5f);
            EXPECT_EQ(MeshesShown(car.m_pArcActor), (std::vector<bool>{false, false})) << "no section on show above";
        }
        EXPECT_EQ(car.m_pOptionActor[0], nullptr);
        EXPECT_NE(car.m_pOptionActor[1], nullptr);
        EXPECT_EQ(car.m_pOptionActor[2], nullptr);
        car.Release();
        EXPECT_EQ(car.m_pBodyActor, nullptr);
        EXPECT_EQ(car.m_pOptionActor[1], nullptr);
        car.Release();  // twice does nothing
    }
    for (Engine::IModelData* m : {withPanta, withoutPanta, option}) m->Release();
}

// A model without a bone the car relies on stops the creation, naming the bone; a bone that
// may be absent does not.
TEST_F(CarObjectTest, AMissingRequiredBoneStopsTheCreationNamingIt) {
    struct Case {
        const char* bone;
        s32 cars;
        bool required;
    };
    BuildCourse(3, 2, 2);
    // Bones needed only in some situations (the couplers, the front camera's look point, the
    // bogie centre, TRACK0, the wheel sides, the derail bone) are checked where first needed.
    const Case cases[] = {
        {"TRACK1", 2, true},     {"TOP", 2, true},        {"CENTER_CAM_DIR", 2, true}, {"POINT_LIGHT", 2, true},
        {"C_LAST", 2, true},     {"LAST", 2, true},       {"TAIL00", 2, true},         {"OUT", 2, true},
        {"FIRE_R01", 2, true},   {"NR2", 2, true},        {"HUTA", 2, false},          {"BODY_BANK", 2, false},
        {"FIRE_L00", 2, false},  {"L00_POS", 2, false},   {"TRACK_DIR", 2, false},     {"FOR00", 2, false},
        {"F_JOINT", 2, false},   {"B_JOINT", 2, false},   {"FRONT_CAM_DIR", 2, false}, {"N_CENTER", 2, false},
        {"TRACK0", 2, false},    {"LW", 2, false},        {"RW", 2, false},            {"OUT_BONE", 2, false},
    };
    for (const Case& c : cases) {
        NextCase();
        FillModels({{c.bone}, 2});
        const std::string message = FatalOf([&] { BuildTrain(&train); });
        if (c.required) {
            EXPECT_NE(message.find(c.bone), std::string::npos) << c.bone << ": " << message;
        } else {
            EXPECT_EQ(message, "") << c.bone;
        }
    }
}

// A bone needed only in some situation stops the game when that situation first needs it,
// naming bone and model (or with the placement's own messages); until then the car runs.
TEST_F(CarObjectTest, ABoneNeededOnlySometimesStopsTheGameWhereItIsFirstNeeded) {
    struct Case {
        const char* bone;
        bool placed;  // the train stands on the rails and runs a little first
        std::function<void()> situation;
        const char* message;  // null: the message names the bone and the model
    };
    const auto pose = [this] { Car(0)->UpdatePose(nullptr, 1.0f); };
    const auto drift = [this, pose](f32 angle) {
        return [this, pose, angle] {
            cCarState* s = CarState(0);
            s->m_StepDistance = 1.0f;
            s->m_RunFactor = 1.0f;
            s->m_DriftAngle = angle;
            pose();
        };
    };
    const auto place = [this] { Place(3, 0); };
    const Case cases[] = {
        {"FRONT_CAM_DIR", true,
         [this, pose] {
             m_pManager->GetCameraState(0)->m_nMode = 11;
             pose();
         },
         nullptr},
        {"LW", true, drift(10.0f), nullptr},
        {"RW", true, drift(-10.0f), nullptr},
        {"OUT_BONE", true,
         [this, pose] {
             CarState(0)->SetFlag(kCarFlagDerailedPlus, true);
             pose();
         },
         nullptr},
        {"N_CENTER", false, place, "中心座標がありません"},
        {"TRACK0", false, place, "NULLがありません"},
        {"B_JOINT", false, place, nullptr},
        {"F_JOINT", false, place, nullptr},
    };
    BuildCourse(6, 2, 2);
    const char* bodyName = Info()->m_Kind[0].m_pBodyModel;
    const char* lastName = Info()->m_Kind[2].m_pBodyModel;
    const char* bogieName = Info()->m_pBogieModel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        NextCase();
        m_pManager->GetCameraState(0)->m_nMode = 0;
        FillModels({{c.bone}, 2});
        ASSERT_EQ(FatalOf([&] { BuildTrain(&train); }), "");
        if (c.placed) {
            ASSERT_EQ(FatalOf([&] { Place(3, 0); }), "");
            ASSERT_EQ(FatalOf([&] { Run(2, 0); }), "") << "not needed at rest, on the rails, in camera mode 0";
        }
        const std::string message = FatalOf(c.situation);
        if (c.message != nullptr) {
            EXPECT_EQ(message, c.message);
            continue;
        }
        EXPECT_NE(message.find(c.bone), std::string::npos) << message;
        const bool onBogie = c.bone[1] == 'W' || std::strcmp(c.bone, "OUT_BONE") == 0;
        // The front coupler is missed on the car behind, the last car of two.
        const char* model = onBogie ? bogieName : std::strcmp(c.bone, "F_JOINT") == 0 ? lastName : bodyName;
        if (model != nullptr) {
            EXPECT_NE(message.find(model), std::string::npos) << message;
        }
    }
    m_pManager->GetCameraState(0)->m_nMode = 0;
}

// The couplers: a head car needs no front coupler and a last car no rear one; a car without a
// rear coupler ends the coupler pass there, the cars behind keeping what the last pass that
// reached them gave.
TEST_F(CarObjectTest, ACarWithoutARearCouplerEndsTheCouplerPass) {
    BuildCourse(8, 3, 2);
    FillModels({});
    auto replaceBody = [this](s32 kind, const char* without) {
        Engine::IModelData** slot = m_pManager->GetCarBodyModel(0, kind);
        (*slot)->Release();
        *slot = LoadModel(BodyModel({{without}, 2}));
    };
    replaceBody(0, "F_JOINT");
    replaceBody(2, "B_JOINT");
    BuildTrain(&train);
    ASSERT_EQ(FatalOf([&] { Place(4, 0); }), "");
    ASSERT_EQ(FatalOf([&] { Run(30, 0x10); }), "");
    EXPECT_GT(State()->m_Speed, 0.0f);
    for (s32 car = 0; car < 2; ++car) EXPECT_LT(CarState(car)->m_JointLen, 1.0f) << "coupled: " << car;

    // The middle car without its rear coupler, each car put on the lane by itself, 18 apart.
    NextCase();
    FillModels({});
    replaceBody(1, "B_JOINT");
    BuildTrain(&train);
    Car(0)->PlaceOnRailPos(cRailPos(5, 0));
    Car(1)->PlaceOnRailPos(cRailPos(4, 5));
    Car(2)->PlaceOnRailPos(cRailPos(4, 2));
    CarState(0)->SetCouplerGap(-1.0f);
    CarState(1)->SetCouplerGap(-1.0f);
    train.SetCatchUp(1, 5.0f);
    train.SetCatchUp(2, 5.0f);
    train.UpdatePose(1.0f);
    EXPECT_NEAR(CarState(0)->m_JointLen, 2.0f, 1e-3f) << "cars 0 and 1 measured: 18 apart, couplers 8 out";
    EXPECT_NE(train.GetCatchUp(1), 5.0f);
    EXPECT_EQ(CarState(1)->m_JointLen, -1.0f) << "the pass ended at car 1";
    EXPECT_EQ(train.GetCatchUp(2), 5.0f);
}

TEST_F(CarObjectTest, ViewOnesCarFindsTheBonesViewZeroCachedAndWritesNothing) {
    BuildCourse(3, 2, 2);
    FillModels({});
    BuildTrain(&train);
    Place(2, 0);
    Run(5, 0x10);
    ASSERT_GT(State()->m_Speed, 0.0f);
    cVant_Train copy;
    BuildTrain(&copy, 1);
    const cCarState before = *CarState(0);
    PoseCopies(&copy);
    for (s32 car = 0; car < 2; ++car) {
        EXPECT_FALSE(copy.GetCar(car)->IsMainView());
        const Engine::Math::Matrix a = Car(car)->GetBodyActor()->GetWorldMatrix();
        const Engine::Math::Matrix b = copy.GetCar(car)->GetBodyActor()->GetWorldMatrix();
        for (s32 i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << car;
    }
    EXPECT_EQ(std::memcmp(&before.m_Track, &CarState(0)->m_Track, sizeof(before.m_Track)), 0);
    EXPECT_EQ(before.m_Flags, CarState(0)->m_Flags);
    EXPECT_EQ(FatalOf([&] { copy.GetCar(0)->StartRailTransfer(0, {}, 2, 100, false, -1.0f); }),
              "パラメーター取得位置を変更してください");
    for (s32 car = 0; car < 2; ++car) copy.GetCar(car)->Release();
}

}  // namespace
