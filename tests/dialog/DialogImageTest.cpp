// The image and the image chip: zoom steps, the scroll offset's limits, marking, sizing and moving
// a region with its reports, scrolling at the edges, the sprite batch kept for an unchanged
// texture, the frames for a window with a line drawer, and the chip's hover and pick.
#include <memory>

#include "DialogFixture.h"
#include "Dlg/cDlgImage.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// A line drawer that keeps the lines of its last Begin .. End.
class RecordingLines : public Engine::ILineDrawer {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    void Begin() override { lines.clear(); }
    void AddLines(const Engine::cLineSegment* l, s32 count) override { lines.insert(lines.end(), l, l + count); }
    void End() override {}
    void Render() override { ++renders; }
    std::vector<Engine::cLineSegment> lines;
    int renders = 0;
};

// A window that hands out a line drawer.
class LinedWindow : public cDlgWnd {
public:
    using cDlgWnd::cDlgWnd;
    Engine::ILineDrawer* GetLineDrawer() override { return &lines; }
    RecordingLines lines;
};

// The widget sits at (20, 40) in a window at (100, 100): its screen corner is (120, 140).
class DialogImageTest : public DialogTest {
protected:
    DialogImageTest() { m_pTexture = Renderer()->CreateRenderTarget(512, 512, 4); }
    ~DialogImageTest() override {
        if (m_pWindow) {
            m_pWindow->Terminate();
            m_pWindow->Release();
            m_pWindow = nullptr;
        }
        m_pTexture->Release();
    }

    // The widget goes to table index 1 (control id 2) unless told otherwise.
    template <typename Widget>
    Widget* Place(Widget* widget, f32 w, f32 h, f32 imageW = 512, f32 imageH = 512, s32 index = 1) {
        if (!m_pWindow) MakeWindow(0, 700, 560);
        widget->SetRect(20, 40, w, h);
        m_pWindow->AddControl(index, widget);
        m_pWindow->SetImage(index, m_pTexture, imageW, imageH);
        return widget;
    }
    cDlgImage* Image(f32 w = 200, f32 h = 160, f32 imageW = 512, f32 imageH = 512) {
        cDlgImage* image = Place(new cDlgImage(m_pOwner, 2), w, h, imageW, imageH);
        image->BindRegion(0, &m_Region[0], &m_Region[1], &m_Region[2], &m_Region[3]);
        return image;
    }

    Engine::ITexture* m_pTexture;
    s32 m_Region[4] = {0, 0, 0, 0};
};

TEST_F(DialogImageTest, TheWheelStepsTheZoomThroughOneTwoFourEight) {
    cDlgImage* image = Image();
    std::vector<f32> seen;
    for (s32 wheel : {120, 120, 120, 120, -120, -120, -120, -120}) {
        Frame({150, 150, false, wheel});
        seen.push_back(image->GetScale());
    }
    EXPECT_EQ(seen, (std::vector<f32>{2, 4, 8, 8, 4, 2, 1, 1}));
    image->SetScale(0, 3.0f);
    Frame({150, 150, false, 120});
    EXPECT_EQ(image->GetScale(), 4.0f);
    image->SetScale(0, 3.0f);
    Frame({150, 150, false, -120});
    EXPECT_EQ(image->GetScale(), 1.0f);
    Frame({50, 50, false, 120});
    EXPECT_EQ(image->GetScale(), 1.0f) << "the wheel counts only over the widget";
    image->SetScale(0, 0.5f);
    EXPECT_EQ(image->GetScale(), 1.0f);
    image->SetScale(0, 10.0f);
    EXPECT_EQ(image->GetScale(), 8.0f);
}

TEST_F(DialogImageTest, TheOffsetStaysInsideTheImageAndSnapsUnderOneTexel) {
    cDlgImage* image = Image();
    image->GetScrollOffset() = cPointF(0.5f, 1.0f);
    Frame({50, 50});
    EXPECT_EQ(image->GetScrollOffset(), cPointF(0.0f, 1.0f));
    image->GetScrollOffset() = cPointF(600.0f, 600.0f);
    Frame({50, 50});
    EXPECT_EQ(image->GetScrollOffset(), cPointF(512 - 200, 512 - 160));
    EXPECT_EQ(image->GetSourceRect(), Rect2D<f32>(312, 352, 200, 160));
    EXPECT_EQ(image->GetDestRect(), Rect2D<f32>(120, 140, 200, 160));

    // A right drag over the widget pans by the movement in texels.
    image->SetScale(0, 2.0f);
    image->GetScrollOffset() = cPointF(100, 100);
    Run({{150, 150}, {150, 150, false, 0, true}, {170, 140, false, 0, true}});
    EXPECT_EQ(image->GetScrollOffset(), cPointF(90, 105));
}

