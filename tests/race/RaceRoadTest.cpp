// Races on the generated packs inside the test process, reached through the road program's
// stand-in top menu: a story race driven by the pads (power, track change, camera), paused,
// resumed and quit to the selection with everything of the race released; two screens with
// both players' pads; a one-train course-mode race run by the CPU driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <filesystem>
#include <map>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "Engine/Headless.h"
#include "RaceRoad.h"
#include "support/FatalCatcher.h"
#include "Scene/SceneVant.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cChkStation.h"
#include "vant/cRaceDisp.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr unsigned kRoadFrameLimit = 6000;

cRoadRace Race(s32 kind, s32 map, s32 story, s32 trains) {
    cRoadRace race;
    race.kind = kind;
    race.map = map;
    race.story = story;
    race.trains = trains;
    return race;
}

class RaceRoadTest : public ::testing::Test {
protected:
    RaceRoadTest() : m_Folder(kRoadFrameLimit) {}

    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
    }

    // Holds `key` of `player` for `frames` frames.
    static void Hold(RaceApp& app, s32 player, s32 key, s32 frames) {
        app.SetKey(player, key, true);
        for (s32 i = 0; i < frames; ++i) app.Frame();
        app.SetKey(player, key, false);
        app.Frame();
    }

    static cVant_Train* Train(RaceApp& app, s32 i) { return app.Race()->GetView(0)->GetGame()->GetTrain(i); }

    RaceFolder m_Folder;
};

TEST_F(RaceRoadTest, StoryRaceTakesThePadsPausesAndQuitsToTheSelection) {
    RaceApp app(Race(1, 2, 0, 2));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilStarted(kLoadLimit));
    cVant_Mgr* mgr = app.Manager();
    CSceneVant* race = app.Race();
    ASSERT_EQ(race->GetScreenCount(), 1);
    EXPECT_EQ(race->GetView(0)->m_pRenderTarget->GetSize(), cPointI(1280, 720));
    EXPECT_TRUE(mgr->IsRaceStarted()) << "the story's start script ends in the count-down";
    EXPECT_TRUE(race->GetRaceDisp(0)->IsStarted());
    app.Frame();
    EXPECT_EQ(race->GetView(0)->GetGame()->GetMode(), cVant_Game::kModeRun);

    Hold(app, 0, kKeyPower, 60);
    EXPECT_GT(mgr->GetTrainState(0)->m_Speed, 0.0f) << "power held reaches the drive model";
    app.Press(kKeyTrackRight);
    app.Press(kKeyTrackLeft);
    app.Press(kKeyCamera);
    EXPECT_EQ(mgr->GetCameraState(0)->m_nMode, 1);

    app.Press(kKeyPause);
    ASSERT_TRUE(mgr->IsPause());
    const cTrainState& state = *mgr->GetTrainState(0);
    const s8 notch = state.m_Notch;
    const s8 brake = state.m_BrakeNotch;
    const f32 speed = state.m_Speed;
    const s32 seconds = mgr->GetPlaySeconds();
    const Engine::Math::Vector3D eye = mgr->GetCameraState(0)->m_Eye;
    Hold(app, 0, kKeyBrake, 90);
    EXPECT_EQ(state.m_Notch, notch) << "nothing steps while paused";
    EXPECT_EQ(state.m_BrakeNotch, brake);
    EXPECT_EQ(state.m_Speed, speed);
    EXPECT_EQ(mgr->GetPlaySeconds(), seconds);
    EXPECT_EQ(mgr->GetCameraState(0)->m_Eye.x, eye.x);

    // The second item, chosen: the race fades out and hands over to the selection.
    for (s32 i = 0; i < 30; ++i) app.Frame();
    app.Press(kKeyDown);
    app.Press(kKeyPower);
    for (s32 i = 0; i < 200 && !app.HandedOver(); ++i) app.Frame();
    ASSERT_TRUE(app.HandedOver());
    EXPECT_EQ(mgr->GetEndValue(), 4);
    EXPECT_EQ(app.Race(), nullptr);
    EXPECT_EQ(mgr->GetMapData(), nullptr) << "the race was torn down";
    EXPECT_EQ(mgr->GetComicScriptMgr(), nullptr);
    EXPECT_EQ(mgr->GetCpuRouteMgr(), nullptr);
    EXPECT_EQ(mgr->GetGameObjMgr()->CountUsed(), 0);
    EXPECT_EQ(mgr->GetScreenScene(0), nullptr);
    EXPECT_EQ(mgr->GetScreenScene(1), nullptr);
    EXPECT_EQ(app.Watch().GetGoalTrain(), -1);
    EXPECT_GT(app.Watch().GetFrames(), 100);
    mgr->EndRace();  // a second teardown finds nothing left to free
    EXPECT_EQ(mgr->GetMapData(), nullptr);
}

