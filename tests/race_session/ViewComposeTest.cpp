// How a session puts its view on screen, read from the calls the headless renderer records: the
// speed zoom blur's draws (the base layer zoomed in by its layers, the faint layers from the
// whole picture inwards, the focus lines last), the single plain draw of the path and fixed
// cameras, the white frame behind the inset view, and a frame whose drawing is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Engine/Headless.h"
#include "SessionFixture.h"

namespace {

using Engine::DrawCall;
using Engine::DrawOp;

// Internal units per frame of a speed in km/h.
f32 Units(f32 kmh) { return kmh * 1.11f / 60.0f; }

bool NearRect(const Rect2D<f32>& a, const Rect2D<f32>& b) {
    const f32 t = 1e-3f;
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.w - b.w) <= t &&
           std::fabs(a.h - b.h) <= t;
}

std::string Show(const Rect2D<f32>& r) {
    return testing::PrintToString(std::vector<f32>{r.x, r.y, r.w, r.h});
}

class ViewComposeTest : public SessionFixture {
protected:
    // A session of view 0 with one train (standing still), the picture to compose.
    ViewComposeTest() {
        MakeCourse({{"rail", RailModel({}), 8, -1, {}}}, 1);
        SetRail(0, 0, 1, {{-1, -1, -1, -1}});
        SetTrains(1);
        LoadTrains();
        m_pGame = NewSession(0);
        m_pGame->BuildRails();
        m_pGame->BuildRoute();
        m_pGame->CreateTrains();
        m_pPicture = Renderer()->CreateRenderTarget(320, 180, 0);
    }
    ~ViewComposeTest() override {
        m_pGame.reset();
        m_pPicture->Release();
    }
    Engine::IRenderer* Renderer() { return m_pApp->GetRenderer(); }
    // The calls the renderer records while `run` runs.
    std::vector<DrawCall> Recorded(const std::function<void()>& run) {
        const std::size_t before = Engine::Headless::GetPendingCalls(Renderer()).size();
        run();
        const std::vector<DrawCall>& all = Engine::Headless::GetPendingCalls(Renderer());
        return std::vector<DrawCall>(all.begin() + std::ptrdiff_t(before), all.end());
    }
    static bool IsFocusLines(const DrawCall& c) { return c.texture.label.find("syuchu00") != std::string::npos; }

    std::unique_ptr<cVant_Game> m_pGame;
    Engine::ITexture* m_pPicture = nullptr;
};

TEST_F(ViewComposeTest, TheBlurDrawsTheZoomedBaseThenTheFaintLayersThenTheFocusLines) {
    struct Case {
        const char* what;
        f32 kmh;
        s32 camera;
        u8 blur, mode2;
        bool withTrains;
        f32 step;        // the layers' step
        s32 layers;      // faint layers after the base layer
        u8 alpha;        // of the faint layers
        s32 focusAlpha;  // of the focus lines; -1: none
    };
    const Case cases[] = {
        {"100 km/h", 100.0f, 0, 1, 0, true, 2.2727f, 3, 14, 21},
        {"160 km/h in the second sprite mode", 160.0f, 0, 1, 1, true, 5.0f, 6, 28, 85},
        {"160 km/h on the crash camera", 160.0f, 12, 1, 0, true, 5.0f, 3, 14, 42},
        {"without blur the focus lines stay", 100.0f, 0, 0, 0, true, 0.0f, 0, 0, 21},
        {"50 km/h", 50.0f, 0, 1, 0, true, 0.0f, 0, 0, -1},
        {"the path camera", 160.0f, 5, 1, 1, true, 0.0f, 0, 0, -1},
        {"the fixed camera", 160.0f, 7, 1, 1, true, 0.0f, 0, 0, -1},
        {"a session without trains", 160.0f, 0, 1, 0, false, 0.0f, 0, 0, -1},
    };
    auto bare = NewSession(0);
    const Rect2D<f32> dst(100, 50, 640, 360);
    const Rect2D<f32> src(10, 20, 300, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_pManager->GetCameraState(0)->SetMode(c.camera, 0);
        cVant_Game* game = c.withTrains ? m_pGame.get() : bare.get();
        const std::vector<DrawCall> calls =
            Recorded([&] { game->ComposeView(0, dst, src, m_pPicture, Units(c.kmh), c.blur, c.mode2); });
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0].op, DrawOp::SetBlendMode);
        EXPECT_EQ(calls[0].value, 1);
        // The path and fixed cameras draw plainly whatever the sprite mode.
        const DrawOp sprite = c.mode2 && c.camera != 5 && c.camera != 7 ? DrawOp::DrawSpriteEx : DrawOp::DrawSprite;
        std::vector<std::pair<f32, u8>> layers = {{f32(c.layers) * c.step, 255}};
        for (s32 i = 0; i < c.layers; ++i) layers.push_back({f32(i) * c.step, c.alpha});
        const std::size_t focus = c.focusAlpha >= 0 ? 1 : 0;
        ASSERT_EQ(calls.size(), 1 + layers.size() + focus);
        for (std::size_t k = 0; k < layers.size(); ++k) {
            const DrawCall& draw = calls[1 + k];
            const f32 in = layers[k].first;
            SCOPED_TRACE(testing::Message() << "draw " << k << " from " << Show(draw.src));
            EXPECT_EQ(draw.op, sprite);
            EXPECT_EQ(draw.texture.pointer, m_pPicture);
            EXPECT_TRUE(NearRect(draw.dst, dst));
            EXPECT_TRUE(NearRect(draw.src, Rect2D<f32>(src.x + in, src.y + in, src.w - 2 * in, src.h - 2 * in)));
            EXPECT_EQ(draw.colors[0], cArgbColor(255, 255, 255, layers[k].second));
        }
        if (focus) {
            const DrawCall& lines = calls.back();
            EXPECT_TRUE(IsFocusLines(lines)) << lines.texture.label;
            EXPECT_TRUE(NearRect(lines.dst, dst));
            EXPECT_EQ(lines.colors[0].a, c.focusAlpha);
        }
    }
}