TEST_F(DialogImageTest, APictureSmallerThanTheWidgetFillsOnlyItsOwnArea) {
    Image(200, 160, 100, 50);
    Frame({50, 50});
    const std::vector<DrawCall> fills = CallsOf(DrawFrame(), DrawOp::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].dst, Rect2D<f32>(120, 140, 200, 160));
    EXPECT_EQ(fills[0].colors[0], cArgbColor(0, 64, 128, 255));
    EXPECT_EQ(fills[1].dst, Rect2D<f32>(120, 140, 100, 50));
    EXPECT_EQ(fills[1].colors[0], cArgbColor(0, 128, 128, 255));
    const std::vector<DrawCall> batches = CallsOf(DrawFrame(), DrawOp::SpriteBatch);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].quads.size(), 2u);
    EXPECT_EQ(batches[0].quads[0].src, Rect2D<f32>(0, 0, 100, 50));
}

TEST_F(DialogImageTest, ARegionIsMarkedSizedAndMovedWithItsReports) {
    Image();
    m_pWindow->SetScale(1, 2.0f);
    // Press at texel (10, 20): a new region; drag to texel (40, 35).
    Run({{140, 180, true}, {200, 210, true}, {200, 210, false}, {200, 210, false}});
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, 14, 10, 20}, {77, 2, 17, 30, 15}}));
    EXPECT_EQ(std::vector<s32>(m_Region, m_Region + 4), (std::vector<s32>{10, 20, 30, 15}));
    m_pOwner->log.clear();

    // A press inside grabs it quietly; the held frames move it.
    Run({{150, 190, true}, {170, 200, true}, {170, 200, false}, {170, 200, false}});
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, 20, 20, 25}}));
    m_pOwner->log.clear();

    // Up and to the left of a new press: width and height stay 0.
    Run({{300, 280, true}});
    EXPECT_TRUE(m_pWindow->GetFlags() & kDlgMouseTaken) << "the window knows a control took the press";
    Run({{250, 200, true}, {250, 200, false}});
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, 14, 90, 70}, {77, 2, 17, 0, 0}}));
}

TEST_F(DialogImageTest, ARegionMovedPastTheImagesEdgeStopsThere) {
    Image(200, 160, 300, 200);
    m_Region[0] = 100;
    m_Region[1] = 10;
    m_Region[2] = 50;
    m_Region[3] = 20;
    // The held bit comes from a frame over the widget; then the drag goes on beyond it.
    Run({{230, 160, true}, {230, 160, true}, {320, 160, true}, {400, 160, true}});
    EXPECT_EQ(m_Region[0], 250) << "image width − region width";
    m_Region[2] = 400;
    Frame({400, 160, false});
    EXPECT_EQ(m_Region[2], 300 - 250) << "a width beyond the image is cut first";
}

TEST_F(DialogImageTest, ADragBeyondAnEdgeScrollsTwoPixelsPer20PixelsOfDistance) {
    cDlgImage* image = Image();
    image->GetScrollOffset() = cPointF(100, 100);
    Run({{200, 200, true}, {200, 200, true}});
    const f32 before = image->GetScrollOffset().x;
    Run({{320 + 45, 200, true}});  // 45 pixels beyond the right edge: three zones
    EXPECT_EQ(image->GetScrollOffset().x, before + 3 * 2.0f);
    Run({{320 + 500, 200, true}});
    EXPECT_EQ(image->GetScrollOffset().x, before + 6.0f + 8 * 2.0f) << "eight zones at most";
}

