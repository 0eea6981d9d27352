// The sample cars' collision shapes touch with the parts the contact rule reads: a car closing
// on another's tail meets it front to rear, a car drawing alongside meets it side to side.
#include <gtest/gtest.h>

#include <memory>

#include "CourseRun.h"
#include "Platform/Time.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

constexpr s32 kContactMap = 1;

// Places an actor at `at`, facing +z like a car at rest.
void Place(Engine::ISceneActor* actor, const Vector3D& at) {
    actor->ResetTransform();
    actor->ApplyMatrix(Matrix::GetTranslation(at.x, at.y, at.z));
    actor->UpdateTransform();
}

struct Approach {
    const char* name;
    Vector3D from;  // where the moving car starts, far from the standing one at the origin
    Vector3D step;  // how it closes in, a little each time
    s32 standingLo, standingHi;  // the standing car's part
    s32 movingLo, movingHi;      // the moving car's part
};

TEST(SampleContactTest, CarsMeetWithTheirEndAndSideParts) {
    ScopedFatalThrow fatal;
    CCoursePackApp app;
    ASSERT_TRUE(app.Start(VANT_BIN_DIR));
    cVant_Mgr* mgr = app.GetGameManager();
    mgr->SetPlayerCount(1);
    cCourseRun run(&app, kContactMap, TrainsOfMap(kContactMap), nullptr);
    while (!run.UpdateSession()) Sleep(1);

    const Approach approaches[] = {
        {"from behind", {0, 0, -60}, {0, 0, 0.05f}, 2, 2, 1, 1},
        {"from the right", {8, 0, 0}, {-0.02f, 0, 0}, 6, 8, 3, 5},
    };
    for (s32 t = 0; t < run.Game()->GetTrainCount(); ++t) {
        cVant_Train* train = run.Game()->GetTrain(t);
        if (train->GetCarCount() < 2) continue;
        Engine::ISceneActor* standing = train->GetCar(0)->GetCollisionActor();
        Engine::ISceneActor* moving = train->GetCar(train->GetCarCount() - 1)->GetCollisionActor();
        ASSERT_NE(standing, nullptr);
        ASSERT_NE(moving, nullptr);
        for (const Approach& a : approaches) {
            SCOPED_TRACE(testing::Message() << "train " << t << ", " << a.name);
            Place(standing, {});
            Vector3D at = a.from;
            bool touched = false;
            for (s32 n = 0; n < 2000 && !touched; ++n, at = at + a.step) {
                Place(moving, at);
                touched = standing->HitTestActor(moving);
            }
            ASSERT_TRUE(touched);
            const s32 standingPart = standing->GetContact().m_nPart;
            ASSERT_TRUE(moving->HitTestActor(standing));
            const s32 movingPart = moving->GetContact().m_nPart;
            EXPECT_GE(standingPart, a.standingLo);
            EXPECT_LE(standingPart, a.standingHi);
            EXPECT_GE(movingPart, a.movingLo);
            EXPECT_LE(movingPart, a.movingHi);
        }
    }
}

}  // namespace
