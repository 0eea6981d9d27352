// The selection scene from the title's hand-over to the hand-over to the race or back to the
// title, on the headless engine: the set-up each road writes into the game manager, the fade
// that frames the leaving, and the ways back.
#include <filesystem>
#include <functional>

#include "Core/ScreenController.h"
#include "Core/cGameObj.h"
#include "Engine/Headless.h"
#include "Scene/SceneVant.h"
#include "Scene/SceneVant_Select.h"
#include "SelectFixture.h"
#include "vant/cCauseSel.h"
#include "vant/cCharSel.h"
#include "vant/cSelectObj.h"
#include "vant/cStorySel.h"
#include "vant/cTitleMenu.h"
#include "vant/cVant_Mgr.h"

namespace {

const cArgbColor kWhite(255, 255, 255, 255);
const cArgbColor kBlack(0, 0, 0, 255);
// The race build starts on the hand-off; the selection's small packs have no course file, so it
// stops there, naming the course file.
const char kRaceBuildStop[] = "ファイルが読み込めませんでした : Vant/Rail0";

bool HoldsRaceScene(CSceneBase* scene) {
    for (; scene; scene = scene->GetNext()) {
        if (dynamic_cast<CSceneVant*>(scene) || HoldsRaceScene(scene->GetChild())) return true;
    }
    return false;
}

struct Road {
    const char* name;
    SaveSets sets;
    std::function<void(SelectTest&)> drive;
    s32 map;
    s32 story;
    std::vector<s32> formations;
    std::vector<s32> drives;
};

SaveSets CharacterOneOnlyModesOpen() {
    SaveSets sets;
    sets.chars = 0x2;
    sets.modes = 0x7F;
    return sets;
}

// Both players decide at once in versus.
void BothDecide(SelectTest& t) { t.Tap(0, {kKeyZ}), t.Tap(1, {kKeyComma}); }

const Road kRoads[] = {
    {"StoryOneBuzzesThenStoryZero", SaveSets{},
     [](SelectTest& t) {
         t.ChooseMenuItem(0);
         ASSERT_TRUE(t.WaitStoryInput());
         const s32 before = t.m_pApp->GetGameManager()->GetStoryNo();
         t.Tap(kKeyRight);
         const int buzzes = t.Cancel();
         t.Tap(kKeyZ);
         EXPECT_EQ(t.Cancel(), buzzes + 1);
         EXPECT_EQ(t.m_pApp->GetGameManager()->GetStoryNo(), before);
         EXPECT_EQ(t.Select()->GetStorySel()->GetState(), cStorySel::kStateInput);
         t.Tap(kKeyLeft);
         t.Tap(kKeyZ);
     },
     2, 0, {0, 1}, {0, 2}},
    {"StoryThreeWithCharacterFour", SaveSets::AllOpen(),
     [](SelectTest& t) {
         t.ChooseMenuItem(0);
         ASSERT_TRUE(t.WaitStoryInput());
         for (int i = 0; i < 3; ++i) t.Tap(kKeyRight);
         t.Tap(kKeyZ);
         ASSERT_TRUE(t.WaitCharInput());
         for (int i = 0; i < 4; ++i) t.Tap(kKeyRight);
         t.Tap(kKeyZ);
     },
     5, 3, {4, 5}, {0, 2}},
    {"LockedCharacterBuzzesThenTheNextOneIsTaken", CharacterOneOnlyModesOpen(),
     [](SelectTest& t) {
         t.ChooseMenuItem(0);
         ASSERT_TRUE(t.WaitStoryInput());
         t.Tap(kKeyZ);
         ASSERT_TRUE(t.WaitCharInput());
         EXPECT_EQ(t.Select()->GetCharSel()->GetCharacter(0), 0);
         const int buzzes = t.Cancel();
         t.Tap(kKeyZ);
         EXPECT_EQ(t.Cancel(), buzzes + 1);
         EXPECT_FALSE(t.Select()->GetCharSel()->GetPlayer(0).m_bDecided);
         t.Tap(kKeyRight);
         EXPECT_EQ(t.Select()->GetCharSel()->GetCharacter(0), 1);
         t.Tap(kKeyZ);
     },
     2, 0, {1, 1}, {0, 2}},
    {"VersusOnCourseTwo", SaveSets::AllOpen(),
     [](SelectTest& t) {
         t.ChooseMenuItem(1);
         ASSERT_TRUE(t.WaitCharInput());
         BothDecide(t);
         ASSERT_TRUE(t.WaitCourseInput());
         t.Tap(kKeyRight);
         t.Tap(kKeyRight);
         t.Tap(kKeyZ);
     },
     22, 3, {0, 6}, {0, 0}},
    {"CourseModeCourseOneBuzzesThenCourseZero", SaveSets{},
     [](SelectTest& t) {
         t.ChooseMenuItem(2);
         ASSERT_TRUE(t.WaitCourseInput());
         t.Tap(kKeyRight);
         const int buzzes = t.Cancel();
         t.Tap(kKeyZ);
         EXPECT_EQ(t.Cancel(), buzzes + 1);
         t.Tap(kKeyLeft);
         t.Tap(kKeyZ);
     },
     11, 0, {0}, {2}},
};

class SelectRoad : public SelectTest, public testing::WithParamInterface<Road> {
protected:
    void DriveRoadToTheRace(const Road& road) {
        StartSelection(road.sets);
        road.drive(*this);
        ASSERT_FALSE(HasFatalFailure());
        if (m_bGeneratedPacks) {
            // The generated packs hold every course: the race is built and its scene runs.
            // The fade's colour in the last frame the selection drew.
            cArgbColor fade(0u);
            ASSERT_TRUE(RunUntil([&] {
                if (FindScene(kSceneLoadVant) != nullptr) return true;
                fade = LastFadeColour();
                return false;
            }));
            EXPECT_EQ(NextSceneId(), kSceneRaceBuild);
            EXPECT_EQ(fade, kWhite);
            EXPECT_TRUE(RunUntil([&] { return HoldsRaceScene(m_pApp->Root()->GetChild()); }, 1200));
        } else {
            EXPECT_EQ(RunToHandOff().rfind(kRaceBuildStop, 0), 0u);
            EXPECT_EQ(NextSceneId(), kSceneRaceBuild);
            EXPECT_EQ(LastFadeColour(), kWhite);
        }

        cVant_Mgr* mgr = m_pApp->GetGameManager();
        EXPECT_EQ(mgr->GetMapNo(), road.map);
        EXPECT_EQ(mgr->GetStoryNo(), road.story);
        ASSERT_EQ(mgr->GetTrainCount(), s32(road.formations.size()));
        for (s32 i = 0; i < mgr->GetTrainCount(); ++i) {
            EXPECT_EQ(mgr->GetFormationIndex(i), road.formations[size_t(i)]) << "train " << i;
            EXPECT_EQ(mgr->GetDriveKind(i), road.drives[size_t(i)]) << "train " << i;
        }
        EXPECT_TRUE(mgr->TestFlag(kStateReplayLocked));
    }
};

TEST_P(SelectRoad, WritesTheRaceSetUpAndLeavesForTheRaceBehindWhite) { DriveRoadToTheRace(GetParam()); }

// The same roads on the packs the build generated: their menu, cards, characters, stage,
// voices and music carry every road to its race as the small test data does.
TEST_P(SelectRoad, OnTheGeneratedPacksEveryRoadReachesItsRace) {
#ifndef VANT_SAMPLE_DATA_BUILT
    GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
    UseGeneratedPacks();
    DriveRoadToTheRace(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Roads, SelectRoad, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) { return info.param.name; });

TEST_F(SelectTest, CancellingTheCourseInVersusGoesBackToUndecidedCharactersWithoutAFade) {
    StartSelection(SaveSets::AllOpen());
    ChooseMenuItem(1);
    ASSERT_TRUE(WaitCharInput());
    BothDecide(*this);
    ASSERT_TRUE(WaitCourseInput());
    ASSERT_TRUE(RunUntil([&] { return !m_pApp->GetScreenController()->IsFade(); }));
    Tap(kKeyX);
    ASSERT_TRUE(RunUntil([&] { return SubState() == CSceneVant_Select::kSubCharacters; }));
    EXPECT_FALSE(m_pApp->GetScreenController()->IsFade());
    cCharSel* chars = Select()->GetCharSel();
    EXPECT_EQ(chars->GetState(), cCharSel::kStateIntro);
    for (s32 p = 0; p < 2; ++p) {
        EXPECT_FALSE(chars->GetPlayer(p).m_bDecided) << p;
        EXPECT_EQ(chars->GetPlayer(p).m_nVoice, -1) << p;
        EXPECT_EQ(chars->GetPlayer(p).m_nVariant, 0) << p;
    }
    // The restarted selection runs to the course again once both decide anew.
    ASSERT_TRUE(WaitCharInput());
    EXPECT_EQ(chars->GetCharacter(0), 0);
    EXPECT_EQ(chars->GetCharacter(1), 6);
    BothDecide(*this);
    EXPECT_TRUE(WaitCourseInput());
}

TEST_F(SelectTest, CancelledStoryAndCharactersComeBackToTheMenuWithTheItemStillInFocus) {
    StartSelection(SaveSets::AllOpen());
    ChooseMenuItem(0);
    ASSERT_TRUE(WaitStoryInput());
    Tap(kKeyRight);
    Tap(kKeyX);
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    EXPECT_EQ(Select()->GetTitleMenu()->GetCursor(), 0);
    EXPECT_EQ(Select()->GetTitleMenu()->GetResult(), cTitleMenu::kResultNone);

    // A new visit puts the focus back on story 0, every card in its place at once.
    Tap(kKeyZ);
    ASSERT_TRUE(WaitStoryInput());
    EXPECT_EQ(Select()->GetStorySel()->GetCursor(), 0);
    Frame();
    EXPECT_FLOAT_EQ(Select()->GetStorySel()->GetItemA(1)->GetGameObj()->GetMotion()->GetPosition().x, 300.0f);
    Tap(kKeyZ);
    ASSERT_TRUE(WaitCharInput());
    Tap(kKeyX);
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    EXPECT_TRUE(Select()->GetCharSel()->IsCancelled());
}

TEST_F(SelectTest, ADecisionFollowedByACancelEndsAsCancelled) {
    StartSelection();
    ChooseMenuItem(0);
    ASSERT_TRUE(WaitStoryInput());
    // Cancel while the decided cards are still moving.
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyZ, true);
    Frame();
    EXPECT_EQ(m_pApp->GetGameManager()->GetStoryNo(), 0);
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyZ, false);
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyX, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyX, false);
    EXPECT_TRUE(Select()->GetStorySel()->IsCancelled());
    EXPECT_TRUE(RunUntil([&] { return MenuReady(); }));
}