TEST_F(DialogImageTest, TheBatchIsMadeOnlyForANewTextureOrSize) {
    cDlgImage* image = Image();
    Engine::ISpriteBatch* batch = image->GetBatch();
    ASSERT_NE(batch, nullptr);
    m_pWindow->SetImage(1, m_pTexture, 512, 512);
    EXPECT_EQ(image->GetBatch(), batch);
    m_pWindow->SetImage(1, m_pTexture, 256, 512);
    EXPECT_NE(image->GetBatch(), nullptr);
    m_pWindow->SetImage(1, nullptr, 256, 512);
    EXPECT_EQ(image->GetBatch(), nullptr);
}

TEST_F(DialogImageTest, AWindowWithALineDrawerGetsTheRegionFrame) {
    m_pWindow = new LinedWindow(m_pOwner, 77, 0, 700, 560, "");
    m_pWindow->GetPos() = cPointF(100, 100);
    Image();
    m_pWindow->SetScale(1, 2.0f);
    m_Region[0] = 10;
    m_Region[1] = 20;
    m_Region[2] = 30;
    m_Region[3] = 15;
    Frame({50, 50});
    const auto& lines = static_cast<LinedWindow*>(m_pWindow)->lines;
    ASSERT_EQ(lines.lines.size(), 4u);
    EXPECT_EQ(lines.lines[0].m_V[0].m_Pos.x, 120 + 20 + 1.0f);
    EXPECT_EQ(lines.lines[0].m_V[1].m_Pos.x, 141 + 59.0f);
    EXPECT_EQ(lines.lines[1].m_V[0].m_Pos.y, 140 + 40 + 1.0f + 29.0f);
    EXPECT_EQ(lines.lines[0].m_V[0].m_Color, cArgbColor(255, 0, 0, 192));
    DrawFrame();
    EXPECT_EQ(lines.renders, 1);
}

// ---- the chip ----

TEST_F(DialogImageTest, TheChipHighlightsTheCellUnderTheCursorAndAPressPicksIt) {
    m_pWindow = new LinedWindow(m_pOwner, 77, 0, 1000, 560, "");
    m_pWindow->GetPos() = cPointF(100, 100);
    cDlgChip* chip = Place(new cDlgChip(m_pOwner, 2), 700, 200);
    m_pWindow->SetScale(1, 2.0f);
    Run({{120 + 70, 140 + 40}, {120 + 70, 140 + 40}});
    EXPECT_EQ(chip->GetHoverCell(), cPointI(64, 32)) << "the cursor's pixels, whatever the zoom";
    // A press 600 pixels in: the highlight stops at the sheet's last column, and so does the pick.
    Run({{120 + 600, 140 + 5, true}, {120 + 600, 140 + 5, true}, {120 + 600, 140 + 5}});
    EXPECT_EQ(chip->GetHoverCell(), cPointI(480, 0));
    EXPECT_EQ(chip->GetPicked(), 15);
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, kDlgCodeChipPick, 15, 0}}));
    const auto& lines = static_cast<LinedWindow*>(m_pWindow)->lines;
    EXPECT_EQ(lines.lines.size(), 24u) << "three rings around two cells";

    // The picked cell is shown at 1:1 above the widget's top right corner.
    const std::vector<DrawCall> batches = CallsOf(DrawFrame(), DrawOp::SpriteBatch);
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].quads.size(), 2u);
    EXPECT_EQ(batches[0].quads[1].src, Rect2D<f32>(480, 0, 32, 32));
    EXPECT_EQ(batches[0].quads[1].dst, Rect2D<f32>(120 + 700 - 32, 140 - 40, 32, 32));
}

TEST_F(DialogImageTest, ASuspendedChipDoesNothing) {
    MakeWindow(0, 700, 560);
    // Not the first child: a suspended first child would stop the whole walk.
    m_pWindow->AddControl(1, new cDialogBase(2, m_pOwner));
    cDlgChip* chip = Place(new cDlgChip(m_pOwner, 3), 300, 200, 512, 512, 2);
    Run({{200, 200}, {200, 200, true}});
    chip->Suspend();
    m_pOwner->log.clear();
    const cPointI hover = chip->GetHoverCell();
    Run({{300, 300, true}, {300, 300, true}, {150, 150, true}});
    EXPECT_TRUE(m_pOwner->log.empty());
    EXPECT_EQ(chip->GetHoverCell(), hover);
    EXPECT_TRUE(CallsOf(DrawFrame(), DrawOp::SpriteBatch).empty());
}

}  // namespace
