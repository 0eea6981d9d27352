// Lens flares of the head lights and tail lamps, drawn into a recording renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "anime/AnimeFakes.h"
#include "vant/cFlareData.h"

namespace {

using Engine::Math::Vector3D;

constexpr f32 kPi = 3.14159274f;

class FakeTexture : public Engine::ITexture {
public:
    s32 Release() override { return 1; }
    s32 AddRef() override { return 1; }
    cPointI GetSize() override { return {64, 32}; }
    cPointI GetImageSize() override { return {64, 32}; }
};

// The projection puts every light at one screen point.
class ProjectingScene : public FakeScene {
public:
    Engine::Math::Vector2D ProjectToScreen(const Vector3D&) override { return {640.0f, 360.0f}; }
};

class FlareTest : public ::testing::Test {
protected:
    FlareTest() {
        flare.SetTextures(&first, &second);
        flare.SetShape(32.0f, 100.0f, 0x80FFEEDDu);
    }
    void Draw(f32 cameraYaw, const Vector3D& light, f32 lightYaw) {
        renderer.sprites.clear();
        flare.Draw({0, 0, 0}, {0, cameraYaw, 0}, light, {0, lightYaw, 0}, &renderer, &scene);
    }
    // A light `dist` straight ahead of a camera with this yaw.
    static Vector3D Ahead(f32 yaw, f32 dist) { return {std::sin(yaw) * dist, 0.0f, std::cos(yaw) * dist}; }

    FakeTexture first, second;
    ProjectingScene scene;
    SpriteRenderer renderer;
    cFlareData flare;
};

TEST_F(FlareTest, ALightStraightAheadFacingTheCameraDrawsBothSpritesAtFullStrength) {
    Draw(0.0f, {0, 0, 64}, kPi);
    ASSERT_EQ(renderer.sprites.size(), 2u);
    // s = range / dist x size x 2k = 100 / 64 x 32 x 2 = 100; the outer sprite is 1.5 times that.
    const SpriteRenderer::Sprite& inner = renderer.sprites[0];
    EXPECT_FLOAT_EQ(inner.dst.x, 540.0f);
    EXPECT_FLOAT_EQ(inner.dst.w, 200.0f);
    EXPECT_EQ(inner.color.r, 0xFF);
    EXPECT_EQ(inner.color.g, 0xEE);
    EXPECT_EQ(inner.color.b, 0xDD);
    EXPECT_EQ(inner.color.a, 0x80);
    EXPECT_EQ(inner.angle, 0);
    EXPECT_EQ(inner.blend, 2);
    const SpriteRenderer::Sprite& outer = renderer.sprites[1];
    EXPECT_FLOAT_EQ(outer.dst.w, 300.0f);
    EXPECT_FLOAT_EQ(outer.dst.y, 210.0f);
    EXPECT_EQ(outer.angle, 6400);  // dist x range, truncated
    EXPECT_EQ(outer.color.a, 0x80);
}

TEST_F(FlareTest, WhereAFlareShowsAndHowStrong) {
    struct Case {
        const char* what;
        f32 cameraYaw;
        Vector3D light;
        f32 lightYaw;
        s32 sprites;
        s32 alpha;  // of the inner sprite, when drawn
    };
    const Case cases[] = {
        {"at the end of the reach the fade is 0", 0.0f, {0, 0, 512}, kPi, 2, 0},
        {"beyond the reach", 0.0f, {0, 0, 520}, kPi, 0, 0},
        {"turned sideways (d = pi/2 after folding)", 0.0f, {0, 0, 64}, kPi / 2.0f, 0, 0},
        {"turned away", 0.0f, {0, 0, 64}, 0.0f, 0, 0},
        {"behind the camera", 0.0f, {0, 0, -64}, kPi, 0, 0},
        {"negative camera yaw, light facing it", -0.5f, Ahead(-0.5f, 64.0f), kPi - 0.5f, 2, 128},
        // The facing test lifts the camera yaw by 2 pi, so a light yaw below -pi faces away.
        {"negative camera yaw, light yaw below -pi", -0.5f, Ahead(-0.5f, 64.0f), -kPi - 0.5f, 0, 0},
        {"half turned: k = 0.5", 0.0f, {0, 0, 64}, kPi * 0.75f, 2, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Draw(c.cameraYaw, c.light, c.lightYaw);
        ASSERT_EQ(s32(renderer.sprites.size()), c.sprites);
        if (c.sprites) {
            EXPECT_NEAR(renderer.sprites[0].color.a, c.alpha, 1);
        }
    }
}

TEST_F(FlareTest, TheShapeUnpacksTheColourAndDefaultsHold) {
    cFlareData fresh;
    EXPECT_EQ(fresh.m_Range, 100.0f);
    EXPECT_EQ(fresh.m_Size, 32.0f);
    EXPECT_EQ(fresh.m_Color[3], 128);
    fresh.SetShape(5.0f, 6.0f, 0x11223344u);
    EXPECT_EQ(fresh.m_Size, 5.0f);
    EXPECT_EQ(fresh.m_Range, 6.0f);
    EXPECT_EQ(fresh.m_Color[0], 0x22);
    EXPECT_EQ(fresh.m_Color[1], 0x33);
    EXPECT_EQ(fresh.m_Color[2], 0x44);
    EXPECT_EQ(fresh.m_Color[3], 0x11);
}

}  // namespace
