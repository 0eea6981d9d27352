// The title menu on its own, stepped update by update with player 0's keys: when it starts to
// read input, decide against cancel, and the slides of its items.
#include "Core/cGameObj.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "SelectFixture.h"
#include "vant/cTitleMenu.h"
#include "vant/cVant_Mgr.h"

namespace {

class TitleMenuTest : public SelectTest {
public:
    void SetUp() override {
        StartApp(SaveSets{}, SelectDataOptions{});
        NewMenu();
    }
    // A menu just started, with every key of player 0 up.
    void NewMenu() {
        ASSERT_TRUE(m_pApp->WaitIdle());
        menu = std::make_unique<cTitleMenu>(m_pApp->GetGlobalAccess());
        menu->Create(m_pApp->GetGameManager());
        ASSERT_TRUE(m_pApp->WaitIdle());
        menu->Start();
        for (s32 key : {kKeyZ, kKeyX, kKeyLeft, kKeyRight}) Engine::Headless::SetKey(m_pApp->Core(), 0, key, false);
        m_pApp->GetInput(0)->Update();
    }
    void TearDown() override {
        ASSERT_TRUE(m_pApp->WaitIdle());
        menu.reset();
    }
    // One update of the menu with these keys of player 0 held (pushed when they were up before).
    void Update(std::initializer_list<s32> keys = {}) {
        for (s32 key : {kKeyZ, kKeyX, kKeyLeft, kKeyRight}) {
            bool down = false;
            for (s32 k : keys) down = down || k == key;
            Engine::Headless::SetKey(m_pApp->Core(), 0, key, down);
        }
        m_pApp->GetInput(0)->Update();
        menu->Update();
    }
    f32 ItemX(s32 i) { return menu->GetItem(i)->GetBase()->GetMotion()->GetPosition().x; }

    std::unique_ptr<cTitleMenu> menu;
};

TEST_F(TitleMenuTest, InputIsReadFromTheSixthUpdateOn) {
    for (int pushAt = 1; pushAt <= 6; ++pushAt) {
        NewMenu();
        for (int update = 1; update <= pushAt; ++update) {
            if (update == pushAt) {
                Update({kKeyZ});
            } else {
                Update();
            }
        }
        EXPECT_EQ(menu->GetResult(), pushAt == 6 ? 0 : cTitleMenu::kResultNone) << pushAt;
        // The slide-in starts with the fifth update.
        EXPECT_EQ(menu->IsInputEnabled(), pushAt >= 5) << pushAt;
    }
}

TEST_F(TitleMenuTest, DecideWinsOverACancelPushedTogether) {
    for (int i = 0; i < 5; ++i) Update();
    const int cancels = Cancel();
    const int decides = Decide();
    Update({kKeyZ, kKeyX});
    EXPECT_EQ(menu->GetResult(), 0);
    EXPECT_EQ(Decide(), decides + 1);
    EXPECT_EQ(Cancel(), cancels);
    // A pending result stays while the focus moves, and the items still slide.
    Update();
    Update({kKeyRight});
    EXPECT_EQ(menu->GetCursor(), 1);
    EXPECT_EQ(menu->GetResult(), 0);
    for (int i = 0; i < 10; ++i) Update();
    EXPECT_FLOAT_EQ(ItemX(0), -600.0f);
    EXPECT_FLOAT_EQ(ItemX(1), 0.0f);
    EXPECT_FLOAT_EQ(ItemX(3), 1200.0f);
}

TEST_F(TitleMenuTest, CancelGivesMinusTenAndClearingStopsTheInputUntilItSlidesBackIn) {
    for (int i = 0; i < 5; ++i) Update();
    Update({kKeyX});
    EXPECT_EQ(menu->GetResult(), cTitleMenu::kResultCancel);
    menu->ClearResult();
    menu->SlideOut();
    Update();
    Update({kKeyZ});
    EXPECT_EQ(menu->GetResult(), cTitleMenu::kResultNone);
    for (int i = 0; i < 30; ++i) Update();
    EXPECT_FLOAT_EQ(menu->GetItem(2)->GetBase()->GetMotion()->GetPosition().y, 720.0f);
    menu->SlideIn();
    Update({kKeyZ});
    EXPECT_EQ(menu->GetResult(), 0);
}

}  // namespace
