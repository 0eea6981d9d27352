// Full-screen fades: the alpha of every drawn frame, the frame on which a fade ends, and
// what a new fade does to a running one.
#include <gtest/gtest.h>

#include <vector>

#include "Core/ScreenController.h"
#include "FrameworkFakes.h"

namespace {

// Only its red, green and blue reach the screen, since a fade replaces the alpha on each frame it
// draws.
const cArgbColor kOpaqueBlack(0, 0, 0, 255);

// The fake renderer records fills in place of drawing them. The controller goes first on teardown
// and gives up its reference; the fixture then releases its own.
class ScreenControllerTest : public ::testing::Test {
protected:
    ScreenControllerTest() : renderer(new FakeRenderer), controller(new CScreenController(renderer)) {}
    ~ScreenControllerTest() override {
        delete controller;
        renderer->Release();
    }

    // Draws frames until the fade is idle and returns the alpha of each drawn frame.
    std::vector<int> DrawToTheEnd() {
        std::vector<int> alphas;
        // The guard ends the loop after 1000 draws, so a fade that never finishes fails the test
        // and does not hang it.
        for (int guard = 0; controller->IsFade() && guard < 1000; ++guard) {
            const size_t before = renderer->fills.size();
            controller->Draw();
            EXPECT_EQ(renderer->fills.size(), before + 1);
            alphas.push_back(renderer->fills.back().color.a);
        }
        return alphas;
    }

    FakeRenderer* renderer;
    CScreenController* controller;
};

TEST_F(ScreenControllerTest, HoldsItsOwnReferenceOnTheRenderer) {
    // One reference belongs to the fixture and one to the controller.
    EXPECT_EQ(renderer->RefCount(), 2);
    delete controller;
    // The fixture's destructor deletes this pointer again, which does nothing once it is null.
    controller = nullptr;
    EXPECT_EQ(renderer->RefCount(), 1);
}

TEST_F(ScreenControllerTest, ThirtyFrameFadeInDrawsThirtyOneAlphas) {
    controller->FadeIn(30, kOpaqueBlack);
    EXPECT_EQ(controller->IsFade(), 1);
    const std::vector<int> alphas = DrawToTheEnd();
    // The start and end values are both drawn, so 30 steps take 31 frames.
    ASSERT_EQ(alphas.size(), 31u);
    const std::vector<int> first(alphas.begin(), alphas.begin() + 5);
    const std::vector<int> last(alphas.end() - 3, alphas.end());
    // Fractions are cut, not rounded: frame 1 is 255 * 29 / 30 = 246.5, drawn as 246. Frame 2
    // would be exactly 238 but is pinned at 237, so even an equivalent rewrite of the calculation
    // can change these numbers.
    EXPECT_EQ(first, (std::vector<int>{255, 246, 237, 229, 220}));
    EXPECT_EQ(last, (std::vector<int>{16, 8, 0}));
    for (size_t i = 1; i < alphas.size(); ++i) {
        EXPECT_LT(alphas[i], alphas[i - 1]) << "frame " << i;
    }

    // The whole screen, alpha blended, in the fade's colour.
    const FakeRenderer::Fill& fill = renderer->fills.front();
    EXPECT_EQ(fill.rect, Rect2D<f32>(0.0f, 0.0f, 1280.0f, 720.0f));
    EXPECT_EQ(fill.blendMode, 1);

    // Idle afterwards: nothing is drawn, the screen is not kept covered.
    EXPECT_EQ(controller->IsFade(), 0);
    controller->Draw();
    EXPECT_EQ(renderer->fills.size(), 31u);
}

TEST_F(ScreenControllerTest, SixtyFrameFadeOutRisesToOpaque) {
    controller->FadeOut(60, kOpaqueBlack);
    const std::vector<int> alphas = DrawToTheEnd();
    ASSERT_EQ(alphas.size(), 61u);
    EXPECT_EQ(alphas[0], 0);
    // 255 * 6 / 60 = 25.5, cut to 25; halfway, 127.5 becomes 127.
    EXPECT_EQ(alphas[6], 25);
    EXPECT_EQ(alphas[30], 127);
    EXPECT_EQ(alphas[60], 255);
}

TEST_F(ScreenControllerTest, ZeroFrameFadeDrawsItsEndValueOnce) {
    // A length of zero must not end up as a divisor: the fade draws its final alpha in one frame
    // and is then idle.
    controller->FadeIn(0, kOpaqueBlack);
    EXPECT_EQ(DrawToTheEnd(), std::vector<int>{0});
    controller->FadeOut(0, kOpaqueBlack);
    EXPECT_EQ(DrawToTheEnd(), std::vector<int>{255});
}

TEST_F(ScreenControllerTest, FadeColourKeepsItsRgbButNotItsAlpha) {
    controller->FadeIn(2, cArgbColor(10, 20, 30, 77));
    controller->Draw();
    const cArgbColor drawn = renderer->fills.back().color;
    // The alpha of 77 passed in is ignored, and the first frame of a fade-in is fully opaque.
    EXPECT_EQ(drawn.GetARGB(), cArgbColor(10, 20, 30, 255).GetARGB());
}

TEST_F(ScreenControllerTest, NewFadeReplacesARunningOneFromItsStart) {
    controller->FadeIn(30, kOpaqueBlack);
    for (int i = 0; i < 10; ++i) controller->Draw();
    controller->FadeOut(30, cArgbColor(255, 255, 255, 255));
    controller->Draw();
    // Alpha is the top byte, so this is white at alpha 0: the new fade starts from its own
    // beginning, not from the alpha the old one had reached.
    EXPECT_EQ(renderer->fills.back().color.GetARGB(), 0x00FFFFFFu);
    // One of the new fade's 31 frames is already drawn, which leaves 30.
    EXPECT_EQ(DrawToTheEnd().size(), 30u);
}

}  // namespace