TEST_F(RaceRoadTest, ResumedRaceStepsAgain) {
    RaceApp app(Race(1, 2, 0, 2));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilStarted(kLoadLimit));
    cVant_Mgr* mgr = app.Manager();
    for (s32 i = 0; i < 30; ++i) app.Frame();
    app.Press(kKeyPause);
    ASSERT_TRUE(mgr->IsPause());
    for (s32 i = 0; i < 30; ++i) app.Frame();
    app.Press(kKeyPower);  // the first item: back to the race
    for (s32 i = 0; i < 30 && mgr->IsPause(); ++i) app.Frame();
    ASSERT_FALSE(mgr->IsPause());
    const f32 speed = mgr->GetTrainState(0)->m_Speed;
    Hold(app, 0, kKeyPower, 30);
    EXPECT_GT(mgr->GetTrainState(0)->m_Speed, speed);
    EXPECT_FALSE(app.HandedOver());
}

TEST_F(RaceRoadTest, TwoScreensShowBothPlayersViewsAndTakeBothPads) {
    RaceApp app(Race(2, 20, 0, 2));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilRacing(kLoadLimit));
    cVant_Mgr* mgr = app.Manager();
    CSceneVant* race = app.Race();
    ASSERT_EQ(race->GetScreenCount(), 2);
    EXPECT_TRUE(mgr->IsRaceStarted());
    for (s32 v = 0; v < 2; ++v) {
        EXPECT_EQ(race->GetView(v)->m_pRenderTarget->GetSize(), cPointI(1280, 360));
        Rect2D<f32> rect;
        race->GetView(v)->GetGame()->GetViewRect(&rect);
        EXPECT_EQ(rect.x, 0.0f);
        EXPECT_EQ(rect.y, 360.0f * f32(v));
        EXPECT_EQ(rect.w, 1280.0f);
        EXPECT_EQ(rect.h, 360.0f);
    }
    app.Frame();
    EXPECT_EQ(race->GetView(1)->GetGame()->GetMode(), cVant_Game::kModeRun);
    // Player 1's power key is the comma.
    app.SetKey(0, kKeyPower, true);
    app.SetKey(1, 0x33, true);
    for (s32 i = 0; i < 60; ++i) app.Frame();
    EXPECT_GT(mgr->GetTrainState(0)->m_Notch, 0);
    EXPECT_GT(mgr->GetTrainState(1)->m_Notch, 0);
}

TEST_F(RaceRoadTest, OneTrainCourseModeRaceRunsOnTheCpuDriver) {
    RaceApp app(Race(3, 1, 0, 1));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilRacing(kLoadLimit));
    cVant_Mgr* mgr = app.Manager();
    EXPECT_EQ(mgr->GetPlayerCount(), 0);
    EXPECT_TRUE(mgr->IsRaceStarted());
    const s32 frames = app.Race()->GetRaceFrames();
    for (s32 i = 0; i < 120; ++i) ASSERT_TRUE(app.Frame());
    EXPECT_EQ(app.Race()->GetRaceFrames(), frames + 120);
    app.Press(kKeyCamera);  // no human player: the camera stays
    const s32 mode = mgr->GetCameraState(0)->m_nMode;
    EXPECT_TRUE(mode == 0 || mode == 5 || mode == 6) << mode;
}

