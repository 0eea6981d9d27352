// The pose pass of view 0's cars: the drift decay, the tipping pivots of the body lean, the
// track-change yaw of a single-bogie car, the lift's return after a crash, the rear attachment
// point that jumps, the marker matrices of the head and last cars, and the rail record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CarFixture.h"

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// Gives each test a placed train, after which the tests set one value in the car state, call
// UpdatePose directly and read back the bones or the state.
class CarPoseTest : public CarFixture {
protected:
    // `cars` cars on `bogies` bogies standing on rail 3 of a fresh course.
    void Stand(s32 cars, s32 bogies, const CarModelSpec& spec = {}) {
        // The course and session are always made for two cars on two bogies; the formation's
        // counts are then changed before the cars are created from them.
        BuildCourse(6, 2, 2);
        Info()->m_CarCount = s8(cars);
        Info()->m_BogieCount = s8(bogies);
        CarModelSpec models = spec;
        // Overrides the count in the given spec, because a body built for one bogie has no TRACK1
        // and can't serve a two-bogie formation.
        models.bogies = bogies;
        FillModels(models);
        BuildTrain(&train);
        Place(3, 0);
    }
    Matrix Local(Engine::ISceneActor* actor, const char* bone) { return actor->GetBoneLocalMatrix(actor->FindBone(bone)); }
    static bool Same(const Matrix& a, const Matrix& b, f32 tolerance = 1e-4f) {
        for (s32 i = 0; i < 16; ++i) {
            if (std::fabs(a[i] - b[i]) > tolerance) return false;
        }
        return true;
    }
};

// The decay stops at zero instead of crossing it: 0.3 less a step of 1 gives 0, not -0.7. A step
// of 2 takes off only 1, so 10 becomes 9, while 700 is expected at 500 rather than 699. Negative
// angles mirror this.
TEST_F(CarPoseTest, TheDriftAngleDecaysTowardZeroByTheStep) {
    Stand(1, 2);
    struct Case {
        f32 angle, step, after;
    };
    const Case cases[] = {{0.3f, 1.0f, 0.0f}, {-0.3f, 1.0f, 0.0f}, {700.0f, 1.0f, 500.0f}, {-700.0f, 1.0f, -500.0f},
                          {10.0f, 0.5f, 9.5f}, {10.0f, 2.0f, 9.0f}, {-10.0f, 2.0f, -9.0f}};
    for (const Case& c : cases) {
        CarState(0)->m_DriftAngle = c.angle;
        Car(0)->UpdatePose(nullptr, c.step);
        EXPECT_EQ(CarState(0)->m_DriftAngle, c.after) << c.angle << " step " << c.step;
    }
}

// The sign of the ratio picks the pivot: negative tips HAKO_ROT_RD, positive HAKO_ROT_LD, and the
// other one stays unturned. Angle and sideways shift scale with the ratio, 90 degrees and 4.5 at
// full lean.
TEST_F(CarPoseTest, ALeanRatioTipsTheBodyAboutOneSidesPivot) {
    Stand(2, 2);
    struct Case {
        f32 ratio;
        s32 car;
        Matrix rd, ld;
    };
    const Matrix none = Matrix::GetTranslation(0, 0, 0);
    // 65536 units make a full turn, so 16384 is 90 degrees.
    Matrix rdHead = Matrix::GetRotationZ(16384);
    rdHead.Translation(-4.5f, 2.59f, 0);
    // The second car gets the same turn and shift as the head car but not the 2.59 of height.
    Matrix rdOther = Matrix::GetRotationZ(16384);
    rdOther.Translation(-4.5f, 0, 0);
    // Half the ratio gives 45 degrees and 4.5 / 2 = 2.25 sideways, yet the height stays at the
    // full 2.59.
    Matrix ldHalf = Matrix::GetRotationZ(-8192);
    ldHalf.Translation(2.25f, 2.59f, 0);
    const Case cases[] = {{-1.0f, 0, rdHead, none}, {-1.0f, 1, rdOther, none}, {0.0f, 0, none, none},
                          {0.5f, 0, none, ldHalf}};
    for (const Case& c : cases) {
        // Jump puts the whole ratio into effect for the next pose, with no easing in between. The
        // zero case follows a full tip of the same car, so it also shows the pivot going back.
        CarState(c.car)->m_BodyLeanRatio.Jump(c.ratio);
        Car(c.car)->UpdatePose(nullptr, 1.0f);
        Engine::ISceneActor* body = Car(c.car)->GetBodyActor();
        EXPECT_TRUE(Same(Local(body, "HAKO_ROT_RD"), c.rd)) << c.ratio << " car " << c.car;
        EXPECT_TRUE(Same(Local(body, "HAKO_ROT_LD"), c.ld)) << c.ratio << " car " << c.car;
    }
}

