// The speed meter: where the needle points for a speed and how it follows the train, where the
// panel, the gauges, the notch label, the car lamps and the tilt icon stand on one and on two
// screens, and that nothing shows before the loader has been seen idle.
#include <cmath>

#include "Core/cAnimeData.h"
#include "Engine/Headless.h"
#include "GlobalAccess.h"
#include "RaceDispFixture.h"
#include "vant/cSpeedMeter.h"

namespace {

using Engine::DrawCall;
using Rect = Rect2D<f32>;

class SpeedMeterTest : public RaceDispFixture {
protected:
    void SetUp() override {
        InitDisplay(m_Display, 0, 1);
        StartDisplay(m_Display);
    }
    cSpeedMeter* Meter() { return m_Display.GetSpeedMeter(); }
    // `frames` race frames: an update and a draw each; the sprites of the last draw.
    std::vector<DrawCall> Run(s32 frames) {
        std::vector<DrawCall> sprites;
        for (s32 i = 0; i < frames; ++i) {
            m_Display.Update(1.0f);
            sprites = DrawSprites(m_Display);
        }
        return sprites;
    }

    cRaceDisp m_Display;
};

TEST(NeedleAngleTest, PointsForTheSpeedWithNoStopBeyond) {
    const struct {
        f32 speed;  // internal units per frame
        s32 angle;
    } rows[] = {
        {0.0f, -22937},  // about -126 degrees
        {1.85f, 9831},   // 100 km/h
        {2.96f, 29491},  // 160 km/h, about +162 degrees
    };
    for (const auto& row : rows) {
        EXPECT_EQ(cSpeedMeter::NeedleAngle(row.speed), row.angle) << row.speed;
    }
    // 240 km/h goes on past the top of the scale at the same rate.
    EXPECT_NEAR(cSpeedMeter::NeedleAngle(4.44f), 78643 - 22937, 1);
}

TEST_F(SpeedMeterTest, NeedleClosesATenthOfTheGapPerDrawnFrame) {
    EXPECT_EQ(From(Run(1), "hari.tga").at(0).angle, -22937) << "at rest";
    Train().m_Speed = 1.85f;
    Run(1);
    EXPECT_FLOAT_EQ(Meter()->GetShownSpeed(), 0.185f);
    Run(1);
    EXPECT_FLOAT_EQ(Meter()->GetShownSpeed(), 0.185f + 0.1665f);
    const std::vector<DrawCall> sprites = Run(300);
    EXPECT_NEAR(Meter()->GetShownSpeed(), 1.85f, 1e-6f);
    EXPECT_NEAR(From(sprites, "hari.tga").at(0).angle, 9831, 1);
}

TEST_F(SpeedMeterTest, NeedleShowsSpeedTimesFactorTimesTheHeadCarsMultiplier) {
    Train().m_Speed = 2.96f;
    Train().m_SpeedFactor = 1.25f;
    Car(0)->m_SpeedMul.Jump(0.5f);
    Car(1)->m_SpeedMul.Jump(0.0f);  // only the head car counts
    Run(400);
    EXPECT_NEAR(Meter()->GetShownSpeed(), 2.96f * 1.25f * 0.5f, 1e-5f);
    // Updates without drawing leave the needle where it is.
    Train().m_Speed = 0.0f;
    for (s32 i = 0; i < 10; ++i) m_Display.Update(1.0f);
    EXPECT_NEAR(Meter()->GetShownSpeed(), 2.96f * 1.25f * 0.5f, 1e-5f);
}

TEST_F(SpeedMeterTest, OneScreenLayoutInDrawingOrder) {
    Train().m_Notch = 2;
    Train().m_BrakeNotch = 0;
    const std::vector<DrawCall> sprites = Run(1);
    ASSERT_EQ(sprites.size(), 2u + 3u + kCars + 1u) << "face, needle, panel, power, label, lamps, tilt";
    EXPECT_EQ(sprites[0].texture.label, "Vant/Img/speed_m.tga");
    EXPECT_EQ(sprites[0].dst, Rect(1014, 310, 256, 256));
    EXPECT_EQ(sprites[0].src, Rect(0, 0, 256, 256));
    EXPECT_EQ(sprites[1].texture.label, "Vant/Img/hari.tga");
    EXPECT_EQ(sprites[1].dst, Rect(1135, 366, 14, 74));
    EXPECT_EQ(sprites[1].src, Rect(0, 0, 14, 74));
    EXPECT_EQ(sprites[1].centre, cPointF(0, 35));
    EXPECT_EQ(sprites[2].dst, Rect(5, 5, 166, 181)) << "panel";
    EXPECT_EQ(sprites[2].src, Rect(0, 0, 166, 181)) << "five-notch face";
    EXPECT_EQ(sprites[3].dst, Rect(90, 52, 79, 30)) << "power gauge";
    EXPECT_EQ(sprites[4].dst, Rect(47, 82, 82, 23)) << "notch label";
    EXPECT_EQ(sprites.back().dst, Rect(5, 5, 73, 73)) << "tilt icon";
    EXPECT_EQ(sprites.back().src, Rect(82, 263, 73, 73));
    for (const DrawCall& s : sprites) {
        EXPECT_EQ(s.op, Engine::DrawOp::DrawSprite);
        EXPECT_EQ(s.blendMode, 1);
    }
}

TEST_F(SpeedMeterTest, FourNotchFormationShowsTheFourNotchFace) {
    cRaceDisp display;
    Formation(1).Release();
    Formation(1).Init();
    Formation(1).CreateNotchTable(4);
    InitDisplay(display, 1, 2);
    EXPECT_EQ(display.GetSpeedMeter()->GetPanelRect(), Rect(166, 0, 166, 181));
}

// Screen 1 of two: the face and the needle at half size, the right edge still 10 pixels from the
// screen's; the panel, the gauges, the lamps and the icon at full size in the lower band.
TEST_F(SpeedMeterTest, LowerScreenOfTwo) {
    cRaceDisp display;
    InitDisplay(display, 1, 2);
    StartDisplay(display);
    Train(1).m_BrakeNotch = 4;
    const std::vector<DrawCall> sprites = DrawSprites(display);
    const DrawCall face = From(sprites, "speed_m.tga").at(0);
    EXPECT_EQ(face.dst, Rect(1142, 515, 128, 128));
    EXPECT_EQ(face.dst.x + face.dst.w, 1270.0f);
    const DrawCall needle = From(sprites, "hari.tga").at(0);
    EXPECT_EQ(needle.dst, Rect(1202.5f, 543, 7, 37));
    EXPECT_EQ(needle.centre, cPointF(0, 17.5f));
    // The needle's pivot sits on the face's middle.
    EXPECT_EQ(needle.dst.x + needle.dst.w / 2 + needle.centre.x, face.dst.x + face.dst.w / 2);
    EXPECT_EQ(needle.dst.y + needle.dst.h / 2 + needle.centre.y, face.dst.y + face.dst.h / 2);
    const std::vector<DrawCall> sheet = From(sprites, "notch.tga");
    ASSERT_EQ(sheet.size(), 4u + kCars + 1u);
    EXPECT_EQ(sheet[0].dst, Rect(5, 365, 166, 181)) << "panel";
    EXPECT_EQ(sheet[2].dst, Rect(7, 466, 79, 60)) << "brake gauge";
    EXPECT_EQ(sheet[4].dst, Rect(420, 365, 49, 33)) << "lamp of car 0";
    EXPECT_EQ(sheet.back().dst, Rect(5, 365, 73, 73)) << "tilt icon";
}

// The gauges and the label for each notch: the power gauge fills upward from row 258 of the sheet,
// the brake gauge downward from row 183 (the whole 78 rows at the emergency notch), and the label
// window settles on notch × 23 + 298 (brake positive, power negative) within 0 .. 489.
TEST_F(SpeedMeterTest, GaugesAndLabelPerNotch) {
    const struct {
        s8 power, brake;
        f32 powerHeight;
        f32 brakeHeight;  // 0: no brake gauge drawn
        f32 label;
    } rows[] = {
        {0, 0, 0, 0, 298},  {1, 0, 15, 0, 275}, {3, 0, 45, 0, 229},    {5, 0, 75, 0, 183},
        {0, 1, 0, 15, 321}, {0, 4, 0, 60, 390}, {0, 5, 0, 78, 413},    {0, 9, 0, 78, 489},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "P" << s32(row.power) << " B" << s32(row.brake));
        Train().m_Notch = row.power;
        Train().m_BrakeNotch = row.brake;
        const std::vector<DrawCall> sheet = From(Run(10), "notch.tga");
        ASSERT_EQ(sheet.size(), (row.brakeHeight > 0 ? 4u : 3u) + kCars + 1u);
        EXPECT_EQ(sheet[1].src, Rect(164, 258 - row.powerHeight, 79, row.powerHeight));
        EXPECT_EQ(sheet[1].dst, Rect(90, 82 - row.powerHeight, 79, row.powerHeight));
        const size_t label = row.brakeHeight > 0 ? 3 : 2;
        if (row.brakeHeight > 0) {
            EXPECT_EQ(sheet[2].src, Rect(84, 183, 79, row.brakeHeight));
            EXPECT_EQ(sheet[2].dst, Rect(7, 106, 79, row.brakeHeight));
        }
        EXPECT_EQ(sheet[label].src, Rect(0, row.label, 82, 23));
        EXPECT_EQ(sheet[label].dst, Rect(47, 82, 82, 23));
    }
}

