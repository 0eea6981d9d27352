// The character selection in the running selection scene: cursors over the unlocked
// characters, the two looks, decisions with their voices, cancels, the restart of the
// selection, its drawing, and what one player's selection reads.
#include "Core/cGameObj.h"
#include "Core/cScene3D.h"
#include "Engine/Headless.h"
#include "Scene/SceneVant_Select.h"
#include "SelectFixture.h"
#include "support/NullRenderer.h"
#include "vant/cCharSel.h"
#include "vant/cVant_Mgr.h"

namespace {

// Menu item indices for ChooseMenuItem: the versus item leads to two choosing players, the story
// item to one.
constexpr s32 kVersus = 1;
constexpr s32 kStory = 0;

// Each test drives the running scene: a Start helper picks the menu item and waits until character
// input is open, then Tap sends keys and the checks read the live cCharSel. Z, X and the arrow
// keys serve player 0; comma, period and Pad6 are player 1's decide, cancel and right.
class CharSelTest : public SelectTest {
public:
    cCharSel* Chars() { return Select()->GetCharSel(); }
    const cCharSelPlayer& Player(s32 p) { return Chars()->GetPlayer(p); }
    // Versus: both players choose.
    void StartVersus(const SaveSets& sets = SaveSets::AllOpen(), const SelectDataOptions& data = {}) {
        StartSelection(sets, data);
        ChooseMenuItem(kVersus);
        ASSERT_TRUE(WaitCharInput());
    }
    // Story 0 with its mode open: one player chooses.
    void StartStoryCharacters(SaveSets sets) {
        // The sets come in by value, so opening the modes here leaves the caller's character mask
        // as the test chose it.
        sets.modes = 0x7F;
        StartSelection(sets);
        ChooseMenuItem(kStory);
        ASSERT_TRUE(WaitStoryInput());
        // Story has a step that versus lacks: the story itself must be confirmed before the
        // characters can be chosen.
        Tap(kKeyZ);
        ASSERT_TRUE(WaitCharInput());
    }
    // In animation 3 the tests expect pattern 12 on a portrait under a cursor and pattern 1 once
    // the last cursor has left it.
    bool PortraitAt(s32 c, s16 pattern) { return Chars()->GetPortrait(c)->IsAnime(3, pattern); }
    bool IsVoicePlaying(s32 p) {
        const cCharSelPlayer& player = Player(p);
        // A negative voice means no line is being spoken, so it must not reach GetSelectVoice as
        // an index.
        if (player.m_nVoice < 0) return false;
        cCharVoiceTbl* table = Chars()->GetVoiceTable();
        // A character can borrow another's voices, so the index counts in the owner's entry, not
        // in the chosen character's own.
        return table->GetEntry(table->GetOwner(player.m_nCharacter))->GetSelectVoice(player.m_nVoice)->IsPlaying();
    }
};

TEST_F(CharSelTest, TheCursorSkipsLockedCharactersAndWrapsBothWays) {
    SaveSets sets;
    // Bit n unlocks character n, so the mask is 0x112 and character 0, where the cursor starts, is
    // locked.
    sets.chars = (1u << 1) | (1u << 4) | (1u << 8);
    StartStoryCharacters(sets);
    // Player 0 starts on character 0, locked or not.
    EXPECT_EQ(Chars()->GetCharacter(0), 0);
    // The fourth step wraps from 8 to 1, not to 0: once left, the locked start cannot be reached
    // again.
    const s32 rightwards[] = {1, 4, 8, 1};
    for (s32 expected : rightwards) {
        const int beeps = Cursor();
        Tap(kKeyRight);
        EXPECT_EQ(Chars()->GetCharacter(0), expected);
        // A move makes one sound however many locked characters it passes, as from 4 to 8.
        EXPECT_EQ(Cursor(), beeps + 1);
    }
    Tap(kKeyLeft);
    EXPECT_EQ(Chars()->GetCharacter(0), 8);
    Tap(kKeyLeft);
    EXPECT_EQ(Chars()->GetCharacter(0), 4);
    EXPECT_TRUE(PortraitAt(4, 12));
    EXPECT_TRUE(PortraitAt(8, 1));
}

TEST_F(CharSelTest, WithOnePlayerOnlyPlayerZerosPadIsRead) {
    StartStoryCharacters(SaveSets::AllOpen());
    EXPECT_EQ(Chars()->GetPlayerCount(), 1);
    EXPECT_EQ(Chars()->GetCharacter(1), -1);
    const int decides = Decide();
    const int beeps = Cursor();
    // These keys decide and move for player 1 in versus; here neither may change the state or make
    // a sound.
    Tap(1, {kKeyComma});
    Tap(1, {kKeyPad6});
    EXPECT_EQ(Decide(), decides);
    EXPECT_EQ(Cursor(), beeps);
    EXPECT_FALSE(Player(1).m_bDecided);
    EXPECT_EQ(Chars()->GetCharacter(1), -1);
    // Player 0's decision speaks the decide line: the pair case never applies.
    Tap(kKeyZ);
    EXPECT_TRUE(Player(0).m_bDecided);
    EXPECT_EQ(Player(0).m_nVoice, 0);
}

TEST_F(CharSelTest, GetCharacterChecksThePlayer) {
    StartVersus();
    // Both ends of the range are tried: with two players, 2 is the first index too high and -1 the
    // first too low.
    EXPECT_EQ(FatalOf([&] { Chars()->GetCharacter(2); }), "パラメーターが異常です");
    EXPECT_EQ(FatalOf([&] { Chars()->GetCharacter(-1); }), "パラメーターが異常です");
    EXPECT_EQ(FatalOf([&] { Chars()->GetPanel(2); }), "パラメーターが異常です");
}

TEST_F(CharSelTest, PlayerOneStartsOnSixOrTheLastUnlockedCharacter) {
    SaveSets sets = SaveSets::AllOpen();
    // The mask 0x7 opens characters 0 to 2, so 6 is not available and player 1 falls back to 2.
    sets.chars = 0x7;
    StartVersus(sets);
    EXPECT_EQ(Chars()->GetCharacter(0), 0);
    EXPECT_EQ(Chars()->GetCharacter(1), 2);
}

TEST_F(CharSelTest, UpOrDownSwitchesTheLookExceptForCharactersThreeSevenAndNine) {
    StartVersus();
    cCharSelPanel* panel = Chars()->GetPanel(0);
    Tap(kKeyUp);
    EXPECT_EQ(Player(0).m_nVariant, 1);
    // The second look changes the animation, 0 to 6 for object 1, while the pattern stays 3 for
    // character 0.
    EXPECT_TRUE(panel->GetObject(1)->IsAnime(6, 3));
    EXPECT_TRUE(panel->GetObject(3)->IsAnime(8, 3));
    Tap(kKeyDown);
    EXPECT_EQ(Player(0).m_nVariant, 0);
    EXPECT_TRUE(panel->GetObject(1)->IsAnime(0, 3));
    // With everything unlocked, three steps from 0 land on 3, which has no second look: the
    // variant stays 0 and the panel keeps animation 0.
    for (int i = 0; i < 3; ++i) Tap(kKeyRight);
    ASSERT_EQ(Chars()->GetCharacter(0), 3);
    Tap(kKeyUp);
    EXPECT_EQ(Player(0).m_nVariant, 0);
    EXPECT_TRUE(panel->GetObject(1)->IsAnime(0, 6));
}

TEST_F(CharSelTest, APortraitTwoPlayersStandOnKeepsItsPatternUntilBothHaveLeft) {
    StartVersus();
    // Five steps bring player 0 to 5, next to character 6, where player 1 has been standing since
    // the start.
    for (int i = 0; i < 5; ++i) Tap(kKeyRight);
    // The time is taken before the second cursor arrives, because the pattern would read 12 even
    // after a restart; only a growing time proves that the animation ran on.
    const f32 before = Chars()->GetPortrait(6)->GetTime();
    Tap(kKeyRight);
    ASSERT_EQ(Chars()->GetCharacter(0), 6);
    EXPECT_TRUE(PortraitAt(6, 12));
    EXPECT_GT(Chars()->GetPortrait(6)->GetTime(), before);  // not started again
    Tap(kKeyRight);
    EXPECT_TRUE(PortraitAt(6, 12));
    EXPECT_TRUE(PortraitAt(7, 12));
    // Player 1 follows to 7, which leaves 6 without a cursor, so its portrait drops back to
    // pattern 1.
    Tap(1, {kKeyPad6});
    EXPECT_EQ(Chars()->GetCharacter(1), 7);
    EXPECT_TRUE(PortraitAt(6, 1));
}

TEST_F(CharSelTest, DecisionsSpeakTheirLinesAndHoldTheSelectionUntilTheyEnd) {
    SelectDataOptions data;
    data.voiceFrames = 30;
    StartVersus(SaveSets::AllOpen(), data);
    Tap(0, {kKeyZ});
    EXPECT_EQ(Player(0).m_nVoice, 0);  // character 0's decide line
    EXPECT_TRUE(IsVoicePlaying(0));
    Tap(1, {kKeyComma});
    // Player 0 has decided on character 0: player 1 speaks character 6's pair line for 0.
    EXPECT_EQ(Player(1).m_nVoice, 1);
    EXPECT_TRUE(IsVoicePlaying(1));
    // Both players have decided, yet the state stays at input because the lines are still playing.
    EXPECT_EQ(Chars()->GetState(), cCharSel::kStateInput);
    // With lines of 30 frames, a limit of 60 leaves room for both to finish.
    ASSERT_TRUE(RunUntil([&] { return Chars()->GetState() != cCharSel::kStateInput; }, 60));
    EXPECT_FALSE(IsVoicePlaying(0));
    EXPECT_FALSE(IsVoicePlaying(1));
}

TEST_F(CharSelTest, AVoiceThatDidNotLoadSaysNothingAndHoldsNobody) {
    SelectDataOptions data;
    data.missingVoices = {0};
    StartVersus(SaveSets::AllOpen(), data);
    Tap(0, {kKeyZ});
    EXPECT_TRUE(Player(0).m_bDecided);
    // The decision stands but the voice is -1 instead of 0, so there is no line to wait for and
    // the course selection can follow.
    EXPECT_EQ(Player(0).m_nVoice, -1);
    Tap(1, {kKeyComma});
    EXPECT_TRUE(WaitCourseInput());
}

TEST_F(CharSelTest, CancelUndoesADecisionOrEndsTheSelectionWhenNobodyHasDecided) {
    SelectDataOptions data;
    // The line is long enough to outlast the key presses below, so silence after the cancel means
    // it was stopped and did not simply run out.
    data.voiceFrames = 120;
    StartVersus(SaveSets::AllOpen(), data);
    Tap(0, {kKeyZ});
    ASSERT_TRUE(IsVoicePlaying(0));
    // While player 0 stands decided, player 1's cancel does nothing.
    Tap(1, {kKeyPeriod});
    EXPECT_FALSE(Chars()->IsCancelled());
    EXPECT_TRUE(Player(0).m_bDecided);
    // Player 0's cancel undoes the decision and stops the line.
    const int cancels = Cancel();
    const cCharSelPlayer& player = Player(0);
    // The voice is fetched before the cancel: afterwards m_nVoice is -1, and IsVoicePlaying would
    // return false without asking the voice itself.
    cCharVoice* voice = Chars()->GetVoiceTable()->GetEntry(0)->GetSelectVoice(0);
    Tap(0, {kKeyX});
    EXPECT_FALSE(player.m_bDecided);
    EXPECT_EQ(player.m_nVoice, -1);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(Cancel(), cancels + 1);
    EXPECT_TRUE(Chars()->GetCursor(0)->IsAnime(4, 5));
    // With nobody decided a cancel ends the selection at once, without a sound of its own.
    Engine::Headless::SetKey(m_pApp->Core(), 1, kKeyPeriod, true);
    Frame();
    EXPECT_TRUE(Chars()->IsCancelled());
    EXPECT_EQ(Chars()->GetState(), cCharSel::kStateOutro);
    EXPECT_EQ(Cancel(), cancels + 1);
    Engine::Headless::SetKey(m_pApp->Core(), 1, kKeyPeriod, false);
    Frame();
    // By the next frame the selection may have ended or the scene may already be on its way back
    // to the menu; either is accepted.
    EXPECT_TRUE(Chars()->IsEnd() || SubState() == CSceneVant_Select::kSubBackToMenu);
}

TEST_F(CharSelTest, BothPreviewsAreComposedSideBySideWithTheSeparator) {
    StartVersus();
    Frame();
    int previews = 0;
    bool separator = false;
    for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(m_pApp->GetRenderer())) {
        if (call.op == Engine::DrawOp::DrawSprite && call.texture.label.find("400x376") != std::string::npos) {
            // The count doubles as the position: the first preview drawn must be at x 0, the
            // second at 400.
            EXPECT_EQ(call.dst.x, 400.0f * f32(previews));
            EXPECT_EQ(call.dst.y, 52.0f);
            ++previews;
        }
        // The separator is 4 wide and starts at 398, so it covers the seam at 400 with 2 on each
        // side.
        if (call.op == Engine::DrawOp::FillRect && call.dst.x == 398.0f && call.dst.w == 4.0f) separator = true;
    }
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(separator);
    // Each screen's scene drew the scenery and its own player's cars, with the mirrored camera.
    for (s32 p = 0; p < 2; ++p) {
        const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(m_pApp->GetGameManager()->GetScreenScene(p));
        ASSERT_NE(frame, nullptr) << p;
        size_t actors = 0;
        for (const Engine::ScenePass& pass : frame->passes) actors += pass.items.size();
        // The sum runs over all passes and must be exactly 17, so cars of the other player in this
        // scene would fail the check.
        EXPECT_EQ(actors, 12u + 5u) << p;
        // Player 1's camera has the same eye and target as player 0's with the sign of x turned.
        EXPECT_FLOAT_EQ(frame->camera.eye.x, p == 0 ? 9.0f : -9.0f);
        EXPECT_FLOAT_EQ(frame->camera.target.x, p == 0 ? 3.5f : -3.5f);
    }
}

TEST_F(CharSelTest, APreviewRenderTargetThatCannotBeMadeStops) {
    StartApp(SaveSets{}, SelectDataOptions{});
    cVant_Mgr* mgr = m_pApp->GetGameManager();
    mgr->SetGameKind(2);
    // The game kind is set up first, because the play mode handed to the selection below is read
    // from the manager afterwards.
    mgr->SetupGameKind();
    NullRenderer none;
    auto chars = std::make_unique<cCharSel>(mgr->GetGlobalAccess(), mgr->GetPlayMode());
    EXPECT_EQ(FatalOf([&] { chars->Create(&none); }), "テクスチャー構築失敗");
    // The app is brought to rest before the partly created selection is destroyed, while the
    // manager and the renderer it was given still exist.
    ASSERT_TRUE(m_pApp->WaitIdle());
    chars.reset();
}

}  // namespace