TEST_F(CarPoseTest, OnlyASingleBogieCarTurnsWithTheTrackChangeYaw) {
    for (s32 bogies : {1, 2}) {
        SCOPED_TRACE(bogies);
        // The second round reuses the course that Stand laid in the first, so only the cars and
        // models are made anew.
        if (bogies == 2) {
            NextCase();
            Info()->m_BogieCount = 2;
            FillModels({});
            BuildTrain(&train);
            Place(3, 0);
        } else {
            Stand(1, 1);
        }
        CarState(0)->m_TurnYaw.Jump(40.0f);
        Car(0)->UpdatePose(nullptr, 1.0f);
        const bool single = bogies == 1;
        // The body takes half the yaw and the bogie below all of it. In units of 65536 to a turn,
        // 20 degrees is 3640.9 and 40 degrees 7281.8, both cut to whole numbers.
        EXPECT_TRUE(Same(Local(Car(0)->GetBodyActor(), "BODY_DIR"), single ? Matrix::GetRotationY(3640) : Matrix()));
        EXPECT_TRUE(Same(Local(Car(0)->m_pBogieActor[0], "TRACK_DIR"), single ? Matrix::GetRotationY(7281) : Matrix()));
    }
}

TEST_F(CarPoseTest, ACrashedCarsLiftComesDownOver120AndTheLandingEndsTheCrash) {
    Stand(1, 2);
    cCarState* s = CarState(0);
    Car(0)->SetGame(nullptr);  // no spark pass: the landing's spark countdown stays as set
    // Raises the lift first, so that the crash has a height to come down from.
    s->m_Swing.Set(kEaseLinear, 0.0f, 3.0f, 0.0f);
    s->SetFlag(kCarFlagCrash | kCarFlagCrashStarted, true);
    // This pose only starts the descent and doesn't count toward its 120 steps: after 119 more the
    // car is still up, and the next one lands it.
    Car(0)->UpdatePose(nullptr, 1.0f);
    EXPECT_EQ(s->m_Swing.GetTarget(), 0.0f);
    EXPECT_EQ(s->m_Swing.GetDuration(), 120.0f);
    for (s32 f = 0; f < 119; ++f) Car(0)->UpdatePose(nullptr, 1.0f);
    EXPECT_GT(s->m_Swing.GetValue(), 0.0f);
    EXPECT_TRUE(s->TestFlag(kCarFlagCrash));
    Car(0)->UpdatePose(nullptr, 1.0f);
    EXPECT_EQ(s->m_Swing.GetValue(), 0.0f);
    EXPECT_FALSE(s->TestFlag(kCarFlagCrash | kCarFlagCrashStarted));
    // The landing itself sets this countdown; a spark pass in the same pose could already have
    // changed it.
    EXPECT_EQ(s->m_SparkTimer[1], 30.0f);
}

TEST_F(CarPoseTest, ARearAttachmentPointThatJumpsCrashesTheCar) {
    Stand(1, 2);
    cCarState* s = CarState(0);
    // Settles the attachment points, so the shift below is the only jump the next pose can find.
    Car(0)->UpdatePose(nullptr, 1.0f);
    // A recognisable value, to show that the crash leaves the correction alone.
    s->m_RearCorrection = 1.25f;
    // Moves the stored centre of the rear bogie, not the car, so the next pose finds its own point
    // far from the one kept.
    s->m_Track[0].m_Bogie[1].m_Center.z += 18.5f;
    Car(0)->UpdatePose(nullptr, 1.0f);
    EXPECT_TRUE(s->TestFlag(kCarFlagCrash | kCarFlagSpanTorn));
    EXPECT_EQ(s->m_RearCorrection, 1.25f) << "left as it was";
    EXPECT_EQ(s->m_SpeedMul.GetTarget(), 0.0f);
    EXPECT_EQ(s->m_SpeedMul.GetDuration(), 600.0f);
    // The shifted centre is gone: the pose stored the bone's real position again.
    EXPECT_TRUE(Near(s->m_Track[0].m_Bogie[1].m_Center, BonePosition(Car(0)->GetBodyActor(), "TRACK1_POS")));
}

