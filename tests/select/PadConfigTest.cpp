// The pad button panel in the running selection scene: the rows and bars of both players, the
// capture of a button, and "Pad.dat" written when a player leaves through the end row.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Headless.h"
#include "Scene/SceneVant_Select.h"
#include "SelectFixture.h"
#include "support/NullRenderer.h"
#include "vant/cPadConfig.h"
#include "vant/cTitleMenu.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr s32 kPadItem = 3;

class PadConfigTest : public SelectTest {
public:
    cPadConfig* Panel() { return Select()->GetPadConfig(); }
    s32 Row(s32 p) { return Panel()->GetPlayer(p).m_nRow; }
    s32 Code(s32 pad, s32 action) { return m_pApp->GetGameManager()->GetKeyConfig()->Get(pad, action); }
    void OpenPanel() {
        ChooseMenuItem(kPadItem);
        ASSERT_EQ(SubState(), CSceneVant_Select::kSubPadConfig);
        ASSERT_EQ(Panel()->GetState(), cPadConfig::kStateOpen);
    }
    std::vector<u8> ReadPadFile() {
        std::ifstream in(PadFile(), std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
    }
    // The texts drawn into the panel's table the last time it was drawn.
    std::vector<std::string> TableTexts() {
        std::vector<std::string> texts;
        for (const Engine::DrawCall& call : Engine::Headless::GetLastFrame(m_pApp->GetRenderer())) {
            if (call.op == Engine::DrawOp::Text && call.target.pointer == Panel()->GetTable()) texts.push_back(call.text);
        }
        return texts;
    }
};

TEST_F(PadConfigTest, FirstOpeningBeepsOncePerPlayerAndBringsBothBarsToRowZero) {
    StartSelection();
    for (s32 i = 0; i < kPadItem; ++i) Tap(kKeyRight);
    const int before = Cursor();
    Tap(kKeyZ);
    ASSERT_EQ(Panel()->GetState(), cPadConfig::kStateOpen);
    EXPECT_EQ(Cursor(), before + 2);
    Frames(12);
    EXPECT_EQ(Cursor(), before + 2);
    for (s32 p = 0; p < 2; ++p) {
        EXPECT_EQ(Row(p), 0);
        EXPECT_EQ(Panel()->GetPlayer(p).m_nPrevRow, 0);
        EXPECT_FLOAT_EQ(Panel()->GetPlayer(p).m_Pos.GetY(), 270.0f);
    }
    EXPECT_FLOAT_EQ(Panel()->GetPlayer(0).m_Pos.GetX(), 292.0f);
    EXPECT_FLOAT_EQ(Panel()->GetPlayer(1).m_Pos.GetX(), 504.0f);
}

TEST_F(PadConfigTest, RowsWrapBetweenTheFirstRowAndTheEndRow) {
    StartSelection();
    OpenPanel();
    Frame();
    Tap(kKeyUp);
    EXPECT_EQ(Row(0), cPadConfig::kEndRow);
    Frames(12);
    EXPECT_FLOAT_EQ(Panel()->GetPlayer(0).m_Pos.GetX(), 700.0f);
    EXPECT_FLOAT_EQ(Panel()->GetPlayer(0).m_Pos.GetY(), 10.0f);
    Tap(kKeyDown);
    EXPECT_EQ(Row(0), 0);
    for (int i = 0; i < 6; ++i) Tap(kKeyDown);
    EXPECT_EQ(Row(0), 6);
    Tap(kKeyDown);
    EXPECT_EQ(Row(0), cPadConfig::kEndRow);
    // Player 1 moves on its own keys and is not moved by player 0's.
    EXPECT_EQ(Row(1), 0);
    Tap(1, {kKeyPad2});
    EXPECT_EQ(Row(1), 1);
}

TEST_F(PadConfigTest, ARemappedDecideSavesThePadFileAndDecidesInTheMenu) {
    StartSelection();
    OpenPanel();
    Frame();
    // Start-up wrote the default map; what follows must write it anew.
    std::filesystem::remove(PadFile());
    // C on the first row: the decide action is button 2 from now on.
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyC, true);
    Frame();
    const std::vector<std::string> texts = TableTexts();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyC, false);
    Frame();
    EXPECT_EQ(Code(0, 0), 0x12);
    EXPECT_EQ(Code(1, 0), 0x10);
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0], "Button2");
    EXPECT_EQ(texts[7], "Button0");

    Tap(kKeyUp);
    ASSERT_EQ(Row(0), cPadConfig::kEndRow);
    Tap(kKeyZ);
    EXPECT_EQ(Panel()->GetState(), cPadConfig::kStateOpen);
    EXPECT_FALSE(std::filesystem::exists(PadFile()));

    const int decides = Decide();
    Tap(kKeyC);
    EXPECT_EQ(Decide(), decides + 1);
    EXPECT_EQ(Panel()->GetState(), cPadConfig::kStateClosing);
    const std::vector<u8> bytes = ReadPadFile();
    ASSERT_EQ(bytes.size(), 128u);
    for (s32 pad = 0; pad < 2; ++pad) {
        for (s32 k = 0; k < 16; ++k) {
            const size_t at = size_t(pad * 16 + k) * 4;
            const u32 code = u32(bytes[at]) | u32(bytes[at + 1]) << 8 | u32(bytes[at + 2]) << 16 | u32(bytes[at + 3]) << 24;
            EXPECT_EQ(code, (pad == 0 && k == 0) ? 0x12u : 0x10u + u32(k)) << pad << "/" << k;
        }
    }

    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    EXPECT_EQ(Panel()->GetState(), cPadConfig::kStateClosed);
    // Z no longer decides; C opens the panel again, where both bars wait on their rows silently.
    Tap(kKeyZ);
    EXPECT_EQ(SubState(), CSceneVant_Select::kSubTitleMenu);
    const int cursor = Cursor();
    Tap(kKeyC);
    EXPECT_EQ(SubState(), CSceneVant_Select::kSubPadConfig);
    Frames(3);
    EXPECT_EQ(Cursor(), cursor);
    EXPECT_EQ(Row(0), cPadConfig::kEndRow);
}