// Course mode on each course: the lone CPU train takes its behaviour from the course's trigger,
// drives its route to the goal and the race hands over by itself. On the title's course (map 14)
// six CPU trains race: each takes its behaviour at the gate past the front start, and the front
// train, which no one behind it catches, reaches the goal first.
TEST_F(RaceRoadTest, CourseModeRacesEndByThemselves) {
    const struct {
        s32 map, story, trains, winner;
    } kRaces[] = {{11, 0, 1, 0}, {12, 1, 1, 0}, {13, 3, 1, 0}, {14, 3, 6, 5}};
    for (const auto& race : kRaces) {
        SCOPED_TRACE(race.map);
        RaceApp app(Race(3, race.map, race.story, race.trains));
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(app.RunUntilRacing(kLoadLimit));
        EXPECT_EQ(app.Manager()->GetTrainCount(), race.trains);
        // Every train has taken its behaviour from the course before the goal.
        const auto allDriven = [&] {
            for (s32 t = 0; t < race.trains; ++t) {
                if (app.Manager()->GetTrainState(t)->m_Cpu.m_Mode <= 0) return false;
            }
            return true;
        };
        bool driven = false;
        for (s32 i = 0; i < 3000 && !app.HandedOver(); ++i) {
            if (app.Watch().GetGoalTrain() < 0) driven = driven || allDriven();
            ASSERT_TRUE(app.Frame());
        }
        EXPECT_TRUE(app.HandedOver()) << "the race never ended";
        EXPECT_TRUE(driven) << "a train raced without a behaviour";
        EXPECT_EQ(app.Watch().GetGoalTrain(), race.winner);
        EXPECT_GT(app.Watch().GetFrames(), 300) << "the trains ran the course";
    }
}

// What train 0 meets along a course, in the order the course file lays it out: the stations
// (a named one shows its caption, the goal station ends the race for the train) and the check
// points from 1 on (0 is the start). A check point's box stands at its rail's start, a station's
// at its rail's first joint, so on one rail the check point comes first. The goal check point
// is passed at the goal, not on its own.
struct CourseMark {
    enum Kind { kCaption, kCheckPoint, kGoal };
    Kind kind;
    s32 index;  // station or check point
    s32 frame = -1;

    bool operator==(const CourseMark& o) const { return kind == o.kind && index == o.index; }
};

std::ostream& operator<<(std::ostream& out, const CourseMark& mark) {
    static const char* const kNames[] = {"caption", "check point", "goal"};
    return out << kNames[mark.kind] << " " << mark.index << " (race frame " << mark.frame << ")";
}

std::vector<CourseMark> CourseMarks(cMapData* map) {
    struct Placed {
        s32 rail, order;
        CourseMark mark;
    };
    std::vector<Placed> placed;
    for (s32 k = 1; k < map->m_nCheckPointCount; ++k) {
        const cChkPointData* point = map->GetCheckPoint(k);
        if (point->m_nType != kChkPointGoal) placed.push_back({point->m_nRail, 0, {CourseMark::kCheckPoint, k}});
    }
    for (s32 i = 0; i < map->m_nStationCount; ++i) {
        const cStationData* station = map->GetStation(i);
        const CourseMark::Kind kind = station->m_nType == kStationGoal ? CourseMark::kGoal : CourseMark::kCaption;
        placed.push_back({station->m_nRail, 1, {kind, i}});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.rail != b.rail ? a.rail < b.rail : a.order < b.order;
    });
    std::vector<CourseMark> marks;
    for (const Placed& p : placed) marks.push_back(p.mark);
    return marks;
}

f32 RoadDistance(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b) {
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The records of the last frame that draw a text into `target`, or the sprites of it on the screen.
std::vector<Engine::DrawCall> CallsOf(RaceApp& app, Engine::DrawOp op, const Engine::ITexture* texture) {
    std::vector<Engine::DrawCall> found;
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(app.GetRenderer())) {
        if (call.op != op) continue;
        const bool into = op == Engine::DrawOp::Text && call.target.pointer == texture;
        const bool of =
            op == Engine::DrawOp::DrawSprite && call.texture.pointer == texture && call.target.label == "screen";
        if (into || of) found.push_back(call);
    }
    return found;
}