TEST_F(SpeedMeterTest, LabelScrollsOverTenFramesEasingOut) {
    Run(10);
    EXPECT_EQ(Meter()->GetShownNotch(), 0);
    EXPECT_FLOAT_EQ(Meter()->GetNotchScroll().GetValue(), 298.0f);
    Train().m_Notch = 3;
    Run(5);
    EXPECT_EQ(Meter()->GetShownNotch(), -3);
    EXPECT_FLOAT_EQ(Meter()->GetNotchScroll().GetValue(), 298.0f - 69.0f * 0.75f) << "quadratic out, halfway";
    Run(5);
    EXPECT_FLOAT_EQ(Meter()->GetNotchScroll().GetValue(), 229.0f);
}

// Lamps of a six-car train: car 0 rightmost, the last car at x = 175, cut four to a row.
TEST_F(SpeedMeterTest, LampPlacesAndCells) {
    const std::vector<DrawCall> sheet = From(Run(1), "notch.tga");
    const f32 xs[kCars] = {420, 371, 322, 273, 224, 175};
    for (s32 i = 0; i < kCars; ++i) {
        const DrawCall& lamp = sheet.at(size_t(3 + i));
        EXPECT_EQ(lamp.dst, Rect(xs[i], 5, 49, 33)) << "car " << i;
        EXPECT_EQ(lamp.src, Rect(f32(83 + 49 * (i % 4)), f32(375 + 33 * (i / 4)), 49, 33)) << "car " << i;
        EXPECT_EQ(lamp.colors[0], cArgbColor(0, 255, 0, 255)) << "car " << i;
    }
    EXPECT_EQ(sheet.at(7).src, Rect(83, 408, 49, 33)) << "car 4";
}

