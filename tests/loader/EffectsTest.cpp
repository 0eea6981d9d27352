// The screen effects: focus-line frames and their timer wrap, the gradation bar's split and
// alphas, the season card's state run, and the 3D marker's triangle buffers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Core/cFocusLines.h"
#include "Core/cGradationBar.h"
#include "Core/cMarker3D.h"
#include "Core/cScene3D.h"
#include "Core/cSeasonCard.h"
#include "LoaderFakes.h"

using testing::ElementsAre;

namespace {

// Draws each screen effect into a fake renderer and checks the recorded sprites, gradients,
// buffers and log lines. A LoaderTestApp supplies the renderer, files and frame counter; effects
// that read a texture file need it registered and the loader idle before they can draw. Time
// advances only when a test calls Update or sets the frame counter, so every expected position
// follows from the number of calls. Recorded draws pile up until cleared, so the tests clear them
// before a draw they want to examine alone.
const Rect2D<f32> kView(0.0f, 0.0f, 1280.0f, 720.0f);

TEST(FocusLinesTest, TheTimerPicksTheFrameAndWrapsToZeroAndTheIntensityGivesTheAlpha) {
    LoaderTestApp app;
    app.files->AddFile("Vant/Img/syuchu00.tga");
    cFocusLines lines(app.renderer, app.StartLoader());
    lines.Draw(1.0f, kView);  // not loaded yet: nothing
    lines.Load();
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_THAT(app.log.With("options"), ElementsAre("options 1 0,0,0,0 0 0"));

    struct Case {
        f32 step;
        f32 intensity;
        Rect2D<f32> src;
        u8 alpha;
    };
    // The rows share one object and its timer keeps running, so their order matters. The frames
    // form a 2 × 2 sheet of 400 × 283 cells: frame 3 starts at 400,283. The alpha is 128 times the
    // clamped intensity, so 0.25 gives 32.
    const std::vector<Case> cases = {
        {0.0f, 1.0f, {0, 0, 400, 283}, 128},    // timer 0.0: frame 0
        {1.5f, 1.5f, {400, 0, 400, 283}, 128},  // 1.5: frame 1; the intensity is clamped to 1
        {1.0f, 0.5f, {0, 283, 400, 283}, 64},   // 2.5: frame 2
        {1.4f, 0.25f, {400, 283, 400, 283}, 32},  // 3.9: frame 3
        {0.3f, 1.0f, {0, 0, 400, 283}, 128},    // 4.2 starts again at 0.0, not 0.2
        {0.9f, 1.0f, {0, 0, 400, 283}, 128},    // 0.9: still frame 0
    };
    for (const Case& c : cases) {
        lines.Update(c.step);
        app.renderer->sprites.clear();
        lines.Draw(c.intensity, kView);
        ASSERT_EQ(app.renderer->sprites.size(), 1u);
        const FakeRenderer::Sprite& sprite = app.renderer->sprites[0];
        EXPECT_EQ(sprite.src, c.src);
        EXPECT_EQ(ColorText(sprite.color), ColorText(cArgbColor(255, 255, 255, c.alpha)));
        EXPECT_EQ(sprite.dst, kView);
        EXPECT_EQ(static_cast<FakeTexture*>(sprite.texture)->path, "Vant/Img/syuchu00.tga");
    }
    app.renderer->sprites.clear();
    // Zero and negative intensities draw no sprite at all, rather than a fully transparent one.
    lines.Draw(0.0f, kView);
    lines.Draw(-0.2f, kView);
    EXPECT_TRUE(app.renderer->sprites.empty());
    lines.Release();
}

TEST(GradationBarTest, TwoGradientsMeetAtTheSweepingSplit) {
    LoaderTestApp app;
    cGradationBar bar(nullptr, 100, 50, 300, 20, 0);
    bar.Draw();  // sweep 0.0: the first rectangle is empty, the second spans the bar
    ASSERT_EQ(app.renderer->gradients.size(), 2u);
    EXPECT_EQ(app.renderer->gradients[0].rect, Rect2D<f32>(100, 50, 0, 20));
    EXPECT_EQ(app.renderer->gradients[1].rect, Rect2D<f32>(100, 50, 300, 20));

    // The first update starts the sweep; 15 frames later it is half-way.
    for (s32 i = 0; i < 16; ++i) bar.Update();
    EXPECT_FLOAT_EQ(bar.GetSweep(), 0.5f);
    app.renderer->gradients.clear();
    // The alpha of 7 appears in none of the expected corners: the bar takes only red, green and
    // blue from this colour.
    const cArgbColor blue(0, 0, 255, 7);
    const f32 half = 0.5f;
    bar.Draw(&blue, &half);
    ASSERT_EQ(app.renderer->gradients.size(), 2u);
    const FakeRenderer::Gradient& left = app.renderer->gradients[0];
    const FakeRenderer::Gradient& right = app.renderer->gradients[1];
    EXPECT_EQ(left.rect, Rect2D<f32>(100, 50, 150, 20));
    EXPECT_EQ(right.rect, Rect2D<f32>(250, 50, 150, 20));
    const std::string faint = "0,0,255,32";
    const std::string strong = "0,0,255,127";
    // The two rectangles mirror each other: the strong corners are 1 and 3 on the left and 0 and 2
    // on the right, so the bright edges touch at the split.
    EXPECT_THAT(std::vector<std::string>({ColorText(left.corners[0]), ColorText(left.corners[1]),
                                          ColorText(left.corners[2]), ColorText(left.corners[3])}),
                ElementsAre(faint, strong, faint, strong));
    EXPECT_THAT(std::vector<std::string>({ColorText(right.corners[0]), ColorText(right.corners[1]),
                                          ColorText(right.corners[2]), ColorText(right.corners[3])}),
                ElementsAre(strong, faint, strong, faint));
    // The log is not cleared between the two Draw calls, so there is one entry for each.
    EXPECT_THAT(app.log.With("SetBlendMode"), ElementsAre("SetBlendMode 1", "SetBlendMode 1"));

    // To the right end by frame 31, back to the left end by frame 61; new values are truncated.
    for (s32 i = 16; i < 31; ++i) bar.Update();
    EXPECT_FLOAT_EQ(bar.GetSweep(), 1.0f);
    // The position is passed by pointer because it is optional; the calls without it leave the bar
    // at 100.
    const f32 x = 10.9f;
    for (s32 i = 31; i < 61; ++i) bar.Update(&x);
    EXPECT_FLOAT_EQ(bar.GetSweep(), 0.0f);
    app.renderer->gradients.clear();
    bar.Draw();
    EXPECT_EQ(app.renderer->gradients[1].rect, Rect2D<f32>(10, 50, 300, 20));
}

TEST(SeasonCardTest, RunsFromLoadThroughBothFadesAndDrawsOnlyInBetween) {
    LoaderTestApp app;
    app.files->AddFile("Texture/Sceason00.BMP");
    app.StartLoader();
    FakeWorldScene* scene = static_cast<FakeWorldScene*>(app.renderer->CreateWorldScene(1024, 1));
    auto view = std::make_unique<cScene3D>(scene, app.GetGlobalAccess(), app.GetGameManager());
    cSeasonCard card(nullptr, view.get());
    card.Start();
    EXPECT_EQ(card.GetState(), cSeasonCard::kStateWaitLoad);

    std::vector<s32> states = {card.GetState()};
    std::vector<s32> drawnIn;
    // The cap of 200 frames makes a card that gets stuck fail the checks below instead of looping
    // for ever.
    for (s32 frame = 0; frame < 200 && card.GetState() != cSeasonCard::kStateDone; ++frame) {
        // Waiting for the loader here keeps the run from using up its frames while the texture is
        // still loading.
        if (card.GetState() == cSeasonCard::kStateWaitLoad) app.WaitIdle();
        card.Update();
        // Only changes are stored, so the list shows that each state was entered once and in
        // order.
        if (card.GetState() != states.back()) states.push_back(card.GetState());
        app.renderer->sprites.clear();
        card.Draw();
        if (!app.renderer->sprites.empty()) drawnIn.push_back(card.GetState());
        app.GetScreenController()->Draw();
    }
    EXPECT_THAT(states, ElementsAre(2, 3, 4, 5, 6));
    EXPECT_EQ(drawnIn.front(), 3);
    EXPECT_EQ(drawnIn.back(), 5);
    EXPECT_THAT(app.log.With("texture"), ElementsAre("texture Texture/Sceason00.BMP"));
    // Done is a resting state: a further update must not start the run again.
    card.Update();
    EXPECT_EQ(card.GetState(), cSeasonCard::kStateDone);
    card.Draw3D();
    EXPECT_THAT(app.log.With("scene Draw"), ElementsAre("scene Draw 0"));
    card.Release();
    view.reset();  // the view goes before the game manager's engine scene
    scene->Release();
}

TEST(Marker3DTest, FourArmBuffersAreFilledAroundThePulsingCentre) {
    LoaderTestApp app;
    cMarker3D marker(nullptr);
    marker.SetPosition(10.0f, 0.0f, 5.0f);
    FakeTexture texture("marker", cPointI(64, 64));
    // The test takes a second reference, so the count at the end reveals a marker that added or
    // dropped one.
    texture.AddRef();
    marker.Create(&texture, 0);
    EXPECT_EQ(app.log.With("CreatePrimitiveBuffer").size(), 4u);
    EXPECT_EQ(app.log.With("CreatePrimitiveBuffer")[0], "CreatePrimitiveBuffer 3 3 12 0 0");
    EXPECT_EQ(app.log.With("buffer Commit").size(), 4u);

    // Frame 0: pulse radius 0.5, the first arm at -45 degrees.
    const auto* arm = static_cast<FakePrimitiveBuffer*>(marker.GetBody()->GetArm(0).m_pBuffer);
    // The cosine and sine of -45 degrees put the vertex right of and below the centre, at about
    // 10.354 and -0.354, while z stays at the marker's 5.
    EXPECT_NEAR(arm->positions[0].x, 10.0f + 0.5f * 0.70710678f, 1e-4);
    EXPECT_NEAR(arm->positions[0].y, -0.5f * 0.70710678f, 1e-4);
    EXPECT_FLOAT_EQ(arm->positions[0].z, 5.0f);
    EXPECT_FLOAT_EQ(arm->texcoords[0].x, 0.5f);
    EXPECT_FLOAT_EQ(arm->texcoords[0].y, 0.5f);
    EXPECT_THAT(std::vector<u16>(arm->indices, arm->indices + 3), ElementsAre(0, 1, 2));

    // A quarter of the fast pulse later (t × 256 = a quarter turn): radius 0.55; the whole
    // marker has turned by 10 × sin(45°) degrees, so the third arm points at 90 + 7.07.
    app.core->frameCount = 64;
    // Update rewrites the texture coordinates, so the new rectangle must be set before it; its
    // height of 0.5 scales 0.625 to 0.3125.
    marker.SetTexRect(0.0f, 0.0f, 0.5f, 0.5f);
    marker.Update();
    const auto* flat = static_cast<FakePrimitiveBuffer*>(marker.GetBody()->GetArm(2).m_pBuffer);
    const f32 turn = (90.0f + 10.0f * 0.70710678f) * 3.14159265f / 180.0f;
    // The arm points at about 97 degrees, where the cosine is negative, so x falls slightly below
    // 10.
    EXPECT_NEAR(flat->positions[0].x, 10.0f + 0.55f * std::cos(turn), 1e-3);
    EXPECT_NEAR(flat->positions[0].y, 0.55f * std::sin(turn), 1e-3);
    EXPECT_FLOAT_EQ(flat->texcoords[0].y, 0.5f * 0.625f);

    marker.Draw();
    // The texture is set once for the whole marker, not once for each of the four arms.
    EXPECT_THAT(app.log.With("SetTexture"), ElementsAre("SetTexture 0 texture"));
    marker.Release();
    EXPECT_EQ(texture.Refs(), 2);  // borrowed: the marker neither keeps nor drops a reference
}

}  // namespace