// The head car of a one-car formation keeps both the head's and the last car's markers; a
// head light without its bone takes bone 0.
TEST_F(CarPoseTest, TheHeadAndLastCarsKeepTheirMarkerMatrices) {
    // Leaves out the head light's bone to reach the fallback. No pose is called here, so the
    // matrices must already be filled by the placing in Stand.
    Stand(1, 2, {{"L00_POS"}, 2});
    cCarState* s = CarState(0);
    Engine::ISceneActor* body = Car(0)->GetBodyActor();
    auto world = [&](const char* bone) { return body->GetBoneWorldMatrix(body->FindBone(bone)); };
    EXPECT_TRUE(Same(s->m_HeadMatrix[0], world("TOP")));
    EXPECT_TRUE(Same(s->m_HeadMatrix[4], world("CENTER_CAM")));
    EXPECT_TRUE(Near(s->m_CameraDir, world("CENTER_CAM_DIR").GetTranslation()));
    // Kept among the tail matrices although the bone hangs from TOP, at the front of the body.
    EXPECT_TRUE(Same(s->m_TailMatrix[2], world("POINT_LIGHT")));
    EXPECT_TRUE(Same(s->m_LightMatrix[0], body->GetBoneWorldMatrix(0)));
    EXPECT_TRUE(Same(s->m_TailMatrix[0], world("C_LAST")));
    EXPECT_TRUE(Same(s->m_TailMatrix[1], world("LAST")));
    EXPECT_TRUE(Same(s->m_TailLampMatrix[0], world("TAIL00")));
}

// The drift marker's bones beside each bogie, kept for the track change's probe; the getters
// hand out copies and know only bogies 0 and 1.
TEST_F(CarPoseTest, TheDriftMarkersBonesAreKeptPerBogieForTheTrackChange) {
    Stand(1, 2);
    using Getter = Matrix (cTrainCar::*)(s32);
    // Pairs each bone with the getter that returns its kept matrix, so one loop checks all four.
    const struct {
        const char* bone;
        Getter get;
    } bones[] = {{"NL", &cTrainCar::GetDriftBoneNL},
                 {"NR", &cTrainCar::GetDriftBoneNR},
                 {"NL2", &cTrainCar::GetDriftBoneNL2},
                 {"NR2", &cTrainCar::GetDriftBoneNR2}};
    cTrainCar* car = Car(0);
    car->UpdatePose(nullptr, 1.0f);
    Engine::ISceneActor* marker = car->GetDriftActor();
    for (s32 b = 0; b < 2; ++b) {
        // There is one marker actor for both bogies, so it has to be moved to bogie b before its
        // bones are compared with the matrices kept for b.
        car->PlaceDriftActor(b);
        for (const auto& bone : bones) {
            EXPECT_TRUE(Same((car->*bone.get)(b), marker->GetBoneWorldMatrix(marker->FindBone(bone.bone))))
                << bone.bone << " of bogie " << b;
        }
    }
    // Guards against a pose that keeps the same matrices for both bogies.
    EXPECT_FALSE(Same(car->GetDriftBoneNL(0), car->GetDriftBoneNL(1))) << "the bogies stand 10 apart";
    for (const auto& bone : bones) {
        // The first index on either side of the valid range 0 to 1.
        for (s32 b : {-1, 2}) EXPECT_EQ(FatalOf([&] { (void)(car->*bone.get)(b); }), "エラー") << bone.bone << " " << b;
    }
}

TEST_F(CarPoseTest, ThePoseCopiesTheCarIntoItsRailRecordOnlyWhenGivenOne) {
    Stand(1, 2);
    cCarRailPos* record = State()->GetCarRailPos(0);
    // Clears whatever placing the car may have left in the record; otherwise an unwanted write of
    // the same position could go unnoticed.
    record->Reset();
    const cCarRailPos before = *record;
    Car(0)->UpdatePose(nullptr, 1.0f);
    // Compares the raw bytes, so a change to any field of the record would show.
    EXPECT_EQ(std::memcmp(&before, record, sizeof(before)), 0);
    Car(0)->UpdatePose(record, 1.0f);
    const cCarTrack& track = CarState(0)->m_Track[0];
    EXPECT_EQ(record->m_Position, track.m_Position);
    EXPECT_EQ(record->m_Angles, track.m_Angles);
    // The record's bogie position comes from the track's bogie centre, under a different name.
    for (s32 b = 0; b < 2; ++b) EXPECT_EQ(record->m_Bogie[b].m_Position, track.m_Bogie[b].m_Center);
}

}  // namespace