// The lamp of a car by its state: first match of crashed or derailed (red, shaking -2..2 both
// ways), drifting (amber, trembling -1..1 up and down), straddling (cyan); a car whose speed
// multiplier runs down turns to (f × 192 + 64, 0, 0, f × 128 + 128) whatever matched.
TEST_F(SpeedMeterTest, LampPerCarState) {
    const struct {
        u32 flags;
        f32 factor;
        cArgbColor color;
        s32 shakeX, shakeY;  // greatest shake either way
    } rows[] = {
        {0, 1.0f, {0, 255, 0, 255}, 0, 0},
        {kCarFlagStraddle, 1.0f, {0, 255, 255, 255}, 0, 0},
        {kCarFlagDriftPlus, 1.0f, {255, 192, 0, 255}, 0, 1},
        {kCarFlagDriftMinus | kCarFlagStraddle, 1.0f, {255, 192, 0, 255}, 0, 1},
        {kCarFlagCrash, 1.0f, {255, 64, 0, 255}, 2, 2},
        {kCarFlagDerailedMinus | kCarFlagDriftPlus, 1.0f, {255, 64, 0, 255}, 2, 2},
        {kCarFlagDerailedPlus, 1.0f, {255, 64, 0, 255}, 2, 2},
        {kCarFlagCrash, 0.5f, {160, 0, 0, 192}, 2, 2},
        {0, 0.25f, {112, 0, 0, 160}, 0, 0},
        {0, 0.0f, {64, 0, 0, 128}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.flags << " factor " << row.factor);
        cCarState* car = Car(2);
        car->m_Flags = row.flags;
        car->m_SpeedMul.Jump(row.factor);
        cGlobalAccess::GetRandom()->Seed(1234);
        Engine::Math::CRandom same(1234);
        const DrawCall lamp = From(Run(1), "notch.tga").at(5);
        EXPECT_EQ(lamp.colors[0], row.color);
        f32 dx = 0, dy = 0;
        if (row.shakeX) dx = f32(same.GetInt(-row.shakeX, row.shakeX));
        if (row.shakeY) dy = f32(same.GetInt(-row.shakeY, row.shakeY));
        EXPECT_EQ(lamp.dst, Rect(322 + dx, 5 + dy, 49, 33)) << "the shared generator's draws, x first";
    }
}

