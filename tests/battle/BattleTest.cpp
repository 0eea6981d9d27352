// The battle on the headless engine: damage with its spread, turn order, the command window's
// input, and whole battles from the encounter to the new top menu.
#include <cstring>

#include "BattleFixture.h"
#include "Core/cGameObjMgr.h"
#include "Core/cMessageWindow.h"
#include "Engine/Headless.h"
#include "Scene/SceneBase.h"
#include "Rpg/cRpgBtlProc.h"
#include "Rpg/cRpgBtlWnd.h"
#include "vant/cVant_Mgr.h"

namespace {

class BattleRun : public BattleFixture {
protected:
    // The scene built, the loader done, the encounter shown and taken: command entry.
    void EnterCommandEntry() {
        WriteData();
        StartApp();
        StartBattleScene();
        WaitForLoader();
        // ProcState is asked first: it gives -1 without a battle, so MessageIdle never follows a
        // null manager. A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(RunUntil([&] { return ProcState() == cRpgBtlProc::kStateAppearWait && MessageIdle(); }));
        Tap(kKeyDecide);
        ASSERT_EQ(ProcState(), cRpgBtlProc::kStateCommand);
        Settle();
    }
    bool MessageIdle() { return Battle()->GetMessageWindow()->IsIdle(); }
    // Lets the windows' open and close animations finish.
    void Settle() {
        for (s32 i = 0; i < 8; ++i) Frame();
    }
    cRpgBtlProc* Proc() { return Battle()->GetProc(); }
    cRpgBtlCmdWnd* CmdWnd() { return Proc()->GetCmdWnd(); }
    std::string Message() { return Battle()->GetMessageWindow()->GetDisplayText(); }