struct StoryCourse {
    s32 map, story;
    const char* station;  // the name of the course's first station, as the course file has it
    bool goalScript;      // the goal check point's script runs in place of the goal banner
};

// A story race driven from the pads: power from the signal, one track change on the two-lane
// stretch, the brakes for a while after the first check point, power again to the goal. Train 0
// meets the course's captions, check points and goal station in course order, each where its box
// stands; the CPU rival counts the human trains' check points as passed; the goal hands over
// with end value 4 and the race leaves nothing behind.
class StoryRaceCourseTest : public RaceRoadTest, public ::testing::WithParamInterface<StoryCourse> {};

TEST_P(StoryRaceCourseTest, CaptionsCheckPointsAndGoalComeInCourseOrder) {
    const StoryCourse& course = GetParam();
    RaceApp app(Race(1, course.map, course.story, 2));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilRacing(kLoadLimit));
    cVant_Mgr* mgr = app.Manager();
    cMapData* map = mgr->GetMapData();
    ASSERT_GE(map->m_nStationCount, 2);
    ASSERT_STREQ(map->GetStation(0)->m_pName, course.station);
    for (s32 k = 0; k < map->m_nCheckPointCount; ++k) {
        ASSERT_NE(map->GetCheckPoint(k)->m_nType, kChkPointCpu) << "the expected passages assume no CPU-only point";
        ASSERT_NE(map->GetCheckPoint(k)->m_nType, kChkPointShared);
    }
    const std::vector<CourseMark> expected = CourseMarks(map);
    const s32 trains = mgr->GetTrainCount();
    std::vector<u8> pointTypes;  // the course goes with the race: what the end checks need
    for (s32 k = 0; k < map->m_nCheckPointCount; ++k) pointTypes.push_back(map->GetCheckPoint(k)->m_nType);

    std::vector<CourseMark> seen;
    std::vector<std::vector<std::pair<s32, s32>>> passed;
    passed.resize(size_t(trains));  // per train: (check point, frame)
    std::vector<s32> nextPoint(size_t(trains), 1);
    s32 nextStation = 0, startFrame = -1, changeFrame = -1, brakeFrom = -1, captionCheck = -1;
    s32 captionStation = -1;
    f32 brakeSpeed = 0.0f, brakedSpeed = 0.0f;
    bool bannerShown = false;
    const cCarState* startCar = mgr->GetTrainState(0)->GetCarState(0);
    const s32 startLane = startCar->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nLanePoint / 100;  // lane × 100 + point
    bool laneChanged = false;

    for (s32 i = 0; i < 8000 && !app.HandedOver(); ++i) {
        ASSERT_TRUE(app.Frame());
        CSceneVant* race = app.Race();
        if (!race) continue;
        const s32 frame = race->GetRaceFrames();
        cTrainState* state = mgr->GetTrainState(0);
        cCarState* head = state->GetCarState(0);
        const Engine::Math::Vector3D point = head->m_HeadMatrix[0].GetTranslation();

        // The pads: power from the start, the track change, the brakes after the first check point.
        if (startFrame < 0 && mgr->IsRaceStarted()) {
            startFrame = frame;
            app.SetKey(0, kKeyPower, true);
        }
        // The second lane of the sample courses' two-lane stretch lies to the right of the first.
        const cRailPos at = head->m_Track[0].m_Bogie[0].m_FrontRailPos;
        const bool twoLanes = map->GetRail(at.m_nRail)->m_nLaneCount > 1;
        if (changeFrame < 0 && startFrame >= 0 && state->m_Speed > 1.0f && twoLanes) {
            changeFrame = frame;
            app.SetKey(0, startLane == 0 ? kKeyTrackRight : kKeyTrackLeft, true);
        } else if (changeFrame >= 0) {
            app.SetKey(0, kKeyTrackRight, false);
            app.SetKey(0, kKeyTrackLeft, false);
        }
        laneChanged = laneChanged || (twoLanes && at.m_nLanePoint / 100 != startLane);
        if (brakeFrom < 0 && nextPoint[0] > 1) {
            brakeFrom = frame;
            brakeSpeed = state->m_Speed;
            app.SetKey(0, kKeyPower, false);
            app.SetKey(0, kKeyBrake, true);
        } else if (brakeFrom >= 0 && frame == brakeFrom + 40) {
            brakedSpeed = state->m_Speed;
            app.SetKey(0, kKeyBrake, false);
            app.SetKey(0, kKeyPower, true);
        }

        // The captions and the goal station of train 0.
        cStationNameDisp& caption = app.Race()->GetView(0)->GetGame()->GetStationDisp()[0];
        for (; nextStation < caption.GetNextStation(); ++nextStation) {
            const cStationData* station = map->GetStation(nextStation);
            const bool goal = station->m_nType == kStationGoal;
            seen.push_back({goal ? CourseMark::kGoal : CourseMark::kCaption, nextStation, frame});
            SCOPED_TRACE(seen.back());
            if (goal) {
                EXPECT_EQ(race->GetRaceDisp(0)->IsGoalShown(), !course.goalScript)
                    << "the goal station plays the banner unless the goal check point's script does";
            }
            EXPECT_LT(RoadDistance(point, map->GetRail(station->m_nRail)->m_mtxFirstJoint.GetTranslation()), 30.0f)
                << "the head of the train at the station's first joint";
            if (goal) continue;
            const std::vector<Engine::DrawCall> texts = CallsOf(app, Engine::DrawOp::Text, caption.GetTarget());
            ASSERT_EQ(texts.size(), 1u) << "the name is rendered into the caption";
            EXPECT_EQ(texts[0].text, station->m_pName);
            EXPECT_EQ(CallsOf(app, Engine::DrawOp::DrawSprite, caption.GetTarget()).size(), 1u) << "and shown";
            captionCheck = frame + 30;
            captionStation = nextStation;
        }
        if (frame == captionCheck) {
            // Slid in from the right: its right edge 10 pixels from the screen's, 36 from the top.
            SCOPED_TRACE(map->GetStation(captionStation)->m_pName);
            const std::vector<Engine::DrawCall> shown = CallsOf(app, Engine::DrawOp::DrawSprite, caption.GetTarget());
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_GT(shown[0].dst.w, 40.0f);
            EXPECT_EQ(shown[0].dst.x + shown[0].dst.w, 1270.0f);
            EXPECT_EQ(shown[0].dst.y, 36.0f);
            EXPECT_EQ(shown[0].colors[0].a, 255);
        }

        bannerShown = bannerShown || race->GetRaceDisp(0)->IsGoalShown();

        // The check points of every train.
        if (cChkStation* chk = mgr->GetChkStation()) {
            for (s32 t = 0; t < trains; ++t) {
                for (; nextPoint[size_t(t)] < chk->GetNextPoint(t); ++nextPoint[size_t(t)]) {
                    const s32 k = nextPoint[size_t(t)];
                    passed[size_t(t)].push_back({k, frame});
                    const cChkPointData* data = map->GetCheckPoint(k);
                    if (t != 0 || data->m_nType == kChkPointGoal) continue;
                    seen.push_back({CourseMark::kCheckPoint, k, frame});
                    SCOPED_TRACE(seen.back());
                    EXPECT_LE(RoadDistance(point, map->GetRail(data->m_nRail)->m_mtxStart.GetTranslation()),
                              RoadDistance(data->m_vSize * 0.5f, Engine::Math::Vector3D(0.0f, 0.0f, 0.0f)))
                        << "the head of the train in the check point's box";
                }
            }
        }
    }
    ASSERT_TRUE(app.HandedOver()) << "the race never ended";

    EXPECT_EQ(seen, expected);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1].frame, seen[i].frame) << seen[i];
    EXPECT_GE(changeFrame, 0) << "the train never ran on two lanes";
    EXPECT_TRUE(laneChanged) << "the track change moved the train over";
    EXPECT_LT(brakedSpeed, brakeSpeed * 0.9f) << "the brakes slowed the train";

    // The goal: train 0 first, every check point behind every train.
    const auto goal =
        std::find_if(seen.begin(), seen.end(), [](const CourseMark& m) { return m.kind == CourseMark::kGoal; });
    ASSERT_NE(goal, seen.end());
    EXPECT_EQ(app.Watch().GetGoalTrain(), 0);
    EXPECT_TRUE(bannerShown) << "the goal banner played before the race ended";
    for (s32 t = 0; t < trains; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(passed[size_t(t)].size(), pointTypes.size() - 1);
        for (size_t k = 1; k < pointTypes.size(); ++k) {
            const auto [index, frame] = passed[size_t(t)][k - 1];
            EXPECT_EQ(index, s32(k));
            if (pointTypes[k] == kChkPointGoal) {
                EXPECT_EQ(frame, goal->frame) << "the goal check point is passed at the goal, for every train";
            } else if (t != 0) {
                EXPECT_LT(frame, seen.front().frame) << "a CPU train counts a human train's point without touching it";
            }
        }
    }
    EXPECT_EQ(app.Race(), nullptr);
    EXPECT_EQ(mgr->GetEndValue(), 4);
    EXPECT_EQ(mgr->GetGameObjMgr()->CountUsed(), 0) << "the object pool is empty";
    EXPECT_EQ(mgr->GetMapData(), nullptr) << "the race was torn down";
    EXPECT_EQ(mgr->GetComicScriptMgr(), nullptr);
    EXPECT_EQ(mgr->GetChkStation(), nullptr);
    EXPECT_EQ(mgr->GetScreenScene(0), nullptr);
}

