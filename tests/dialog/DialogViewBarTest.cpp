// The scene views and the value bar: presses, drags and the wheel over a scene view in the order
// it reports them, its 3D pass, a hosted scene fed the mouse only with the right button, and the
// bar's value and maximum reported once per change of what it shows, whatever changed them.
#include "DialogFixture.h"
#include "Dlg/cDlgBar.h"
#include "Dlg/cDlgEdit.h"
#include "Dlg/cDlgScene.h"
#include "Dlg/cDlgText.h"
#include "Dlg/ImeProc.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// A scene that notes what its host hands it, in order.
class HostedScene : public CSceneBase {
public:
    explicit HostedScene(CApplication* app) : CSceneBase(app) {}
    s32 GetSceneId() override { return 101; }
    void OnMouse(Engine::IMouseInput* mouse) override { calls.push_back("mouse " + std::to_string(mouse->GetX())); }
    s32 Update() override {
        calls.push_back("update");
        return 0;
    }
    void Notify(s32 value) override { calls.push_back("notify " + std::to_string(value)); }
    std::vector<std::string> calls;
};

// The view sits at (20, 40, 200, 100) in a window at (100, 100): on screen (120, 140) .. (319, 239).
class DialogViewTest : public DialogTest {
protected:
    template <typename View>
    View* Place(View* view, f32 w = 200, f32 h = 100) {
        MakeWindow(0, 600, 400);
        view->SetRect(20, 40, w, h);
        m_pWindow->AddControl(1, view);
        return view;
    }
};

TEST_F(DialogViewTest, ASceneViewReportsPressesDragsAndTheWheelInItsOrder) {
    Place(new cDlgScene(m_pOwner, 2));
    const std::vector<MouseStep> steps = {
        {150, 160},
        {150, 160, true},                 // 15 at the cursor
        {160, 165, true},                 // 17 with the movement
        {160, 165, true, 0, true},        // the right press: 17, then 16
        {170, 170, true, 0, true},        // both held: 18 before 17
        {400, 300, true, 0, true},        // and beyond the view
        {400, 300, false, 0, false},      // released: nothing
        {400, 300, false, 120, false},    // the wheel away from the view: nothing
        {200, 200, false, 120, false},    // over it: 19
    };
    Run(steps);
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, 15, 150, 160},
                                                  {77, 2, 17, 10, 5},
                                                  {77, 2, 17, 0, 0},
                                                  {77, 2, 16, 160, 165},
                                                  {77, 2, 18, 10, 5},
                                                  {77, 2, 17, 10, 5},
                                                  {77, 2, 18, 230, 130},
                                                  {77, 2, 17, 230, 130},
                                                  {77, 2, 19, 120, 0}}));
}

TEST_F(DialogViewTest, ASceneViewShowsItsTextureUnscaledAndSwitchesThe3DStatesOn) {
    auto* view = Place(new cDlgScene(m_pOwner, 2));
    Engine::ITexture* texture = Renderer()->CreateRenderTarget(512, 512, 4);
    m_pWindow->SetImage(1, texture, 64, 64);
    Frame({0, 0});
    std::vector<DrawCall> sprites = CallsOf(DrawFrame(), DrawOp::DrawSprite);
    ASSERT_EQ(sprites.size(), 3u) << "the two layers and the view";
    EXPECT_EQ(sprites[1].dst, Rect2D<f32>(120, 140, 200, 100));
    EXPECT_EQ(sprites[1].src, Rect2D<f32>(0, 0, 200, 100));
    EXPECT_EQ(sprites[1].texture.pointer, texture);

    Renderer()->BeginFrame();
    m_pWindow->Draw3D(5);
    Renderer()->EndFrame();
    std::vector<DrawOp> ops;
    for (const DrawCall& c : Engine::Headless::GetLastFrame(Renderer())) {
        if (c.op != DrawOp::BeginFrame && c.op != DrawOp::EndFrame) ops.push_back(c.op);
    }
    EXPECT_EQ(ops, (std::vector<DrawOp>{DrawOp::SetBlendMode, DrawOp::SetRenderStateD, DrawOp::SetRenderStateB,
                                        DrawOp::SetRenderStateC}));
    EXPECT_EQ(Engine::Headless::GetRendererState(Renderer()).blendMode, 0);

    view->Suspend();
    Run({{150, 160}, {150, 160, true}});
    for (const Notice& n : m_pOwner->log) EXPECT_NE(n.control, 2) << n;
    EXPECT_EQ(CallsOf(DrawFrame(), DrawOp::DrawSprite).size(), 2u);
    texture->Release();
}

