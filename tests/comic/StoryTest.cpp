// Story race 0 and the opening on the sample data the build made: the course's scripts 001,
// 002 and 003 and the opening's 999, read by the game's loaders with their pictures, sounds,
// music, cut-ins, faces and voices, run by the comic script manager on a stand-in race of two
// trains (train 0 the player, train 1 the rival) whose facts the test sets. The start scene
// starts the count-down after its cut-ins, the curve scene follows the player's speed and rail
// and the rival closing in, the goal scene follows the first finisher, and every ended runner is
// released. The opening starts the demo race, turns its pages on the decide button, glides along
// the trains and signals its end; S skips the pages.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ComicFixture.h"
#include "Core/cAnimeData.h"
#include "Core/cGameObjMgr.h"
#include "Core/cMessageWindow.h"
#include "Core/cScene3D.h"
#include "Engine/Headless.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kDecide = 0x10;   // mapped button 0
constexpr u32 kSkip = 0x1000;   // mapped button 8 (S)
constexpr s32 kCurveRail = 15;  // the first rail of the sharpest curve of story 0's course

class Story : public ComicFixture {
protected:
    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#else
        // The story's files as the build made them.
        const fs::path built = fs::path(VANT_SAMPLE_DATA_OUT) / "Vant_Data" / "Vant";
        const fs::path data = fs::path(m_Root) / "Vant_Data" / "Vant";
        fs::copy(built / "Comic", data / "Comic", fs::copy_options::overwrite_existing | fs::copy_options::recursive);
        fs::create_directories(data / "BGM");
        for (const char* music : {"Ev_Start.ogg", "Ev_Tension.ogg", "Ev_Goal.ogg"}) {
            fs::copy_file(built / "BGM" / music, data / "BGM" / music, fs::copy_options::overwrite_existing);
        }
#endif
        m_pMgr->SetTrainCount(2);
        m_pMgr->SetPlayerCount(1);
        m_pRenderer = m_pApp->GetRenderer();
        m_pView = m_pRenderer->CreateRenderTarget(1280, 720, 4);
        m_SceneView.Clear();
        m_SceneView.m_pRenderTarget = m_pView;
        m_pMgr->SetSceneView(0, &m_SceneView);
        *m_pMgr->GetBgmSlot() = &m_RaceMusic;
        m_pApp->SetStartFolder(m_Root + "/");
        // The rival starts far behind.
        m_Race.m_Trains[1].cars = {Engine::Math::Vector3D(0.0f, 0.0f, -500.0f)};
    }
    void TearDown() override {
        if (m_pView == nullptr) return;
        m_pComics->ReleaseScripts();
        *m_pMgr->GetBgmSlot() = nullptr;
        m_pMgr->SetSceneView(0, nullptr);
        m_pView->Release();
    }

    // Story race 0's course: check point 0 the start, 1 before the curve, 2 the goal.
    void LoadCourse() {
        m_Race.m_CheckPoints = {1, 2, 3};
        m_pMgr->LoadCourseComics();
        ASSERT_TRUE(m_pApp->WaitIdle());
        QuietSounds();
        m_pComics->SetRaceDisp(reinterpret_cast<cRaceDisp*>(&m_DisplayStandIn));
        m_pComics->SetStationDisp(reinterpret_cast<cStationNameDisp*>(&m_CaptionStandIn));
    }
    // The headless mixer plays sounds in real time: the loaded voices and effects give way to
    // ones that have ended as soon as they start, and that record what was played.
    void QuietSounds() {
        for (s32 i = 0; i < m_pComics->GetScriptCount(); ++i) {
            COMIC_DATA* data = m_pComics->GetScriptData(i);
            if (data == nullptr) continue;
            for (s32 k = 0; k < data->GetSoundEffectCount(); ++k) {
                Engine::ISoundEffect*& sound = data->GetSoundEffect(k)->m_pSound;
                ASSERT_NE(sound, nullptr) << "the loader filled effect " << k;
                sound->Release();
                sound = &m_Effects;
            }
        }
        cFVT* list = m_pComics->GetCutInList();
        for (s32 i = 0; i < list->GetCount(); ++i) {
            Engine::ISoundEffect** voice = list->GetItem(i)->GetVoiceSlot();
            ASSERT_NE(*voice, nullptr) << "the loader filled voice " << list->GetId(i);
            (*voice)->Release();
            *voice = &m_Voices[list->GetId(i)];
        }
    }
    cFVTItem* CutIn(s32 id) { return m_pComics->GetCutInList()->FindById(id); }
    bool Started(s32 id) { return CutIn(id)->TestFlag(cFVTItem::kFlagStarted); }
    bool Asked(const std::string& call) const {
        for (const std::string& c : m_Race.m_Calls) {
            if (c == call) return true;
        }
        return false;
    }
    // The code of runner i's current command.
    s32 Current(s32 i) {
        cComicScript* script = m_pComics->GetScript(i);
        return script->GetData()->GetCommand(script->GetCmdNo())->GetCode();
    }
    bool Ended(s32 i) { return m_pComics->GetScript(i)->TestFlag(COMIC_FLG_END); }
    // One frame updated and drawn (the message window reveals its text as it is drawn).
    void Step(u32 pushed = 0) {
        Frame(1.0f, pushed);
        m_pRenderer->BeginFrame();
        m_pComics->Draw();
        m_pRenderer->EndFrame();
    }
    // Frames until `done` holds; the number of frames run, -1 when `limit` frames did not do.
    s32 Run(const std::function<bool()>& done, s32 limit = 4000) {
        for (s32 n = 1; n <= limit; ++n) {
            Step();
            if (done()) return n;
        }
        return -1;
    }

    Engine::IRenderer* m_pRenderer = nullptr;
    Engine::ITexture* m_pView = nullptr;
    cSceneView m_SceneView{};
    FakeStream m_RaceMusic;
    FakeSound m_Effects;
    std::map<s32, FakeSound> m_Voices;
    int m_DisplayStandIn = 0;
    int m_CaptionStandIn = 0;
};