// Map 2 runs story 0's scripts, whose goal script plays the banner and ends the race; map 5 has
// no scripts, and the goal station plays the banner whose last command ends the race.
const StoryCourse kStoryCourses[] = {{2, 0, "みなと", true}, {5, 3, "ほしぞら", false}};
INSTANTIATE_TEST_SUITE_P(Maps, StoryRaceCourseTest, ::testing::ValuesIn(kStoryCourses),
                         [](const ::testing::TestParamInfo<StoryCourse>& info) {
                             return "Map" + std::to_string(info.param.map);
                         });

// Story race 0 on map 2 runs its start, check-point and goal scripts and hands over by itself:
// a player who never powers loses to the rival, one who holds power all the way also arrives.
TEST_F(RaceRoadTest, StoryRaceZeroRunsItsScriptsToTheGoal) {
    for (const bool power : {false, true}) {
        SCOPED_TRACE(power ? "power held" : "idle");
        RaceApp app(Race(1, 2, 0, 2));
        ASSERT_TRUE(app.Start());
        ASSERT_TRUE(app.RunUntilStarted(kLoadLimit));
        if (power) app.SetKey(0, kKeyPower, true);
        for (s32 i = 0; i < 5000 && !app.HandedOver(); ++i) ASSERT_TRUE(app.Frame());
        ASSERT_TRUE(app.HandedOver()) << "the race never ended";
        if (!power) {
            EXPECT_EQ(app.Watch().GetGoalTrain(), 1) << "the rival arrives first";
        }
        EXPECT_GT(app.Watch().GetFrames(), 600);
    }
}

