// The race display's files in the built packs: the speed meter's pictures have the sizes and
// the regions the display cuts and places them by (the needle's pivot on the face's middle at
// both scales, a tick every 20 km/h where the needle points for it), and "count.bin" holds every
// anime the display plays, with its sprites inside its pictures and its pause-menu chain intact.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "PackedData.h"
#include "image/Image.h"
#include "support/FatalCatcher.h"

namespace {

class RaceDisplayDataTest : public PackedDataTest {
protected:
    Engine::Image Picture(const std::string& path) {
        const std::vector<u8> bytes = m_pData->Read("Vant_Data", path).value_or(std::vector<u8>());
        Engine::Image image;
        std::string error;
        EXPECT_TRUE(Engine::DecodeImage(bytes, image, error)) << path << ": " << error;
        return image;
    }
};

const u8* PixelAt(const Engine::Image& image, u32 x, u32 y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; }

// How many pixels of the rectangle are more than half opaque.
u32 OpaqueInRect(const Engine::Image& image, u32 x0, u32 y0, u32 w, u32 h) {
    u32 count = 0;
    for (u32 y = y0; y < y0 + h; ++y) {
        for (u32 x = x0; x < x0 + w; ++x) {
            count += PixelAt(image, x, y)[3] > 128;
        }
    }
    return count;
}

// The needle's angle for a speed, as the display computes it (65536 a turn, clockwise from up).
s32 NeedleAngle(f64 kmh) { return s32(std::trunc(kmh / 160.0 * 0.8 * 65536.0)) - 22937; }

TEST_F(RaceDisplayDataTest, NeedlePivotsOnTheFacesMiddleAtBothScales) {
    const Engine::Image face = Picture("Vant/Img/speed_m.tga");
    const Engine::Image needle = Picture("Vant/Img/hari.tga");
    const s32 W = s32(face.width), H = s32(face.height), Wn = s32(needle.width), Hn = s32(needle.height);
    ASSERT_GT(W, 0);
    ASSERT_GT(Wn, 0);
    EXPECT_EQ(Hn, 74);
    EXPECT_EQ(W % 2, 0);
    EXPECT_EQ(H % 2, 0);
    EXPECT_EQ((W - Wn) % 2, 0);
    for (const f64 scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        const f64 oy = 360.0, extra = scale < 1.0 ? W * scale : 0.0;
        // The face's rectangle and the needle's, with its turning point (centre moved 35 × scale down).
        const f64 faceX = 1280 - W - 10 + extra, faceY = oy + 310 * scale;
        const f64 needleX = 1280 - W - 10 + ((W - Wn) / 2) * scale + extra;
        const f64 needleY = oy + ((H / 2) + 312 - Hn) * scale;
        EXPECT_DOUBLE_EQ(needleX + Wn * scale / 2, faceX + W * scale / 2);
        EXPECT_DOUBLE_EQ(needleY + Hn * scale / 2 + 35 * scale, faceY + H * scale / 2);
        EXPECT_DOUBLE_EQ(faceX + W * scale, 1270.0);
    }
    // The needle points up from that pivot: its tip near the top, its pivot 2 rows above its foot.
    EXPECT_GT(PixelAt(needle, u32(Wn / 2), 2)[3], 128);
    EXPECT_GT(PixelAt(needle, u32(Wn / 2), 72)[3], 128);
    EXPECT_LT(PixelAt(needle, 0, 0)[3], 16);
    EXPECT_LT(PixelAt(needle, u32(Wn - 1), 0)[3], 16);
}

TEST_F(RaceDisplayDataTest, FaceHasATickWhereTheNeedlePointsForEvery20Kmh) {
    const Engine::Image face = Picture("Vant/Img/speed_m.tga");
    ASSERT_GT(face.width, 0u);
    const f64 cx = face.width / 2.0, cy = face.height / 2.0;
    const auto brightness = [&](f64 kmh, f64 radius) {
        const f64 a = NeedleAngle(kmh) * 2 * 3.14159265358979 / 65536.0;
        const u8* p = PixelAt(face, u32(cx + radius * std::sin(a)), u32(cy - radius * std::cos(a)));
        return (p[0] + p[1] + p[2]) / 3 * p[3] / 255;
    };
    // Just inside the reach of the needle's tip (72 from the pivot).
    for (int kmh = 0; kmh <= 160; kmh += 20) {
        EXPECT_GT(brightness(kmh, 71), 200) << kmh << " km/h has its tick";
        EXPECT_LT(brightness(kmh + 10, 71), 120) << kmh + 10 << " km/h has none as long";
    }
}

TEST_F(RaceDisplayDataTest, NotchSheetHasEveryRegionTheDisplayCuts) {
    const Engine::Image sheet = Picture("Vant/Img/notch.tga");
    ASSERT_EQ(sheet.width, 512u);
    ASSERT_EQ(sheet.height, 512u);
    // Both panel faces, mostly opaque.
    EXPECT_GT(OpaqueInRect(sheet, 0, 0, 166, 181), 166u * 181 * 9 / 10);
    EXPECT_GT(OpaqueInRect(sheet, 166, 0, 166, 181), 166u * 181 * 9 / 10);
    // Each power notch's 15 rows above row 258, each brake notch's 15 below row 183, and the
    // emergency brake's last 18 rows.
    for (u32 p = 1; p <= 5; ++p) {
        EXPECT_GT(OpaqueInRect(sheet, 164, 258 - 15 * p, 79, 15), 79u * 15 / 2) << "power " << p;
    }
    for (u32 q = 1; q <= 4; ++q) {
        EXPECT_GT(OpaqueInRect(sheet, 84, 183 + 15 * (q - 1), 79, 15), 79u * 15 / 2) << "brake " << q;
    }
    EXPECT_GT(OpaqueInRect(sheet, 84, 243, 79, 18), 79u * 18 / 2) << "emergency brake";
    // Eleven labels of 23 rows from P5 at 183 to EB at 413, each within its own rows, all different.
    std::set<std::vector<u8>> labels;
    for (u32 n = 0; n < 11; ++n) {
        const u32 top = 183 + 23 * n;
        EXPECT_GT(OpaqueInRect(sheet, 0, top, 82, 23), 20u) << "label " << n;
        EXPECT_EQ(OpaqueInRect(sheet, 0, top, 82, 1) + OpaqueInRect(sheet, 0, top + 22, 82, 1), 0u) << "label " << n;
        std::vector<u8> cell;
        for (u32 y = top; y < top + 23; ++y) {
            cell.insert(cell.end(), PixelAt(sheet, 0, y), PixelAt(sheet, 82, y));
        }
        labels.insert(cell);
    }
    EXPECT_EQ(labels.size(), 11u);
    // Sixteen car lamps, light (they are tinted by the car's state) and told apart by number.
    std::set<std::vector<u8>> lamps;
    for (u32 i = 0; i < 16; ++i) {
        const u32 x0 = 83 + 49 * (i % 4), y0 = 375 + 33 * (i / 4);
        EXPECT_GT(OpaqueInRect(sheet, x0, y0, 49, 33), 49u * 33 / 2) << "lamp " << i;
        u64 light = 0, count = 0;
        std::vector<u8> cell;
        for (u32 y = y0; y < y0 + 33; ++y) {
            for (u32 x = x0; x < x0 + 49; ++x) {
                const u8* p = PixelAt(sheet, x, y);
                if (p[3] > 128) {
                    light += (p[0] + p[1] + p[2]) / 3;
                    ++count;
                }
                cell.insert(cell.end(), p, p + 4);
            }
        }
        EXPECT_GT(light / std::max<u64>(count, 1), 160u) << "lamp " << i;
        lamps.insert(cell);
    }
    EXPECT_EQ(lamps.size(), 16u);
    // The tilt icon turns about its middle: it fills its circle and nothing lies outside it.
    EXPECT_GT(OpaqueInRect(sheet, 82, 263, 73, 73), 1000u);
    for (u32 y = 263; y < 336; ++y) {
        for (u32 x = 82; x < 155; ++x) {
            if (std::hypot(x + 0.5 - 118.5, y + 0.5 - 299.5) > 37.0) {
                ASSERT_EQ(PixelAt(sheet, x, y)[3], 0) << x << "," << y;
            }
        }
    }
}

class CountAnimeTest : public RaceDisplayDataTest {
protected:
    void SetUp() override {
        RaceDisplayDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const std::vector<u8> bytes = m_pData->Read("Vant_Data", "Vant/count.bin").value_or(std::vector<u8>());
        ASSERT_FALSE(bytes.empty()) << "Vant_Data lacks Vant/count.bin";
        ASSERT_NO_THROW(m_Anime.LoadFromMemory(bytes.data(), u32(bytes.size())));
    }