TEST_F(Story, RaceZeroStartsAfterItsCutInsWarnsAtTheCurveAndEndsOnThePlayersWin) {
    LoadCourse();
    ASSERT_EQ(m_pComics->GetScriptCount(), 3);

    // The start: the camera sweeps down, three cut-ins, the horn, then the count-down.
    m_pComics->GetScriptRestarted(0);
    Step();
    EXPECT_EQ(m_pMgr->GetCameraState(0)->m_nMode, 10) << "the comic camera drives view 0";
    ASSERT_GT(Run([&] { return Asked("signal 0"); }), 0);
    for (s32 id : {1, 2, 3}) EXPECT_TRUE(Started(id)) << id;
    EXPECT_EQ(m_pMgr->GetCameraState(0)->m_nMode, 0) << "back to the driver's view for the count-down";
    ASSERT_GT(Run([&] { return Ended(0); }), 0);
    EXPECT_GT(m_RaceMusic.m_nBlockPlays, 0) << "the race music plays";
    m_pMgr->StartRace();

    // Check point 1: the player is still too fast, then reaches the curve, then the rival closes in.
    m_Race.m_Trains[0].lastStep = 100.0f * kKmh;
    m_pComics->GetScriptRestarted(1);
    ASSERT_GT(Run([&] { return Started(12); }), 0);
    EXPECT_EQ(Counter(0), 1);
    ASSERT_GT(Run([&] { return Current(1) == 188; }), 0);
    Step();
    EXPECT_FALSE(Started(13)) << "not yet on the curve";
    m_Race.m_Trains[0].rail = kCurveRail;
    m_Race.m_Trains[0].point = 3;
    Step();
    ASSERT_TRUE(Started(13)) << "the cut-in comes in the frame the train is on the curve";
    EXPECT_EQ(m_Voices[13].m_Plays.size(), 1u) << "its voice speaks";
    EXPECT_TRUE(m_pComics->GetMessageWindow()->IsActive());
    EXPECT_EQ(std::strncmp(m_pComics->GetMessageWindow()->GetDisplayText(), "ハルカ", 3), 0) << "its text";
    const Engine::ITexture* face = *CutIn(13)->GetFaceSlot();
    ASSERT_NE(face, nullptr);
    bool drawn = false;
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(m_pRenderer)) {
        drawn = drawn || (call.op == Engine::DrawOp::DrawSprite && call.texture.pointer == face);
    }
    EXPECT_TRUE(drawn) << "its face is drawn in that frame";
    ASSERT_GT(Run([&] { return Current(1) == 83; }), 0);
    m_Race.m_Trains[1].cars = {Engine::Math::Vector3D(0.0f, 0.0f, 30.0f)};
    Step();
    EXPECT_TRUE(m_pComics->GetScript(1)->GetActor(0)->TestFlag(ACTOR_FLG_VIEW)) << "the race-view panel";
    EXPECT_TRUE(Started(14));
    ASSERT_GT(Run([&] { return Ended(1); }), 0);
    EXPECT_FALSE(m_Race.m_Compositions.empty());

    // The goal: the player first; story 1 opens and is saved, the banner plays, the race ends.
    m_pMgr->SetGoal(0);
    m_pComics->GetScriptRestarted(2);
    ASSERT_GT(Run([&] { return m_pMgr->TestFlag(kStateEndRequested); }), 0);
    EXPECT_TRUE(Started(21));
    EXPECT_FALSE(Started(22));
    EXPECT_TRUE(Started(24)) << "the verdict on the speeding";
    EXPECT_FALSE(Started(23));
    EXPECT_TRUE(Asked("goal 0"));
    EXPECT_EQ(m_pMgr->GetEndValue(), 4);
    EXPECT_TRUE(m_pMgr->IsStoryOpen(1));
    EXPECT_TRUE(fs::exists(fs::path(m_Root) / "System.dat"));
    ASSERT_GT(Run([&] { return Ended(2); }), 0);

    // Every ended runner is released.
    ASSERT_GT(Run([&] {
                  for (s32 i = 0; i < 3; ++i) {
                      if (!m_pComics->GetScript(i)->IsReleased()) return false;
                  }
                  return true;
              }),
              0);
}