TEST_F(RaceRoadTest, CamerasWithoutPlacementKeepTheirVectorsAndTrainsOutsideTheRaceStop) {
    RaceApp app(Race(1, 2, 0, 2));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilStarted(kLoadLimit));
    app.Frame();
    cVant_Mgr* mgr = app.Manager();
    cVant_Game* game = app.Race()->GetView(0)->GetGame();
    cCameraState* camera = mgr->GetCameraState(0);
    ScopedFatalThrow fatal;
    for (s32 mode : {3, 8, 9}) {
        camera->SetMode(mode, 0);
        camera->SetVectors(10.0f, 20.0f, 30.0f, 10.0f, 20.0f, 40.0f);
        game->UpdateViewCamera(1.0f);
        EXPECT_EQ(camera->m_Eye.z, 30.0f) << "mode " << mode;
        EXPECT_EQ(camera->m_LookAt.z, 40.0f) << "mode " << mode;
        EXPECT_EQ(camera->m_nMode, mode);
    }
    camera->SetMode(0, 0);
    camera->SetEvent(7, 0, 30.0f);
    EXPECT_THROW(game->UpdateViewCamera(1.0f), FatalError) << "an event train outside the race";
    camera->SetMode(1, 0);
    camera->m_nTargetTrain = 2;
    EXPECT_THROW(game->UpdateViewCamera(1.0f), FatalError) << "a target train outside the race";
    camera->m_nTargetTrain = 0;
    game->UpdateViewCamera(1.0f);

    // A view kind the game does not know shows the whole view.
    mgr->SetViewKind(0, 9);
    Rect2D<f32> rect;
    game->GetViewRect(&rect);
    EXPECT_EQ(rect.x, 0.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.w, 1280.0f);
    EXPECT_EQ(rect.h, 720.0f);
    mgr->SetViewKind(0, 3);
    game->GetViewRect(&rect);
    EXPECT_EQ(rect.x, 1280.0f - 320.0f - 20.0f);
    EXPECT_EQ(rect.y, 20.0f);
    mgr->SetViewKind(0, 2);
}