TEST_F(DialogViewTest, AHostedSceneGetsTheMouseOnlyWithTheRightButtonAndTheWindows3DPass) {
    auto* view = Place(new cDlgGameScene(m_pOwner, 2), 100, 50);
    HostedScene scene(&m_App);
    m_pWindow->SetScene(1, &scene);
    Engine::ITexture* texture = Renderer()->CreateRenderTarget(320, 240, 4);
    m_pWindow->SetImage(1, texture, 320, 240);
    Run({{150, 160}, {150, 160, true}, {150, 160, false, 0, true}, {400, 300, false, 0, true}});
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"update", "update", "mouse 150", "update", "update"}))
        << "only over the view and with the right button; a done scene runs on";
    scene.calls.clear();
    Renderer()->BeginFrame();
    m_pWindow->Draw3D(7);
    Renderer()->EndFrame();
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"notify 7"}));
    const std::vector<DrawCall> sprites = CallsOf(DrawFrame(), DrawOp::DrawSprite);
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[1].dst, Rect2D<f32>(120, 140, 320, 240)) << "the texture's size, not the widget's";

    m_pWindow->SetScene(1, nullptr);
    EXPECT_EQ(view->GetScene(), nullptr);
    m_pWindow->SetScene(1, &scene);
    m_pWindow->Terminate();
    m_pWindow->Release();
    m_pWindow = nullptr;  // the scene on the stack outlives the view: the view never released it
    texture->Release();
}

// ---- the value bar ----

// The bar at (20, 40, 200, 40): fields at (20, 40) and (70, 40); the graphic at (20, 60, 200, 20),
// on screen from x 120 to 319 at y 160 .. 179.
class DialogBarTest : public DialogTest {
protected:
    cDlgBar* MakeBar() {
        MakeWindow(0, 600, 400);
        m_pBar = new cDlgBar(m_pOwner, 2, 20, 40, 200, 40);
        m_pBar->SetRect(20, 40, 200, 40);
        m_pWindow->AddControl(1, m_pBar);
        Frame({500, 350});
        return m_pBar;
    }
    // What the bar itself told the window (codes 25 and 26, in the bar's name), and the code 10
    // of its fields' own ids, taken from the owner's log.
    std::vector<Notice> BarReports() const { return Only([](const Notice& n) { return n.control == 2; }); }
    std::vector<Notice> FieldReports() const { return Only([](const Notice& n) { return n.control < 2; }); }
    std::vector<Notice> Only(bool (*keep)(const Notice&)) const {
        std::vector<Notice> kept;
        for (const Notice& n : m_pOwner->log) {
            if (keep(n)) kept.push_back(n);
        }
        return kept;
    }
    cDlgBar* m_pBar = nullptr;
};