    // One action of `kind` with the random draws given, straight through the turn processor.
    void Act(ScriptedRandom& random, s32 kind, s32 slot) {
        // The draws are used up in a fixed order: BuildTurnOrder takes the first two, member then
        // enemy, and the damage takes the third as its spread.
        Battle()->SetRandom(&random);
        Proc()->SetCurMember(0);
        Battle()->SetCommand(kind, slot, kind == kRpgCmdAttack ? 0 : -1);
        Battle()->BuildTurnOrder();
        Proc()->SetTurnPos(0);
        Proc()->SetState(cRpgBtlProc::kStateTurn);
        // One update in the turn state has to start the action of the first in the list; the hit
        // is then applied by hand instead of waiting for the hit command of the anime.
        Proc()->Update();
        ASSERT_EQ(Proc()->GetState(), cRpgBtlProc::kStateAction);
        Proc()->ApplyAttack();
        // The draws belong to the caller and end with its loop pass, so the battle must let go of
        // them here.
        Battle()->SetRandom(nullptr);

    }
};

TEST_F(BattleRun, PartyDamageLiesInTheWeaponsRangeAndEnemyDamageIsHalvedWhileDefending) {
    EnterCommandEntry();
    struct Row {
        const char* what;
        s32 kind;     // the member's command
        s32 slot;
        f32 member;   // turn-order draws (fractions of -15..15): who acts first
        f32 enemy;
        f32 spread;   // fraction of the ±10 % range
        s32 lost;     // hit points the target loses (the number the message shows)
    };
    // The bounds fit the spread checked below: the railgun's 216 and 284 are 250 minus and plus
    // 34, the chain gun's 49 and 80 are 64.5 minus and plus 15.5, the enemy's 195 and 245 are 220
    // minus and plus 25. Draws of 0 and 1 become -15 and 15 in the turn order, which puts the
    // member first in the attack rows and the enemy first in the others.
    const Row rows[] = {
        {"railgun low", kRpgCmdAttack, 0, 0.0f, 1.0f, 0.0f, 216},
        {"railgun high", kRpgCmdAttack, 0, 0.0f, 1.0f, 1.0f, 284},
        {"chain gun low", kRpgCmdAttack, 1, 0.0f, 1.0f, 0.0f, 49},
        {"chain gun high", kRpgCmdAttack, 1, 0.0f, 1.0f, 1.0f, 80},
        {"enemy low", kRpgCmdFlee, -1, 1.0f, 0.0f, 0.0f, 195},
        {"enemy high", kRpgCmdFlee, -1, 1.0f, 0.0f, 1.0f, 245},
        // 97.5 and 122.5 after halving: the train loses the next whole point, and the message says so.
        {"defending low", kRpgCmdDefend, -1, 1.0f, 0.0f, 0.0f, 98},
        {"defending high", kRpgCmdDefend, -1, 1.0f, 0.0f, 1.0f, 123},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cRpgEnemy* enemy = Battle()->GetEnemy(0);
        cRpgPTTrain* train = Battle()->pPT_Train(0);
        // All rows share one battle, so both sides are refilled before each.
        enemy->m_Status[cRpgStatus::kHp] = 1700;
        train->m_Hp.Jump(2286.0f);
        ScriptedRandom random({row.member, row.enemy, row.spread});
        Act(random, row.kind, row.slot);
        const bool partyHit = row.kind == kRpgCmdAttack;
        // Hit points are read back as whole numbers: 2286 less 97.5 is 2188.5, read as 2188, hence
        // 98 lost.
        const s32 lost = partyHit ? 1700 - enemy->m_Status[cRpgStatus::kHp]
                                  : 2286 - (*train->GetStatus())[cRpgStatus::kHp];
        EXPECT_EQ(lost, row.lost);
        ASSERT_EQ(random.ranges.size(), 3u);
        EXPECT_FLOAT_EQ(random.ranges[2].second, partyHit ? (row.slot == 0 ? 34.0f : 15.5f) : 25.0f);
    }
}

TEST_F(BattleRun, LowestKeyActsFirstAndEqualKeysKeepTheMemberFirst) {
    EnterCommandEntry();
    struct Row {
        const char* what;
        f32 member, enemy;  // fractions of -15..15
        s32 enemySpeed;
        s16 first;
    };
    // A key is speed plus draw, with 30 as the member's speed. In the last row 0.6 draws 3 and 0.4
    // draws -3, so 33 stands against 27 and the enemy goes first.
    const Row rows[] = {
        {"member slower key", 0.0f, 1.0f, 40, 0},       // 15 against 55
        {"enemy lower key", 1.0f, 0.0f, 40, 1},         // 45 against 25
        {"equal keys", 0.5f, 0.5f, 30, 0},               // 30 against 30
        {"equal speeds, enemy lower", 0.6f, 0.4f, 30, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The speed is kept with the enemy type, not with the enemy, and must be set before
        // BuildTurnOrder reads it.
        Battle()->GetEnemyType(0)->m_Status[cRpgStatus::kSpeed] = row.enemySpeed;
        ScriptedRandom random({row.member, row.enemy});
        Battle()->SetRandom(&random);
        Battle()->BuildTurnOrder();
        Battle()->SetRandom(nullptr);
        const cRpgTurnList* list = Battle()->GetTurnList();
        ASSERT_EQ(list->GetCount(), 2);
        EXPECT_EQ(list->GetIndex(0), row.first);
        EXPECT_EQ(list->GetIndex(1), 1 - row.first);
        EXPECT_LE(list->GetKey(0), list->GetKey(1));
        // One draw per combatant, in combatant order, each over -15..15.
        ASSERT_EQ(random.ranges.size(), 2u);
        EXPECT_EQ(random.ranges[0], std::make_pair(-15.0f, 15.0f));
    }
}

TEST_F(BattleRun, AnEmptyWeaponIsRefusedAndTheNextOneIsChosenAndConfirmed) {
    EnterCommandEntry();
    // Slot 0 is under the cursor at the start, so the first decide meets the empty weapon and must
    // leave no slot chosen.
    Battle()->pPT_Train(0)->m_Slot[0].m_nAmmo = 0;
    Tap(kKeyDecide);
    EXPECT_EQ(CmdWnd()->GetWeaponWnd()->GetChosenSlot(), -1);
    EXPECT_FALSE(CmdWnd()->TestFlag(cRpgBtlCmdWnd::kFlagConfirm));
    Tap(kKeyDown);
    Tap(kKeyDecide);
    EXPECT_TRUE(CmdWnd()->TestFlag(cRpgBtlCmdWnd::kFlagConfirm));
    EXPECT_STREQ(CmdWnd()->GetTargetPreview()->GetText(), "ドロモグラ");
    Tap(kKeyDecide);
    const cRpgCmd* cmd = Battle()->GetCommand(0);
    EXPECT_EQ(cmd->m_nKind, kRpgCmdAttack);
    EXPECT_EQ(cmd->m_nSlot, 1);
    EXPECT_EQ(cmd->m_nTarget, 0);
    Settle();
    EXPECT_NE(ProcState(), cRpgBtlProc::kStateCommand);
}

TEST_F(BattleRun, CancelInTheConfirmationGoesBackToTheWeaponListOnTheSameRow) {
    EnterCommandEntry();
    Tap(kKeyDown);
    Tap(kKeyDecide);
    ASSERT_TRUE(CmdWnd()->TestFlag(cRpgBtlCmdWnd::kFlagConfirm));
    Tap(kKeyLeft);  // a direction only sounds: the target stays enemy 0
    EXPECT_EQ(CmdWnd()->GetTarget(), 0);
    Tap(kKeyCancel);
    EXPECT_FALSE(CmdWnd()->TestFlag(cRpgBtlCmdWnd::kFlagConfirm));
    EXPECT_EQ(CmdWnd()->GetWeaponWnd()->GetChosenSlot(), -1);
    EXPECT_EQ(CmdWnd()->GetWeaponWnd()->GetCursor(), 1);
    EXPECT_EQ(Battle()->GetCommand(0)->m_nKind, kRpgCmdNone);
    // Flags and choices change at once, while IsClosed needs the animation to end, so the windows
    // are checked after these frames.
    Settle();
    EXPECT_TRUE(CmdWnd()->GetTargetPreview()->IsClosed());
    EXPECT_FALSE(CmdWnd()->GetWeaponWnd()->IsClosed());
    EXPECT_EQ(ProcState(), cRpgBtlProc::kStateCommand);
}

TEST_F(BattleRun, TheItemCommandShowsANoteAndSetsNoCommand) {
    EnterCommandEntry();
    Tap(kKeyRight);
    Tap(kKeyRight);
    EXPECT_EQ(CmdWnd()->GetCursor(), cRpgBtlCmdWnd::kCursorItem);
    Tap(kKeyDecide);
    EXPECT_TRUE(CmdWnd()->TestFlag(cRpgBtlCmdWnd::kFlagNote));
    EXPECT_STREQ(CmdWnd()->GetItemPreview()->GetText(), "アイテムがありません");
    Settle();
    // The note takes the command window's place; the next decide removes it and brings the window
    // back with the cursor on attack, not on item.
    EXPECT_TRUE(CmdWnd()->IsClosed());
    EXPECT_EQ(Battle()->GetCommand(0)->m_nKind, kRpgCmdNone);
    EXPECT_EQ(ProcState(), cRpgBtlProc::kStateCommand);
    Tap(kKeyDecide);
    EXPECT_FALSE(CmdWnd()->TestFlag(cRpgBtlCmdWnd::kFlagNote));
    EXPECT_FALSE(CmdWnd()->IsClosed());
    EXPECT_EQ(CmdWnd()->GetCursor(), cRpgBtlCmdWnd::kCursorAttack);
}

TEST_F(BattleRun, InputReachingTheClosingCommandWindowOpensNothing) {
    EnterCommandEntry();
    // Confirm an attack, then cancel while the window closes: the weapon list must stay shut.
    Tap(kKeyDecide);
    // Tap would put a frame with no key between the two presses. Here cancel goes down in the
    // frame right after the decide, while the window is still closing.
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyDecide, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyDecide, false);
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyCancel, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyCancel, false);
    Settle();
    EXPECT_EQ(Battle()->GetCommand(0)->m_nKind, kRpgCmdAttack);
    EXPECT_TRUE(CmdWnd()->GetWeaponWnd()->IsClosed());
    EXPECT_TRUE(CmdWnd()->IsClosed());
    EXPECT_NE(ProcState(), cRpgBtlProc::kStateCommand);
}