TEST_F(SelectTest, AMoveOffTheEndOfARowIsSilent) {
    StartSelection(SaveSets::AllOpen());
    ChooseMenuItem(0);
    ASSERT_TRUE(WaitStoryInput());
    int cursor = Cursor();
    Tap(kKeyLeft);
    EXPECT_EQ(Cursor(), cursor);
    EXPECT_EQ(Select()->GetStorySel()->GetCursor(), 0);
    for (int i = 0; i < 6; ++i) Tap(kKeyRight);
    EXPECT_EQ(Cursor(), cursor + 6);
    Tap(kKeyRight);
    EXPECT_EQ(Cursor(), cursor + 6);
    EXPECT_EQ(Select()->GetStorySel()->GetCursor(), 6);
}

TEST_F(SelectTest, CancelOnTheMenuLeavesForTheTitleBehindBlack) {
    StartSelection();
    Tap(kKeyX);
    EXPECT_TRUE(Select()->IsBackToTitle());
    const std::string stop = RunToHandOff();
    EXPECT_FALSE(stop.empty());
    EXPECT_EQ(NextSceneId(), kSceneTitle);
    EXPECT_EQ(LastFadeColour(), kBlack);
}

// On the generated packs: the pad panel opens over the menu, saves "Pad.dat" from its end row
// and gives the menu back, whose cancel then leaves for the title behind black.
TEST_F(SelectTest, OnTheGeneratedPacksThePadPanelSavesAndTheMenuLeavesForTheTitle) {
#ifndef VANT_SAMPLE_DATA_BUILT
    GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA=OFF)";
