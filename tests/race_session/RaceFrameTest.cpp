// The race frame of the sessions themselves (cVant_Game::Update once the course is built), on
// three straight two-lane rails with two trains on different lanes, a rail apart, and two
// screens: what view 0 does for every view (the head lights, the train sounds and their listener) and what each view
// does with view 0's camera or its own train (the light view, the factors), read from the
// frames the screens' engine scenes record; and the frame that stops when the rail sections
// in range overflow the draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "Engine/Headless.h"
#include "SessionFixture.h"
#include "vant/TrainFlags.h"
#include "vant/TrainState.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cTrainSE.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kFreeCamera = 10;

class RaceFrameTest : public SessionFixture {
protected:
    ~RaceFrameTest() override {
        // The sessions empty their screens' engine scenes; the second screen's goes after them.
        m_pGames[1].reset();
        m_pGames[0].reset();
        m_pScene3D1.reset();
        m_pManager->GetScene3DHolder()->SetScene3D(m_pScene3D);
    }

    // Both screens' sessions on the course, their trains at 90 and 60 km/h, the race's train
    // sounds made; both cameras free at their own eyes. The first frame builds the course.
    void StartRace() {
        constexpr s32 kRails = 3;
        MakeCourse({{"rail", RailModel({.lanes = 2, .lineBones = 0}), 8, -1, {}}}, kRails);
        for (s32 i = 0; i < kRails; ++i) {
            std::vector<cRailLink> links;
            for (s16 l = 0; l < 2; ++l) {
                const bool last = i + 1 == kRails;
                links.push_back({s16(last ? -1 : i + 1), s16(last ? -1 : l * 100), s16(i - 1),
                                 s16(i > 0 ? l * 100 + 7 : -1)});
            }
            SetRail(i, 0, 2, links)->m_nPrevRail = s16(i - 1);
        }
        Map()->CreateStartPositions(2);
        Map()->SetStartPosition(0, 0, 4, 1, 90.0f);
        Map()->SetStartPosition(1, 2, 104, 1, 60.0f);
        m_pManager->SetScreenCount(2);
        SetTrains(2);
        LoadTrains();
        StartSounds();
        StartSessions();
        SetCameras(kFreeCamera, kFreeCamera);
        Frame();
        ASSERT_EQ(m_pGames[1]->GetTrainCount(), 2);
    }
    void StartSounds() {
        m_pManager->CreateTrainStreams();
        m_pManager->CreateTrainSoundMgr();
        m_pManager->CreateTrainSE();
    }
    void StartSessions() {
        m_pGames[0] = NewSession(0);
        m_pScene3D1 = std::make_unique<cScene3D>(m_pManager->GetScreenScene(1), m_pApp->GetGlobalAccess(), m_pManager);
        m_pGames[1] = std::make_unique<cVant_Game>(m_pApp->GetGlobalAccess(), m_pScene3D1.get(), 0);
        m_pGames[1]->Init(1);
        ASSERT_TRUE(m_pApp->WaitIdle());
    }
    void SetCameras(s32 mode0, s32 mode1) {
        const s32 modes[2] = {mode0, mode1};
        for (s32 v = 0; v < 2; ++v) {
            cCameraState* camera = m_pManager->GetCameraState(v);
            camera->SetMode(modes[v], 0);
            camera->m_nTargetTrain = v;
            camera->m_Eye = kEyes[v];
        }
    }
    // One race frame of both views, in the race scene's order (`between` runs between them),
    // and their engine scenes drawn.
    void Frame(const std::function<void()>& between = {}) {
        m_pGames[0]->Update(1.0f);
        if (between) between();
        m_pGames[1]->Update(1.0f);
        for (auto& game : m_pGames) {
            game->Draw3D();
        }
    }
    const Engine::SceneFrame& Drawn(s32 view) {
        const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(m_pManager->GetScreenScene(view));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    cTrainSE* Sounds() { return m_pManager->GetTrainSE(); }
    cTrainState* State(s32 train) { return m_pManager->GetTrainState(train); }

    const Vector3D kEyes[2] = {{10, 20, 30}, {-50, 5, 7}};
    std::unique_ptr<cScene3D> m_pScene3D1;
    std::unique_ptr<cVant_Game> m_pGames[2];
};

TEST_F(RaceFrameTest, OnlyViewZeroLightsTheHeadsAndHearsAndEveryViewCastsFromViewZerosCamera) {
    StartRace();
    Frame();
    const Engine::SceneFrame& first = Drawn(0);
    ASSERT_EQ(first.pointLights.size(), 2u);
    for (s32 i = 0; i < 2; ++i) {
        const Engine::ScenePointLight& light = first.pointLights[std::size_t(i)];
        EXPECT_EQ(light.position, m_pGames[0]->GetTrain(i)->GetHeadPosition()) << i;
        EXPECT_TRUE(Near(light.color, {0.8f, 0.8f, 0.6f}));
        EXPECT_EQ(light.range, 25.0f);
    }
    EXPECT_NE(first.pointLights[0].position, first.pointLights[1].position);
    EXPECT_TRUE(Drawn(1).pointLights.empty()) << "the second screen's scene has no head lights";

    for (s32 v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        const Engine::SceneLightView& shadow = Drawn(v).lightView;
        EXPECT_TRUE(Near(shadow.eye, kEyes[0] + Vector3D(80, 140, -80)));
        EXPECT_TRUE(Near(shadow.target, kEyes[0]));
        EXPECT_EQ(shadow.mode, 0);
        const f32 params[5] = {256.0f, 1.0f, 500.0f, 0.5f, 0.5f};
        for (s32 k = 0; k < 5; ++k) EXPECT_EQ(shadow.params[k], params[k]) << k;
    }
    // The listener stands at view 0's camera for every voice of every train.
    for (s32 t = 0; t < 2; ++t) {
        EXPECT_TRUE(Near(Sounds()->GetEffectVoice(t, 4)->GetListener(), kEyes[0])) << t;
        EXPECT_TRUE(Near(Sounds()->GetStreamVoice(t, 8)->GetListener(), kEyes[0])) << t;
    }
}

// Each frame sets the sound flags anew from the train states: 2 bridge under the head car, 4
// bridge under another car, 8 level crossing, 1 on train 0 while view 0 rides in its cab.
TEST_F(RaceFrameTest, TheSoundFlagsAreSetAnewFromTheTrainStatesAndTheCab) {
    StartRace();
    struct Case {
        s32 camera0;
        bool headBridge0, carBridge1, crossing1;
        u32 flags[2];
    };
    const Case cases[] = {
        {0, true, true, true, {0x1 | 0x2, 0x4 | 0x8}},
        {1, true, false, true, {0x2, 0x8}},
        {0, false, true, false, {0x1, 0x4}},
        {kFreeCamera, false, false, false, {0x0, 0x0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera0 << ", flags " << c.flags[0] << " " << c.flags[1]);
        // The crossing counts for the train whose own view rides in its cab.
        SetCameras(c.camera0, 0);
        for (s32 t = 0; t < 2; ++t) Sounds()->SetFlag(t, 0xf, 1);
        State(0)->GetCarState(0)->SetFlag(kCarFlagBridge, c.headBridge0);
        State(1)->GetCarState(1)->SetFlag(kCarFlagBridge, c.carBridge1);
        State(1)->GetCarState(0)->SetFlag(kCarFlagCrossing, c.crossing1);
        Frame();
        for (s32 t = 0; t < 2; ++t) {
            for (u32 bit : {0x1u, 0x2u, 0x4u, 0x8u}) {
                EXPECT_EQ(Sounds()->TestFlag(t, bit), (c.flags[t] & bit) != 0) << "train " << t << " flag " << bit;
            }
        }
    }
}

// The cab and the camera behind the train darken and tint each view by the scaled factor of car
// 0 of the view's own train; the other cameras keep the plain factors. View 0's own sound pass
// has moved its cars' step into their last step by then (so its factor reads 0); view 1 reads
// what train 1's car 0 holds when its frame runs, which the test sets between the two views.
TEST_F(RaceFrameTest, TheFactorsFollowTheViewsOwnTrainInTheRidingCameras) {
    StartRace();
    for (s32 mode : {0, 1, 2, kFreeCamera}) {
        SCOPED_TRACE(mode);
        SetCameras(mode, mode);
        f32 g[2] = {-1.0f, -1.0f};
        Frame([&] {
            g[0] = State(0)->GetCarState(0)->GetScaledFactor();
            State(1)->GetCarState(0)->m_StepDistance = 1.5f;
            g[1] = State(1)->GetCarState(0)->GetScaledFactor();
        });
        ASSERT_GT(g[1], 1.0f);
        for (s32 v = 0; v < 2; ++v) {
            const f32* factors = Drawn(v).factors;
            if (mode == 0 || mode == 1) {
                EXPECT_FLOAT_EQ(factors[0], g[v] / 3.0f) << v;
                EXPECT_FLOAT_EQ(factors[1], 1.0f - g[v] / 5.0f) << v;
            } else {
                EXPECT_EQ(factors[0], 0.8f) << v;
                EXPECT_EQ(factors[1], 1.0f) << v;
            }
        }
    }
}

// 128 rails in range fill the draw list; one more and the frame stops.
TEST_F(RaceFrameTest, MoreRailsInRangeThanTheDrawListHoldsStopTheFrame) {
    for (s32 rails : {128, 129}) {
        SCOPED_TRACE(rails);
        MakeCourse({{"rail", RailModel({}), 8, -1, {}}}, rails);
        for (s32 i = 0; i < rails; ++i) {
            SetRail(i, 0, 1, {{-1, -1, -1, -1}})->m_vPosition = {4.0f * f32(i % 12), 0, 60.0f * f32(i / 12)};
        }
        if (!m_pManager->GetTrainSE()) StartSounds();
        auto game = NewSession(0);
        cCameraState* camera = m_pManager->GetCameraState(0);
        camera->SetMode(kFreeCamera, 0);
        camera->m_Eye = {22, 0, 300};
        game->Update(1.0f);
        ASSERT_NE(game->GetRailPool(), nullptr);
        const std::string message = FatalOf([&] { game->Update(1.0f); });
        if (rails == 128) {
            EXPECT_EQ(message, "");
            const cBoneDrawList* list = game->GetRailPool()->GetDrawList();
            const auto shown = std::count_if(list->m_pSlots, list->m_pSlots + list->m_nCount, [](s16 s) { return s >= 0; });
            EXPECT_EQ(shown, 128);
        } else {
            EXPECT_EQ(message, "更新失敗 _Draw_ListのSerachSetでエラー");
        }
        game.reset();
        m_pManager->FreeCourse();
        Map()->Init();
    }
}

}  // namespace