TEST_F(BattleRun, APreviewTextTooLongForItsBufferIsCutAtAWholeCharacter) {
    EnterCommandEntry();
    cRpgBtlPreViewWnd* preview = CmdWnd()->GetItemPreview();
    preview->SetText("short");
    // 25 double-byte characters: 50 bytes, two more than the buffer holds with its terminator.
    preview->SetText("ああああああああああああああああああああああああああ");
    // 46 bytes are 23 whole two-byte characters, so no half character is left at the end.
    EXPECT_EQ(std::strlen(preview->GetText()), 46u);
    preview->SetText("");
    EXPECT_STREQ(preview->GetText(), "");
}

TEST_F(BattleRun, AnEndCommandOutsideAnActionChangesNothing) {
    EnterCommandEntry();
    // Stands in for an end command that arrives while nobody acts; the state must not advance.
    Battle()->OnActionEnd();
    EXPECT_EQ(ProcState(), cRpgBtlProc::kStateCommand);
}

TEST_F(BattleRun, MissingPositionOrWeaponBonesStopWithAClearMessage) {
    struct Row {
        std::vector<std::string> field, train;
        const char* message;
    };
    const Row rows[] = {
        {{"E_POS00"}, {"MAIN_W", "SUB_W"}, "P_POS00が取得できませんでした"},
        {{"P_POS00", "E_POS00"}, {"SUB_W"}, "MAIN_Wが取得できませんでした"},
        {{"P_POS00", "E_POS00"}, {"MAIN_W"}, "SUB_Wが取得できませんでした"},
    };
    for (const Row& row : rows) {
        WriteData(DefaultBattleAnime(), row.field, row.train);
        StartApp();
        StartBattleScene();
        WaitForLoader();
        // The bones are looked up in the first frame after loading, so the message comes from here
        // and not from StartBattleScene.
        EXPECT_EQ(FatalOf([&] { Frame(); }), row.message);
        // Each row needs a new application over rewritten files. The parent goes first, and the
        // null keeps the fixture's destructor from releasing it again.
        m_pParent->Release();
        m_pParent = nullptr;
        m_pApp.reset();
    }
}