TEST_F(RaceRoadTest, OneTrainRaceKeepsItsGoalTrainForTheGoalCamera) {
    RaceApp app(Race(3, 1, 0, 1));
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilRacing(kLoadLimit));
    app.Frame();
    cVant_Mgr* mgr = app.Manager();
    ScopedFatalThrow fatal;
    EXPECT_THROW(mgr->BuildRace(), FatalError) << "a race not torn down";
    mgr->SetGoal(0);
    mgr->SetRaceResult(0);
    EXPECT_EQ(mgr->GetGoalTrain(), 0);
    cCameraState* camera = mgr->GetCameraState(0);
    camera->SetMode(0, 0);
    app.Race()->GetView(0)->GetGame()->UpdateViewCamera(1.0f);
    EXPECT_EQ(camera->m_nMode, 5) << "the goal camera took over";
}

// Train 0's speed and notch at every race frame from the start until the pause button.
struct DriveTrace {
    std::map<s32, std::pair<f32, s32>> frames;
    bool replayFile = false;
};

// A story race recorded from the pads (power, then brakes), or played back from its file with no
// input; either way paused and quit after `length` race frames.
DriveTrace RunRecordedRace(const char* direction, bool drive) {
    cRoadRace race = Race(1, 2, 0, 2);
    race.replay = direction;
    RaceApp app(race);
    DriveTrace trace;
    if (!app.Start() || !app.RunUntilStarted(kLoadLimit)) return trace;
    cVant_Mgr* mgr = app.Manager();
    auto step = [&](s32 key) {
        if (key) app.SetKey(0, key, true);
        app.Frame();
        CSceneVant* scene = app.Race();
        if (scene) {
            const cTrainState* state = mgr->GetTrainState(0);
            trace.frames[scene->GetRaceFrames()] = {state->m_Speed, state->m_Notch};
        }
        if (key) app.SetKey(0, key, false);
    };
    for (s32 i = 0; i < 260; ++i) step(drive && i >= 200 ? kKeyPower : 0);
    for (s32 i = 0; i < 40; ++i) step(drive ? kKeyBrake : 0);
    for (s32 i = 0; i < 20; ++i) step(0);
    app.Press(kKeyPause);
    for (s32 i = 0; i < 30; ++i) app.Frame();
    app.Press(kKeyDown);
    app.Press(kKeyPower);
    for (s32 i = 0; i < 200 && !app.HandedOver(); ++i) app.Frame();
    trace.replayFile = std::filesystem::exists("Replay_VS_8200.dat");
    return trace;
}

TEST_F(RaceRoadTest, ARecordedRaceIsPlayedBackAsItWasDriven) {
    const DriveTrace recorded = RunRecordedRace("record", true);
    ASSERT_TRUE(recorded.replayFile) << "the recording is written when the race ends";
    const DriveTrace played = RunRecordedRace("play", false);
    ASSERT_FALSE(recorded.frames.empty());
    bool moved = false;
    for (const auto& [frame, values] : recorded.frames) {
        auto it = played.frames.find(frame);
        ASSERT_NE(it, played.frames.end()) << "race frame " << frame;
        EXPECT_EQ(it->second.first, values.first) << "speed at race frame " << frame;
        EXPECT_EQ(it->second.second, values.second) << "notch at race frame " << frame;
        moved = moved || values.first > 0.0f;
    }
    EXPECT_TRUE(moved) << "the recording drove the train";
}

