// The title's files in the built packs: "title_logo.bin", which the title scene loads and steps
// but never plays, and "OP_Anime.bin", whose anime 0 the opening's script spawns from pool slot
// 1 (pattern 0 the logo, 1 the prompt, 2 the shooting star). Every sprite lies inside its picture
// and shows something, the texts are drawn large enough to read, and the opening's patterns,
// played for minutes as the title plays them, stay on screen, run on and spawn nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "PackedData.h"
#include "image/Image.h"
#include "support/FatalCatcher.h"

namespace {

constexpr f32 kScreenW = 1280.0f, kScreenH = 720.0f;

// The opening's patterns as its script spawns them, and the rest pattern the logo goes on to.
enum : s16 { kAnime = 0, kLogo = 0, kPrompt = 1, kStar = 2, kLogoAtRest = 3 };

class TitleDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        if (!PacksReady()) {
            return;
        }
        for (auto& [path, anime] : {std::pair{"Vant/title_logo.bin", &m_Logo}, std::pair{"Vant/OP_Anime.bin", &m_Opening}}) {
            const std::vector<u8> bytes = m_pData->Read("Vant_Data", path).value_or(std::vector<u8>());
            ASSERT_FALSE(bytes.empty()) << "Vant_Data lacks " << path;
            ASSERT_NO_THROW(anime->LoadFromMemory(bytes.data(), u32(bytes.size()))) << path;
        }
    }

    Engine::Image Picture(cAnimeData& anime, s32 texture) {
        const std::string path = std::string("Vant/Img/") + anime.GetTextureName(texture);
        const std::vector<u8> bytes = m_pData->Read("Vant_Data", path).value_or(std::vector<u8>());
        Engine::Image image;
        std::string error;
        EXPECT_TRUE(Engine::DecodeImage(bytes, image, error)) << path << ": " << error;
        return image;
    }

    // The sprite a pattern shows: its frame-0 sprite command.
    s32 SpriteOf(cAnimeData& anime, s16 pattern) {
        const ANIME_POS pos(kAnime, pattern);
        for (s32 k = 0; k < anime.GetCommandCount(pos); ++k) {
            const ANIME_CMD* c = anime.GetCommand(pos, k);
            if (c->m_nFrame == 0 && c->m_nOpcode == 0) return s32(c->m_pArgs[0]);
        }
        return -1;
    }

    ScopedFatalThrow m_Fatal;
    cAnimeData m_Logo;
    cAnimeData m_Opening;
};

const u8* TitlePixelAt(const Engine::Image& image, u32 x, u32 y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; }

u32 OpaqueInSprite(const Engine::Image& image, const SPRITE_INFO& s) {
    u32 count = 0;
    for (u32 y = u32(s.m_fY); y < u32(s.m_fY + s.m_fH); ++y) {
        for (u32 x = u32(s.m_fX); x < u32(s.m_fX + s.m_fW); ++x) count += TitlePixelAt(image, x, y)[3] > 128;
    }
    return count;
}

// How many rows of the sprite hold a run of text: at least 12 light, opaque pixels. Glows,
// plates, outlines and the odd sparkle do not count; the strokes of the letters do.
u32 TextRows(const Engine::Image& image, const SPRITE_INFO& s) {
    u32 rows = 0;
    for (u32 y = u32(s.m_fY); y < u32(s.m_fY + s.m_fH); ++y) {
        u32 light = 0;
        for (u32 x = u32(s.m_fX); x < u32(s.m_fX + s.m_fW); ++x) {
            const u8* p = TitlePixelAt(image, x, y);
            light += p[3] > 200 && (p[0] + p[1] + p[2]) / 3 > 180;
        }
        rows += light >= 12;
    }
    return rows;
}

TEST_F(TitleDataTest, EverySpriteLiesInsideItsPictureAndShowsSomething) {
    for (cAnimeData* anime : {&m_Logo, &m_Opening}) {
        for (s32 i = 0; i < anime->GetSpriteCount(); ++i) {
            SCOPED_TRACE(i);
            const SPRITE_INFO* s = anime->GetSprite(i);
            ASSERT_LT(s->m_nTexture, anime->GetTextureCount());
            const Engine::Image picture = Picture(*anime, s->m_nTexture);
            ASSERT_GT(s->m_fW, 0.0f);
            ASSERT_GT(s->m_fH, 0.0f);
            ASSERT_LE(s->m_fX + s->m_fW, f32(picture.width));
            ASSERT_LE(s->m_fY + s->m_fH, f32(picture.height));
            EXPECT_GT(OpaqueInSprite(picture, *s), u32(s->m_fW * s->m_fH / 50)) << anime->GetTextureName(s->m_nTexture);
        }
    }
    // The title's logo data: the logo and its shine, over one picture.
    ASSERT_EQ(m_Logo.GetTextureCount(), 1);
    EXPECT_STREQ(m_Logo.GetTextureName(0), "TitleLogo.tga");
    EXPECT_EQ(m_Logo.GetSpriteCount(), 2);
}