// A whole battle through the scene: encounter, commands by key, the anime commands' timing,
// the end message, the fade and the new top menu.
class WholeBattle : public BattleRun {
protected:
    void TapUntil(const std::function<bool()>& done) {
        // The condition is tested before every tap, so no decide is sent into the state waited
        // for; a tap is two frames, so this ends after 800 at most.
        for (s32 i = 0; i < 400 && !done(); ++i) Tap(kKeyDecide);
        ASSERT_TRUE(done());
    }
    void ExpectBackInTheMenuWithAnEmptyPool() {
        ASSERT_TRUE(RunUntil([&] { return CurrentSceneId() == kSceneDebugMenu; }, 200));
        cGameObjMgr* pool = m_pApp->GetGameManager()->GetGameObjMgr();
        EXPECT_EQ(pool->CountUsed(), 0);
        EXPECT_EQ(pool->GetObjectCount(), 0);
        EXPECT_EQ(m_pApp->GetGameManager()->GetScreenScene(0), nullptr);
    }
};

TEST_F(WholeBattle, AttackingUntilTheEnemyFallsEndsInVictory) {
    EnterCommandEntry();
    // A railgun hit takes 216 to 284, so 300 hit points need a second hit and the battle goes
    // beyond one round.
    Battle()->GetEnemy(0)->m_Status[cRpgStatus::kHp] = 300;
    // Decide on everything: the railgun, the target, every message.
    TapUntil([&] { return ProcState() == cRpgBtlProc::kStateVictory; });
    EXPECT_LE(Battle()->GetEnemy(0)->m_Status[cRpgStatus::kHp], 0);
    EXPECT_NE(Message().find("をやっつけた！"), std::string::npos);
    TapUntil([&] { return ProcState() != cRpgBtlProc::kStateVictory; });
    EXPECT_EQ(ProcState(), cRpgBtlProc::kStateFadeOut);
    ExpectBackInTheMenuWithAnEmptyPool();
}

TEST_F(WholeBattle, DefendingUntilTheTrainFallsEndsInRetreat) {
    EnterCommandEntry();
    // A defended hit takes 97.5 to 122.5, so the train outlives the first with 27.5 to 52.5 left,
    // and the second ends the battle whether defended or not.
    Battle()->pPT_Train(0)->m_Hp.Jump(150.0f);
    Tap(kKeyRight);  // defend
    TapUntil([&] { return ProcState() == cRpgBtlProc::kStateRetreat; });
    EXPECT_EQ((*Battle()->pPT_Train(0)->GetStatus())[cRpgStatus::kHp], 0);
    // The whole text is compared, so the window must have finished showing it; the victory test
    // looks only for a part.
    ASSERT_TRUE(RunUntil([&] { return MessageIdle(); }));
    EXPECT_STREQ(Message().c_str(), "撤退するハメになった…");
    TapUntil([&] { return ProcState() != cRpgBtlProc::kStateRetreat; });
    ExpectBackInTheMenuWithAnEmptyPool();
}

}  // namespace