// The files a race asks the loader for, in the order of its requests: per train its car
// models, bogie, the two shared track models, extras, option parts, lights and the nine streams,
// then the two shared models, the course music and the eight race sounds.
std::vector<std::string> ExpectedRaceRequests(cVant_Mgr* mgr) {
    std::vector<std::string> names;
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    const std::string suffix = text(mgr->GetMapData()->m_pCarSuffix);
    for (s32 t = 0; t < mgr->GetTrainCount(); ++t) {
        const cFormationInfo* f = mgr->GetFormationInfo(t);
        for (s32 k = 0; k < 3; ++k) names.push_back(text(f->m_Kind[k].m_pBodyModel));
        for (s32 k = 0; k < 3; ++k) names.push_back(text(f->m_Kind[k].m_pCollisionModel));
        names.push_back(text(f->m_pBogieModel));
        names.push_back("Track_Drift.smf");
        names.push_back("Track_Out.smf");
        for (s32 j = 0; j < f->m_ExtraCount; ++j) names.push_back(text(f->m_ppExtraModel[j]));
        for (s32 k = 0; k < 3; ++k) names.push_back(text(f->m_pName) + "_" + std::to_string(k) + "_" + suffix + ".smf");
        for (s32 j = 0; j < f->m_HeadLightCount; ++j) {
            names.push_back(text(f->m_pHeadLight[j].m_pPictureA));
            names.push_back(text(f->m_pHeadLight[j].m_pPictureB));
        }
        for (s32 k = 0; k < f->m_TailLampCount; ++k) {
            names.push_back(text(f->m_pTailLamp[k].m_pPictureA));
            names.push_back(text(f->m_pTailLamp[k].m_pPictureB));
            names.push_back(text(f->m_ppTailLampModel[k]));
        }
        names.push_back(text(f->m_pRunStream));
        names.push_back("Bridge_Run.ogg");
        names.push_back("humikiri.ogg");
        names.push_back(text(f->m_pStream1));
        for (s32 k = 0; k < 5; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%02d.ogg", text(f->m_pNotchStem).c_str(), k);
            names.push_back(name);
        }
    }
    for (const char* shared : {"arc00.smf", "WheelFire00.smf"}) names.push_back(shared);
    names.push_back(text(mgr->GetMapData()->m_pBgmName));
    for (const char* sound : {"BREAKE.wav", "HURANGE.wav", "clash00.wav", "clash01.wav", "clash02.wav",
                              "BREAKE_OUT00.wav", "BREAKE_OUT01.wav", "BREAKE_OUT02.wav"}) {
        names.push_back(sound);
    }
    return names;
}

TEST_F(RaceRoadTest, RaceRequestsEveryTrainsFilesInOrder) {
    RaceApp app(Race(1, 3, 1, 3));
    testing::internal::CaptureStdout();
    const bool started = app.Start() && app.RunUntilRacing(kLoadLimit);
    std::istringstream out(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(started);
    std::vector<std::string> pushed;
    const std::string mark = "CResourceManager : PUSH [";
    for (std::string line; std::getline(out, line);) {
        if (line.rfind(mark, 0) == 0) pushed.push_back(line.substr(mark.size(), line.size() - mark.size() - 1));
    }
    const std::vector<std::string> expected = ExpectedRaceRequests(app.Manager());
    ASSERT_GE(expected.size(), 3u * 30u);
    auto first = std::search(pushed.begin(), pushed.end(), expected.begin(), expected.begin() + 1);
    ASSERT_NE(first, pushed.end());
    ASSERT_GE(pushed.end() - first, std::ptrdiff_t(expected.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + std::ptrdiff_t(expected.size())), expected);
}

}  // namespace