TEST_F(Story, TheGoalSceneFollowsTheRivalsWinAndACarefulRun) {
    LoadCourse();
    m_pMgr->StartRace();
    m_pMgr->SetGoal(1);
    m_pComics->GetScriptRestarted(2);
    ASSERT_GT(Run([&] { return Ended(2); }), 0);
    EXPECT_FALSE(Started(21));
    EXPECT_TRUE(Started(22));
    EXPECT_TRUE(Started(23)) << "no speeding: the good verdict";
    EXPECT_FALSE(Started(24));
    EXPECT_FALSE(m_pMgr->IsStoryOpen(1));
}

// A train reaches the goal while the curve scene still has one of its cut-ins up (or none):
// the goal scene stops the curve scene, takes that cut-in away and ends the race promptly. (The
// curve scene used to close the shared message window under the goal's first words, which then
// waited until the curve scene happened to speak again.)
TEST_F(Story, TheGoalStopsTheCurveSceneWhateverItIsSaying) {
    struct Case {
        s32 held;  // the curve scene's cut-in up when the goal comes; 0 for none
    };
    for (const Case c : {Case{11}, Case{12}, Case{13}, Case{14}, Case{0}}) {
        SCOPED_TRACE(c.held);
        m_pMgr->InitSceneState(0);  // flags and counters cleared, as each race's preparation does
        LoadCourse();
        m_pMgr->StartRace();
        m_Race.m_Trains[0] = {};
        m_Race.m_Trains[1].cars = {Engine::Math::Vector3D(0.0f, 0.0f, -500.0f)};
        m_Race.m_Trains[0].lastStep = 100.0f * kKmh;
        m_pComics->GetScriptRestarted(1);
        if (c.held >= 13) {
            ASSERT_GT(Run([&] { return Current(1) == 188; }), 0);
            m_Race.m_Trains[0].rail = kCurveRail;
            m_Race.m_Trains[0].point = 3;
        }
        if (c.held == 14) {
            ASSERT_GT(Run([&] { return Current(1) == 83; }), 0);
            m_Race.m_Trains[1].cars = {Engine::Math::Vector3D(0.0f, 0.0f, 30.0f)};
        }
        if (c.held != 0) {
            ASSERT_GT(Run([&] { return Started(c.held); }), 0);
        } else {
            ASSERT_GT(Run([&] { return Current(1) == 188; }), 0);  // between its cut-ins
        }

        m_pMgr->SetGoal(0);
        m_pComics->GetScriptRestarted(2);
        const s32 frames = Run([&] { return m_pMgr->TestFlag(kStateEndRequested); });
        EXPECT_GT(frames, 0) << "the race ends";
        EXPECT_LT(frames, 400) << "and without waiting on the curve scene";
        EXPECT_TRUE(Ended(1)) << "the curve scene was stopped";
        EXPECT_TRUE(Started(23) || Started(24)) << "the verdict was given";
        for (s32 id = 11; id <= 14; ++id) {
            EXPECT_FALSE(Started(id) && !CutIn(id)->TestFlag(cFVTItem::kFlagStopRequested))
                << "cut-in " << id << " left up";
        }
        m_pComics->ReleaseScripts();
        m_Race.m_Calls.clear();
    }
}