TEST_F(DialogBarTest, TheBarIsBuiltOfTwoFieldsASeparatorAndAGraphic) {
    MakeBar();
    EXPECT_EQ(m_pBar->GetValueField()->GetType(), kDlgTypeBarField);
    EXPECT_EQ(m_pBar->GetMaxField()->GetType(), kDlgTypeBarField);
    EXPECT_EQ(m_pBar->GetSeparator()->GetType(), kDlgTypeBarSeparator);
    EXPECT_EQ(m_pBar->GetGraphic()->GetType(), kDlgTypeBarImage);
    EXPECT_STREQ(m_pBar->GetSeparator()->GetText(0), "/");
    EXPECT_EQ(m_pBar->GetMaxField()->GetPos(), cPointF(70, 40));
    EXPECT_EQ(m_pBar->GetGraphic()->GetPos(), cPointF(20, 60));
    EXPECT_EQ(m_pBar->GetGraphic()->GetSize(), cPointF(200, 20));
    EXPECT_EQ(m_pBar->GetChild(), static_cast<cDialogBase*>(m_pBar->GetSeparator()));
    EXPECT_STREQ(m_pBar->GetValueField()->GetText(0), "0");
    EXPECT_STREQ(m_pBar->GetMaxField()->GetText(0), "0");
    EXPECT_TRUE(BarReports().empty()) << "a bar at 0 of 0 has nothing to report";
    // Each field's first reformat of its empty text is its own change, told to the window.
    EXPECT_EQ(FieldReports(), (std::vector<Notice>{{77, 0, 10, 0, 0}, {77, 1, 10, 0, 0}}));
}

// A maximum set before the fields' first update stays: the empty fields' reformat reaches the
// window, never the bar's maximum.
TEST_F(DialogBarTest, AMaximumSetBeforeTheFieldsFirstUpdateStays) {
    MakeWindow(0, 600, 400);
    m_pBar = new cDlgBar(m_pOwner, 2, 20, 40, 200, 40);
    m_pWindow->AddControl(1, m_pBar);
    m_pWindow->SetBarMax(1, 60);
    m_pWindow->SetBarValue(1, 25);
    Frame({500, 350});
    Frame({500, 350});
    EXPECT_EQ(m_pWindow->GetBarMax(1), 60);
    EXPECT_EQ(m_pWindow->GetBarValue(1), 25);
    EXPECT_EQ(m_pBar->GetGraphic()->GetMax(), 60.0f);
    EXPECT_EQ(m_pBar->GetGraphic()->GetValue(), 25.0f);
    EXPECT_EQ(BarReports(), (std::vector<Notice>{{77, 2, 26, 60, 0}, {77, 2, 25, 25, 0}}));
}

TEST_F(DialogBarTest, SetBarMaxThenSetBarValueReportEachOnce) {
    MakeBar();
    m_pOwner->log.clear();
    m_pWindow->SetBarMax(1, 100);
    m_pWindow->SetBarValue(1, 30);
    m_pWindow->SetBarValue(1, 30);
    m_pWindow->SetBarValue(1, 250);
    EXPECT_EQ(m_pWindow->GetBarMax(1), 100);
    EXPECT_EQ(m_pWindow->GetBarValue(1), 100);
    EXPECT_EQ(BarReports(), (std::vector<Notice>{{77, 2, 26, 100, 0}, {77, 2, 25, 30, 0}, {77, 2, 25, 100, 0}}));
    // The fields' own changes go to the window under their ids, new and old value.
    EXPECT_EQ(FieldReports(), (std::vector<Notice>{{77, 1, 10, 100, 0}, {77, 0, 10, 30, 0}, {77, 0, 10, 100, 30}}));
    EXPECT_EQ(m_pBar->GetGraphic()->GetMax(), 100.0f);
    EXPECT_EQ(m_pBar->GetGraphic()->GetValue(), 100.0f);

    // A smaller maximum brings the value down with it.
    m_pOwner->log.clear();
    m_pWindow->SetBarMax(1, 50);
    EXPECT_EQ(BarReports(), (std::vector<Notice>{{77, 2, 26, 50, 0}, {77, 2, 25, 50, 0}}));
    EXPECT_EQ(m_pBar->GetValueField()->GetIntValueRef(0)->m_nMax, 50);
}