TEST_F(PadConfigTest, BothPlayersConfirmingInOneFrameCloseOnceAndSaveOnce) {
    StartSelection();
    OpenPanel();
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyUp, true);
    Engine::Headless::SetKey(m_pApp->Core(), 1, kKeyPad8, true);
    Frame();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyUp, false);
    Engine::Headless::SetKey(m_pApp->Core(), 1, kKeyPad8, false);
    Frame();
    ASSERT_EQ(Row(0), cPadConfig::kEndRow);
    ASSERT_EQ(Row(1), cPadConfig::kEndRow);
    const int decides = Decide();
    Engine::Headless::SetKey(m_pApp->Core(), 0, kKeyZ, true);
    Engine::Headless::SetKey(m_pApp->Core(), 1, kKeyComma, true);
    Frame();
    // The first confirmation closes the panel; the second one is not read (no second close,
    // which would stop the game, no second decide sound, no second write).
    EXPECT_EQ(Panel()->GetState(), cPadConfig::kStateClosing);
    EXPECT_EQ(Decide(), decides + 1);
    EXPECT_EQ(ReadPadFile().size(), 128u);
}

TEST_F(PadConfigTest, APlayerWithoutAnInputCapturesNothing) {
    StartApp(SaveSets{}, SelectDataOptions{});
    m_pApp->RemoveInput(1);
    HandOverToSelection();
    ASSERT_TRUE(RunUntil([&] { return MenuReady(); }));
    OpenPanel();
    Frame();
    // The keys S and D are shared by both players' maps: logical buttons 0x18 and 0x19.
    Tap(0, {0x1F, 0x20});
    EXPECT_EQ(Code(0, 0), 0x19);  // the highest button pushed wins
    EXPECT_EQ(Code(1, 0), 0x10);
}

TEST_F(PadConfigTest, AButtonPushedWithAMoveGoesToTheNewRow) {
    StartSelection();
    OpenPanel();
    Frame();
    Tap(0, {kKeyDown, kKeyV});
    EXPECT_EQ(Row(0), 1);
    EXPECT_EQ(Code(0, 1), 0x13);
    EXPECT_EQ(Code(0, 0), 0x10);
}

TEST_F(PadConfigTest, ATableRenderTargetThatCannotBeMadeStops) {
    StartApp(SaveSets{}, SelectDataOptions{});
    NullRenderer none;
    Engine::IRenderer* real = m_pApp->SwapRenderer(&none);
    {
        cPadConfig panel;
        EXPECT_EQ(FatalOf([&] { panel.Init(m_pApp->GetGameManager(), m_pApp->GetResourceManager()); }),
                  "テクスチャー構築失敗");
        m_pApp->SwapRenderer(real);
        ASSERT_TRUE(m_pApp->WaitIdle());
    }
}

TEST(KeyConfig, SetStoresTheButtonCodeAndChecksBothIndices) {
    ScopedFatalThrow fatal;
    cKeyConfig keys;
    keys.Set(1, 15, 3);
    EXPECT_EQ(keys.Get(1, 15), 0x13);
    for (auto [pad, action] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 16}}) {
        EXPECT_THROW(keys.Set(pad, action, 0), FatalError) << pad << "/" << action;
    }
}

}  // namespace
