// A formation's creation as the race session makes it: the cars (head first, then the tail car,
// then the middle cars), the head-light flares and the tail-lamp trails, and what stops each.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "vant/cVant_Mgr.h"
#include "world/SceneActor.h"

namespace {

class FormationCreateTest : public CarFixture {
protected:
    // Trail models for the tail lamps, three joints long.
    void FillTrailModels() {
        Info()->m_TrailLength = 3;
        for (s32 k = 0; k < 2; ++k) {
            Engine::IModelData** slot = m_pManager->GetTailLampModel(0, k);
            if (*slot != nullptr) (*slot)->Release();
            *slot = LoadModel(TrailModel(4, false));
        }
    }
    // The steps of the session's train creation, in its order.
    void Create() {
        train.Create(0, m_pScene3D, m_pManager, 0, nullptr);
        train.CreateHeadLights(m_pManager->GetTrainTableA(0, 0), m_pManager->GetTrainTableB(0, 0));
        train.CreateTailLamps(m_pManager->GetTrainTableC(0, 0), m_pManager->GetTrainTableD(0, 0));
        train.CreateTailLampTrails(m_pScene3D);
    }
    // The model the car's body actor was made from.
    const Engine::IModelData* BodyModel(s32 car) {
        return &static_cast<Engine::World::SceneActor*>(Car(car)->GetBodyActor())->GetModel();
    }
};

TEST_F(FormationCreateTest, EachLackingPartStopsTheCreationWithItsMessage) {
    struct Case {
        const char* what;
        s32 cars;
        u8 headLights;
        // The tail lamps the trails are made for. The cars are made for at most one: the tail
        // car's creation checks its lamp bones itself, so only a count raised after it (the
        // record is shared and may change) reaches the trails' own check.
        u8 tailLamps;
        const char* message;
    };
    const Case cases[] = {
        {"a whole formation", 2, 1, 1, ""},
        {"no tail lamps: no flares and no trails", 2, 1, 0, ""},
        {"a formation without cars", 0, 1, 1, "編成数が少ないです"},
        {"a formation without head lights", 2, 0, 1, "レンズフレア数なし"},
        {"a tail lamp whose bone the tail car lacks", 2, 1, 2, "テールランプなし"},
    };
    BuildCourse(5, 2, 2);
    FillModels({});
    FillTrailModels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        Info()->m_CarCount = s8(c.cars);
        Info()->m_HeadLightCount = c.headLights;
        Info()->m_TailLampCount = c.tailLamps > 0 ? 1 : 0;
        const std::string message = FatalOf([&] {
            train.Create(0, m_pScene3D, m_pManager, 0, nullptr);
            train.CreateHeadLights(m_pManager->GetTrainTableA(0, 0), m_pManager->GetTrainTableB(0, 0));
            // Lamp flares read the lamps' shapes, which this formation record has none of.
            Info()->m_TailLampCount = c.tailLamps;
            train.CreateTailLampTrails(m_pScene3D);
        });
        EXPECT_EQ(message, c.message);
        if (*c.message == '\0') {
            EXPECT_NE(train.GetHeadLight(0), nullptr);
            EXPECT_EQ(train.GetTrails() != nullptr, c.tailLamps > 0);
        }
    }
    Info()->m_CarCount = 2;
    Info()->m_HeadLightCount = 1;
    Info()->m_TailLampCount = 0;
    NextCase();
    Create();
    EXPECT_EQ(train.GetTailLamp(0), nullptr) << "a formation without tail lamps has no lamp flares";
    EXPECT_EQ(train.GetTrails(), nullptr);
}

// Head car (kind 0), then the tail car (kind 2), then the middle cars (kind 1) in ascending
// order: a kind whose body model is missing stops the creation there, with the cars made before
// it standing and those after it empty.
TEST_F(FormationCreateTest, CarsAreMadeHeadThenTailThenTheMiddleCars) {
    BuildCourse(5, 4, 2);
    FillModels({});
    Info()->m_TailLampCount = 0;
    struct Case {
        s32 missingKind;  // -1: none
        bool made[4];     // which cars have their actors afterwards
    };
    const Case cases[] = {
        {1, {true, false, false, true}},
        {2, {true, false, false, false}},
        {-1, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missingKind);
        NextCase();
        Engine::IModelData* kept = nullptr;
        if (c.missingKind >= 0) std::swap(kept, *m_pManager->GetCarBodyModel(0, c.missingKind));
        const std::string message = FatalOf([&] { train.Create(0, m_pScene3D, m_pManager, 0, nullptr); });
        if (c.missingKind >= 0) std::swap(kept, *m_pManager->GetCarBodyModel(0, c.missingKind));
        EXPECT_EQ(message, c.missingKind >= 0 ? "アクターが存在しません" : "");
        ASSERT_EQ(train.GetCarCount(), 4);
        for (s32 car = 0; car < 4; ++car) EXPECT_EQ(Car(car)->GetBodyActor() != nullptr, c.made[car]) << car;
    }
    const s32 kindOf[4] = {0, 1, 1, 2};
    for (s32 car = 0; car < 4; ++car) {
        const s32 kind = kindOf[car];
        EXPECT_EQ(Car(car)->GetCarKind(), &Info()->m_Kind[kind]) << car;
        EXPECT_EQ(BodyModel(car), *m_pManager->GetCarBodyModel(0, kind)) << car;
        EXPECT_EQ(Car(car)->m_CarNo, car);
    }
}

}  // namespace