TEST_F(DialogBarTest, TheGraphicSetsTheValueFromTheCursorAndADragBeyondReportsTheMaximumOnce) {
    MakeBar();
    m_pWindow->SetBarMax(1, 100);
    m_pOwner->log.clear();
    Run({{319, 170, true}, {319, 170, false}, {319, 170, false}});
    Run({{120, 170, true}, {120, 170, false}, {120, 170, false}});
    EXPECT_EQ(BarReports(), (std::vector<Notice>{{77, 2, 25, 99, 0}, {77, 2, 25, 0, 0}})) << "the edges";
    m_pOwner->log.clear();
    Run({{220, 170, true}, {220, 170, true}, {400, 170, true}, {500, 170, true}, {600, 170, false}});
    EXPECT_EQ(BarReports(), (std::vector<Notice>{{77, 2, 25, 50, 0}, {77, 2, 25, 100, 0}}));
    EXPECT_EQ(m_pWindow->GetBarValue(1), 100);
}

TEST_F(DialogBarTest, TheFieldsSpeakThroughTheBar) {
    MakeBar();
    m_pOwner->log.clear();
    Run(Click(130, 150));  // the value field
    ASSERT_TRUE(m_pBar->GetValueField()->GetFlags() & kDlgFocused);
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, kDlgCodeFocus, 0x40000, 0}})) << "in the bar's name";
    m_pWindow->SetBarMax(1, 80);
    m_pOwner->log.clear();
    g_ImeProc.OnKeyDown('4');
    Frame({500, 350});
    g_ImeProc.OnKeyDown('9');
    Frame({500, 350});
    EXPECT_EQ(m_pOwner->log, (std::vector<Notice>{{77, 2, 25, 4, 0}, {77, 2, 25, 49, 0}}));
    EXPECT_EQ(m_pBar->GetGraphic()->GetValue(), 49.0f);
    for (const Notice& n : m_pOwner->log) EXPECT_GE(n.control, 2) << "what is typed: never a field's own id";

    // Typed into the maximum field: the value's limit, the graphic's scale and code 26.
    Run(Click(180, 150));
    ASSERT_TRUE(m_pBar->GetMaxField()->GetFlags() & kDlgFocused);
    m_pOwner->log.clear();
    g_ImeProc.OnKeyDown(ImeProc::kKeyBackspace);  // "80" becomes "8"
    Frame({500, 350});
    EXPECT_EQ(BarReports(), (std::vector<Notice>{{77, 2, 26, 8, 0}, {77, 2, 25, 8, 0}}));
    EXPECT_EQ(FieldReports(), (std::vector<Notice>{{77, 0, 10, 8, 49}})) << "the value field set to its new limit";
    EXPECT_EQ(m_pWindow->GetBarValue(1), 8);
    EXPECT_EQ(m_pBar->GetGraphic()->GetMax(), 8.0f);

    // The graphic's repaint clears its rectangle before it paints.
    m_pBar->GetGraphic()->RequestRedraw();
    const std::vector<DrawCall>& calls = DrawFrame();
    ptrdiff_t clear = -1, band = -1;
    for (const DrawCall& c : calls) {
        if (c.op == DrawOp::Clear && c.clip == Rect2D<s32>(20, 60, 200, 20)) clear = &c - calls.data();
        if (c.op == DrawOp::FillRect && c.dst == Rect2D<f32>(20, 60, 200, 20)) band = &c - calls.data();
    }
    EXPECT_GE(clear, 0);
    EXPECT_GT(band, clear);
}

TEST_F(DialogBarTest, ThePartsAreFreedOnceWhetherTheyCloseOnTheirOwnOrTheBarGoes) {
    MakeBar();
    cDlgText* separator = m_pBar->GetSeparator();
    EXPECT_EQ(separator->GetRefCount(), 2) << "the child list's and the bar's own";
    separator->Close();
    Frame({500, 350});
    EXPECT_NE(m_pBar->GetChild(), static_cast<cDialogBase*>(separator)) << "it left the child list";
    EXPECT_EQ(separator->GetRefCount(), 1);
    m_pWindow->SetBarMax(1, 10);
    DrawFrame();
    m_pWindow->Terminate();
    m_pWindow->Release();
    m_pWindow = nullptr;  // the sanitizer build sees any part freed twice or left behind
}

}  // namespace