#endif
    UseGeneratedPacks();
    StartSelection();
    ChooseMenuItem(3);
    ASSERT_EQ(SubState(), CSceneVant_Select::kSubPadConfig);
    Tap(kKeyUp);
    Tap(kKeyZ);
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    EXPECT_EQ(std::filesystem::file_size(PadFile()), 128u);
    Tap(kKeyX);
    // The fade's colour in the last frame the selection drew.
    cArgbColor fade(0u);
    ASSERT_TRUE(RunUntil([&] {
        if (FindScene(kSceneLoadVant) != nullptr) return true;
        fade = LastFadeColour();
        return false;
    }));
    EXPECT_EQ(NextSceneId(), kSceneTitle);
    EXPECT_EQ(fade, kBlack);
    // The generated packs hold the title's demo course: the title is built and runs.
    EXPECT_TRUE(RunUntil([&] { return FindScene(kSceneTitle) != nullptr; }, 1200));
}

TEST_F(SelectTest, ChoosingStoryAfterVersusRebuildsTheCharactersForOnePlayer) {
    StartSelection(SaveSets::AllOpen());
    ChooseMenuItem(1);
    ASSERT_TRUE(WaitCharInput());
    EXPECT_EQ(Select()->GetCharSel()->GetPlayerCount(), 2);
    Tap(kKeyX);
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    ChooseMenuItem(0);
    ASSERT_TRUE(WaitStoryInput());
    EXPECT_EQ(Select()->GetCharSel()->GetPlayerCount(), 1);
    EXPECT_EQ(m_pApp->GetGameManager()->GetScreenCount(), 1);
}

}  // namespace