TEST_F(TitleDataTest, TheOpeningsPatternsShowTheLogoThePromptAndTheStarWithReadableText) {
    for (s16 pattern : {kLogo, kPrompt, kStar, kLogoAtRest}) {
        EXPECT_NO_THROW(m_Opening.GetAnime(ANIME_POS(kAnime, pattern))) << pattern;
    }
    const s32 logo = SpriteOf(m_Opening, kLogo), prompt = SpriteOf(m_Opening, kPrompt), star = SpriteOf(m_Opening, kStar);
    ASSERT_TRUE(logo >= 0 && prompt >= 0 && star >= 0);
    EXPECT_EQ(SpriteOf(m_Opening, kLogoAtRest), logo);
    EXPECT_EQ(std::set<s32>({logo, prompt, star}).size(), 3u);
    // The texts, at the size they are drawn (no pattern scales them): the logo's two lines and
    // the prompt's one, each tall enough to read from the couch.
    const struct {
        cAnimeData* anime;
        s32 sprite;
        u32 minRows;
    } texts[] = {{&m_Opening, logo, 110}, {&m_Logo, 0, 110}, {&m_Opening, prompt, 36}};
    for (const auto& t : texts) {
        const SPRITE_INFO* s = t.anime->GetSprite(t.sprite);
        EXPECT_GE(TextRows(Picture(*t.anime, s->m_nTexture), *s), t.minRows) << t.anime->GetTextureName(s->m_nTexture);
    }
    // The star is no text: a thin streak.
    const SPRITE_INFO* s = m_Opening.GetSprite(star);
    EXPECT_LT(TextRows(Picture(m_Opening, s->m_nTexture), *s), 20u);
}

// The opcodes an object of the title may run: sprite, colour, place, movement, angle, blend.
// Spawning, the race, music and the battle have no place in a title that runs for minutes.
TEST_F(TitleDataTest, TheOpeningsPatternsAskNothingOfTheRaceAndSpawnNothing) {
    const std::set<s16> allowed = {0, 1, 2, 4, 5, 6, 29, 39, 41, 98, 99, 181, 182};
    for (s16 p = 0; p < m_Opening.GetAnime(ANIME_POS(kAnime, 0))->m_nPatternCount; ++p) {
        const ANIME_POS pos(kAnime, p);
        for (s32 k = 0; k < m_Opening.GetCommandCount(pos); ++k) {
            EXPECT_TRUE(allowed.count(m_Opening.GetCommand(pos, k)->m_nOpcode)) << "pattern " << p << " opcode "
                                                                                << m_Opening.GetCommand(pos, k)->m_nOpcode;
        }
    }
}

// Where an object's sprite lies on the 1280 × 720 screen.
struct ScreenRect {
    f32 left, top, right, bottom;
};
ScreenRect Placed(cGameObj& o) {
    const SPRITE_INFO* s = o.m_pAnimeData->GetSprite(o.m_nSprite);
    const f32 x = kScreenW / 2 + o.m_Motion.m_Position.x, y = kScreenH / 2 + o.m_Motion.m_Position.y;
    return {x - s->m_fW / 2, y - s->m_fH / 2, x + s->m_fW / 2, y + s->m_fH / 2};
}
bool OnScreen(const ScreenRect& r) { return r.left >= 0 && r.top >= 0 && r.right <= kScreenW && r.bottom <= kScreenH; }
s32 Alpha(const cGameObj& o) { return s32(o.m_Color.m_Channel[3].GetValue()); }

TEST_F(TitleDataTest, PlayedForMinutesTheLogoRestsThePromptBlinksAndTheStarKeepsCrossing) {
    cGameObj logo, prompt, star;
    for (cGameObj* o : {&logo, &prompt, &star}) o->SetAnimeData(&m_Opening);
    logo.Play(kAnime, kLogo);
    prompt.Play(kAnime, kPrompt);
    star.Play(kAnime, kStar);
    const auto step = [&] {
        for (cGameObj* o : {&logo, &prompt, &star}) o->Update(1.0f);
    };

    // The logo slides in from the left and comes to rest in the upper part of the screen, whole.
    EXPECT_FALSE(OnScreen(Placed(logo))) << "it starts outside";
    EXPECT_EQ(Alpha(logo), 0);
    for (int f = 0; f < 61; ++f) step();
    ASSERT_TRUE(logo.IsAnime(kAnime, kLogoAtRest));
    const ScreenRect atRest = Placed(logo);
    EXPECT_TRUE(OnScreen(atRest));
    EXPECT_LT(atRest.bottom, kScreenH / 2 + 20) << "in the upper part";
    EXPECT_EQ(Alpha(logo), 255);

    // Six thousand frames of the title's demo: every object still runs, the logo has not moved,
    // the prompt lies whole below the logo and blinks, the star crosses and fades again and again.
    int promptDim = 0, promptLit = 0, starCrossings = 0;
    bool starDark = Alpha(star) == 0;
    for (int f = 0; f < 6000; ++f) {
        step();
        for (cGameObj* o : {&logo, &prompt, &star}) ASSERT_TRUE(o->IsInUse()) << f;
        const ScreenRect p = Placed(prompt);
        ASSERT_TRUE(OnScreen(p));
        ASSERT_GT(p.top, atRest.bottom) << "the prompt keeps clear of the logo";
        promptDim += Alpha(prompt) < 80;
        promptLit += Alpha(prompt) == 255;
        // A crossing: the star lights up fully after it had faded out.
        if (Alpha(star) == 255 && starDark) ++starCrossings;
        if (Alpha(star) == 0 || Alpha(star) == 255) starDark = Alpha(star) == 0;
    }
    EXPECT_EQ(Placed(logo).left, atRest.left);
    EXPECT_EQ(Placed(logo).top, atRest.top);
    EXPECT_GT(promptDim, 6000 / 80) << "the prompt dims once a blink";
    EXPECT_GT(promptLit, 6000 / 2) << "and is lit most of the time";
    EXPECT_GE(starCrossings, 6000 / 240) << "a shooting star every four seconds";
}

}  // namespace