class Opening : public Story {
protected:
    // As the title loads it: the object pool with the opening's anime data in slot 1, the demo
    // course's scripts (it has no check points, so no runner), then the opening's script in
    // runner 0 of two, started.
    void StartOpening() {
#if VANT_SAMPLE_DATA_BUILT
        const fs::path built = fs::path(VANT_SAMPLE_DATA_OUT) / "Vant_Data" / "Vant";
        fs::copy_file(built / "train_data.bin", fs::path(m_Root) / "Vant_Data" / "Vant" / "train_data.bin",
                      fs::copy_options::overwrite_existing);
        m_pMgr->Create();
        m_pMgr->GetGameObjMgr()->Create(m_pMgr, 8, 2);
        std::ifstream in(built / "OP_Anime.bin", std::ios::binary);
        const std::vector<u8> anime((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        m_pMgr->GetGameObjMgr()->GetAnimeData(1)->LoadFromMemory(anime.data(), u32(anime.size()));
#endif
        m_Race.m_CheckPoints = {};
        m_pMgr->LoadCourseComics();
        ASSERT_EQ(m_pComics->GetScriptCount(), 0);
        m_pMgr->LoadStoryComic();
        ASSERT_TRUE(m_pApp->WaitIdle());
        QuietSounds();
        m_pComics->GetScriptRestarted(0);
    }
    cComicScript* Script() { return m_pComics->GetScript(0); }
};

TEST_F(Opening, TheDemoRaceStartsThePagesTurnOnDecideAndTheEndIsSignalled) {
    StartOpening();
    EXPECT_FALSE(m_pMgr->IsRaceStarted());
    Step();
    EXPECT_TRUE(m_pMgr->IsRaceStarted()) << "the demo trains move";
    EXPECT_GT(m_RaceMusic.m_nBlockPlays, 0);
    for (s32 id : {91, 92, 93}) {
        ASSERT_GT(Run([&] { return Current(0) == 60; }), 0) << id;
        EXPECT_TRUE(Started(id));
        Step();
        EXPECT_EQ(Current(0), 60) << "each page waits for the button";
        Step(kDecide);
        EXPECT_FALSE(Script()->TestFlag(COMIC_FLG_NOTIFY));
    }
    ASSERT_GT(Run([&] { return Script()->TestFlag(COMIC_FLG_CAMERA); }), 0) << "the glide along the trains";
    EXPECT_FALSE(Script()->TestFlag(COMIC_FLG_NOTIFY));
    ASSERT_GT(Run([&] { return Script()->TestFlag(COMIC_FLG_NOTIFY); }), 0);
    EXPECT_FALSE(Script()->TestFlag(COMIC_FLG_CAMERA));
    EXPECT_EQ(m_pMgr->GetGameObjMgr()->CountUsed(), 3) << "the logo, the prompt and the shooting star";
    ASSERT_GT(Run([&] { return Ended(0); }), 0);
}

TEST_F(Opening, OnePushOfSSkipsThePages) {
    StartOpening();
    ASSERT_GT(Run([&] { return Current(0) == 60; }), 0);
    Step(kSkip);
    EXPECT_FALSE(Started(92));
    EXPECT_FALSE(Started(93));
    ASSERT_GT(Run([&] { return Script()->TestFlag(COMIC_FLG_NOTIFY); }), 0);
}

}  // namespace