// The view's rectangle by its view kind; the inset view (kind 3) stands on a white frame one
// pixel wider on every side, drawn before it. With a target the view fills the target.
TEST_F(ViewComposeTest, TheInsetViewIsDrawnOverAWhiteFrame) {
    const cPointI size(320, 180);
    m_pScene3D->Setup(m_pPicture, &size, nullptr);
    Engine::ITexture* target = Renderer()->CreateRenderTarget(64, 32, 0);
    struct Case {
        s32 kind;
        bool toTarget;
        Rect2D<f32> view;
    };
    const Case cases[] = {
        {3, false, {1280 - 80 - 20, 20, 320, 180}},
        {2, false, {0, 0, 320, 180}},
        {3, true, {0, 0, 64, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.toTarget ? " into a target" : ""));
        m_pManager->SetViewKind(0, c.kind);
        const std::vector<DrawCall> calls = Recorded([&] { m_pGame->DrawView(c.toTarget ? target : nullptr); });
        std::vector<DrawOp> ops;
        for (const DrawCall& call : calls) ops.push_back(call.op);
        std::vector<DrawOp> expected;
        if (c.kind == 3) expected.push_back(DrawOp::FillRect);
        if (c.toTarget) expected.push_back(DrawOp::SetRenderTarget);
        expected.insert(expected.end(), {DrawOp::SetBlendMode, DrawOp::DrawSprite});
        if (c.toTarget) expected.push_back(DrawOp::ResetRenderTarget);
        ASSERT_EQ(ops, expected);
        if (c.kind == 3) {
            const Rect2D<f32>& v = c.view;
            EXPECT_TRUE(NearRect(calls[0].dst, Rect2D<f32>(v.x - 1, v.y - 1, v.w + 2, v.h + 2))) << Show(calls[0].dst);
            EXPECT_EQ(calls[0].colors[0], cArgbColor(255, 255, 255, 128));
        }
        const DrawCall& view = calls[expected.size() - (c.toTarget ? 2 : 1)];
        EXPECT_TRUE(NearRect(view.dst, c.view)) << Show(view.dst);
        EXPECT_TRUE(NearRect(view.src, Rect2D<f32>(0, 0, c.view.w, c.view.h))) << Show(view.src);
        EXPECT_EQ(view.texture.pointer, m_pPicture);
        if (c.toTarget) {
            EXPECT_EQ(view.target.pointer, target);
        }
    }
    target->Release();
}

TEST_F(ViewComposeTest, WhileTheSkipFlagIsSetNothingIsRegisteredOrDrawn) {
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    // A camera outside the cab, which would hide the view's own train.
    m_pManager->GetCameraState(0)->SetMode(2, 0);
    m_pGame->RegisterDraw();
    m_pGame->Draw3D();
    const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(scene);
    ASSERT_NE(frame, nullptr);
    const u32 draws = frame->drawNumber;
    ASSERT_NE(frame->FindPass(2), nullptr) << "the train's cars are registered in pass 2";

    m_pGame->SetSkipDraw(1);
    EXPECT_TRUE(Recorded([&] {
                    m_pGame->RegisterDraw();
                    m_pGame->Draw3D();
                }).empty());
    EXPECT_EQ(Engine::Headless::GetLastSceneFrame(scene)->drawNumber, draws);

    m_pGame->SetSkipDraw(0);
    EXPECT_FALSE(Recorded([&] { m_pGame->RegisterDraw(); }).empty());
    m_pGame->Draw3D();
    EXPECT_EQ(Engine::Headless::GetLastSceneFrame(scene)->drawNumber, draws + 1);
}

}  // namespace