    // The commands of a pattern with the given opcode.
    std::vector<const ANIME_CMD*> Commands(s16 anime, s16 pattern, s16 opcode) {
        std::vector<const ANIME_CMD*> out;
        const ANIME_POS pos(anime, pattern);
        for (s32 k = 0; k < m_Anime.GetCommandCount(pos); ++k) {
            if (m_Anime.GetCommand(pos, k)->m_nOpcode == opcode) {
                out.push_back(m_Anime.GetCommand(pos, k));
            }
        }
        return out;
    }

    ScopedFatalThrow m_Fatal;
    cAnimeData m_Anime;
};

TEST_F(CountAnimeTest, HoldsEveryAnimeTheDisplayPlaysWithItsRaceHooks) {
    const ANIME_POS played[] = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {3, 0}, {3, 1}, {3, 5}, {3, 6}, {3, 8},
                                {3, 9}, {3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 15}};
    for (const ANIME_POS& pos : played) {
        EXPECT_NO_THROW(m_Anime.GetAnime(pos)) << pos.m_nAnime << "," << pos.m_nPattern;
    }
    // Both start signals start a chosen replay and the course music at once and the race at green.
    for (s16 signal : {0, 2}) {
        SCOPED_TRACE(signal);
        const auto replay = Commands(signal, 0, 102);
        ASSERT_EQ(replay.size(), 1u);
        EXPECT_EQ(replay[0]->m_nFrame, 0);
        EXPECT_EQ(replay[0]->m_pArgs[0], 1.0f);
        const auto music = Commands(signal, 0, 7);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0]->m_nFrame, 0);
        ASSERT_EQ(Commands(signal, 0, 30).size(), 1u);
        EXPECT_GT(Commands(signal, 0, 30)[0]->m_nFrame, 60);
        EXPECT_GE(Commands(signal, 0, 45).size(), 3u) << "a beep a lamp";
    }
    // The goal and the finish banners end the race (end value 4), once each, before they end.
    for (s16 banner : {0, 1}) {
        SCOPED_TRACE(banner);
        ASSERT_EQ(Commands(1, banner, 33).size(), 1u);
        EXPECT_LT(Commands(1, banner, 33)[0]->m_nFrame, m_Anime.GetPatternLength(ANIME_POS(1, banner)));
    }
    // Every sprite and sound a command names exists.
    for (s16 a = 0; a < m_Anime.GetAnimeCount(); ++a) {
        for (s16 p = 0; p < m_Anime.GetAnime(ANIME_POS(a, 0))->m_nPatternCount; ++p) {
            for (const ANIME_CMD* c : Commands(a, p, 0)) {
                EXPECT_LT(s32(c->m_pArgs[0]), m_Anime.GetSpriteCount()) << a << "," << p;
            }
            for (const ANIME_CMD* c : Commands(a, p, 45)) {
                EXPECT_LT(s32(c->m_pArgs[0]), m_Anime.GetSoundCount()) << a << "," << p;
            }
        }
    }
}