TEST_F(SpeedMeterTest, CrashedLampShakesWithinTwoPixels) {
    Car(0)->SetFlag(kCarFlagCrash, true);
    bool moved = false;
    for (s32 i = 0; i < 50; ++i) {
        const DrawCall lamp = From(Run(1), "notch.tga").at(3);
        EXPECT_LE(std::abs(lamp.dst.x - 420), 2.0f);
        EXPECT_LE(std::abs(lamp.dst.y - 5), 2.0f);
        moved = moved || lamp.dst.x != 420 || lamp.dst.y != 5;
    }
    EXPECT_TRUE(moved);
}

TEST_F(SpeedMeterTest, TiltIconLeansWithTheSpeedFactor) {
    const struct {
        f32 factor;
        s32 angle;
    } rows[] = {{1.0f, 0}, {1.5f, 5000}, {0.75f, -2500}, {2.0f, 10000}};
    for (const auto& row : rows) {
        Train().m_SpeedFactor = row.factor;
        EXPECT_EQ(From(Run(1), "notch.tga").back().angle, row.angle) << row.factor;
    }
}

TEST_F(RaceDispFixture, NothingShowsOrMovesBeforeTheLoaderIsSeenIdle) {
    cRaceDisp display;
    InitDisplay(display, 0, 1);
    app->GetLoader()->m_bHeld = true;
    Train().m_Notch = 2;
    for (s32 i = 0; i < 5; ++i) display.Update(1.0f);
    EXPECT_FALSE(display.IsStarted());
    EXPECT_FALSE(display.GetSpeedMeter()->IsStarted());
    EXPECT_EQ(display.GetSpeedMeter()->GetShownNotch(), cSpeedMeter::kShownNotchNone);
    EXPECT_TRUE(DrawSprites(display).empty());
    app->GetLoader()->m_bHeld = false;
    display.Update(1.0f);
    EXPECT_TRUE(display.IsStarted());
    EXPECT_EQ(display.GetSpeedMeter()->GetShownNotch(), -2);
    EXPECT_EQ(From(DrawSprites(display), "notch.tga").size(), 3u + kCars + 1u);
}

// The display's requests: the anime file's own first, then the meter's three pictures from
// "Vant/Img" as plain 2D pictures (mode 1, no colour key), face, needle, sheet.
TEST_F(RaceDispFixture, RequestsTheAnimeFilesThingsThenTheMetersPictures) {
    cRaceDisp display;
    InitDisplay(display, 0, 1);
    const std::vector<PushedRequest>& pushed = app->GetLoader()->m_Pushed;
    const cAnimeData* anime = display.GetAnimeData();
    const size_t own = size_t(anime->GetTextureCount() + anime->GetModelCount() + anime->GetSoundCount());
    ASSERT_EQ(pushed.size(), own + 3);
    EXPECT_EQ(pushed[0].folder, "Vant/Img");
    EXPECT_EQ(pushed[0].file, anime->GetTextureName(0));
    const char* files[] = {"speed_m.tga", "hari.tga", "notch.tga"};
    for (size_t i = 0; i < 3; ++i) {
        const PushedRequest& r = pushed[own + i];
        EXPECT_EQ(r.kind, 1);
        EXPECT_EQ(r.folder, "Vant/Img");
        EXPECT_EQ(r.file, files[i]);
        EXPECT_EQ(r.mode, 1);
        EXPECT_EQ(r.colour, 0u);
    }
}

}  // namespace