TEST_F(CountAnimeTest, SpritesLieInsideTheirPicturesAndShowSomething) {
    std::vector<Engine::Image> pictures;
    for (s32 i = 0; i < m_Anime.GetTextureCount(); ++i) {
        pictures.push_back(Picture(std::string("Vant/Img/") + m_Anime.GetTextureName(i)));
    }
    for (s32 i = 0; i < m_Anime.GetSpriteCount(); ++i) {
        SCOPED_TRACE(i);
        const SPRITE_INFO* s = m_Anime.GetSprite(i);
        ASSERT_LT(s->m_nTexture, pictures.size());
        const Engine::Image& picture = pictures[s->m_nTexture];
        ASSERT_GT(s->m_fW, 0.0f);
        ASSERT_GT(s->m_fH, 0.0f);
        ASSERT_LE(s->m_fX + s->m_fW, f32(picture.width));
        ASSERT_LE(s->m_fY + s->m_fH, f32(picture.height));
        EXPECT_GT(OpaqueInRect(picture, u32(s->m_fX), u32(s->m_fY), u32(s->m_fW), u32(s->m_fH)), 100u);
    }
}

TEST_F(CountAnimeTest, PauseMenuRunsThroughItsStatesWithTheMenusCalls) {
    // The patterns the menu plays on both objects of an item must leave sprite and place alone.
    for (s16 p : {11, 12, 13, 14, 15}) {
        for (s16 op : {0, 4, 6, 41, 42, 43}) {
            EXPECT_TRUE(Commands(3, p, op).empty()) << "pattern " << p << " opcode " << op;
        }
    }
    // The menu's objects, played as it plays them: open, move down to the second item, decide.
    cGameObj objects[5];
    for (cGameObj& o : objects) {
        o.SetAnimeData(&m_Anime);
    }
    const auto step = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            for (cGameObj& o : objects) {
                o.Update(1.0f);
            }
        }
    };
    const s16 open[] = {0, 5, 6, 8, 9};
    for (int i = 0; i < 5; ++i) {
        objects[i].Play(3, open[i]);
    }
    int frames = 0;
    while (!objects[0].IsAnime(3, 1) && frames < 120) {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(objects[0].IsAnime(3, 1)) << "the body opens and holds";
    step(30);
    EXPECT_TRUE(objects[0].IsAnime(3, 1));
    EXPECT_TRUE(objects[1].IsAnime(3, 11) && objects[2].IsAnime(3, 11)) << "the first item is under the cursor";
    EXPECT_TRUE(objects[3].IsAnime(3, 12) && objects[4].IsAnime(3, 12)) << "the second is not";
    for (int i : {1, 2}) {
        objects[i].Play(3, 12);
    }
    for (int i : {3, 4}) {
        objects[i].Play(3, 11);
    }
    step(100);
    EXPECT_TRUE(objects[1].IsAnime(3, 12) && objects[3].IsAnime(3, 11)) << "highlight and plain hold";
    objects[3].Play(3, 13);
    objects[4].Play(3, 13);
    frames = 0;
    while (!objects[3].IsAnime(3, 15) && frames < 120) {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(objects[3].IsAnime(3, 15)) << "the flash ends";
    for (cGameObj& o : objects) {
        o.Play(3, 14);
    }
    step(60);
    for (cGameObj& o : objects) {
        EXPECT_FALSE(o.IsInUse()) << "closed";
    }
}

}  // namespace
