// The selection's files in the built packs: every (anime, pattern) the selection scene, the title
// menu, the story, course and character selections and the preview stage play is there; no
// pattern of theirs ever ends (each repeats itself or leads on to one that does); the patterns
// the selections wait for are reached by the ones before them and hold; the lock opcodes test
// the item they show; the background keeps off the cards' band; the voice table reads with the
// game's reader and every voice it names is there; the pad picture, the background picture and
// the music decode.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "PackPassword.h"
#include "PackedData.h"
#include "audio/OggVorbisDecoder.h"
#include "file/FileAccess.h"
#include "image/Image.h"
#include "support/FatalCatcher.h"
#include "vant/VoiceTableFile.h"
#include "vant/cCharVoiceTbl.h"

namespace {

struct Played {
    s16 anime;
    std::vector<s16> patterns;
};

std::vector<s16> Range(s16 first, s16 last) {
    std::vector<s16> out;
    for (s16 p = first; p <= last; ++p) out.push_back(p);
    return out;
}

// What each file's players ask for (the panels' character patterns are c + 3 for c 0..9).
const std::vector<s16> kPanelPatterns = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const std::map<std::string, std::vector<Played>> kPlayed = {
    {"Vant/SelectScene.bin", {{0, Range(0, 3)}}},
    {"Vant/title_menu.bin", {{0, Range(0, 20)}}},
    {"Vant/StorySel.bin", {{0, Range(1, 9)}, {1, Range(1, 9)}, {2, Range(0, 3)}}},
    {"Vant/CauseSel.bin", {{0, Range(1, 5)}, {1, Range(0, 2)}}},
    {"Vant/CharSel.bin",
     {{0, kPanelPatterns},
      {1, kPanelPatterns},
      {2, kPanelPatterns},
      {5, kPanelPatterns},
      {6, kPanelPatterns},
      {7, kPanelPatterns},
      {8, kPanelPatterns},
      {3, Range(1, 14)},
      {4, {1, 3, 4, 5, 6}}}},
    {"Vant/CharSel3D.bin",
     {{0, {1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28}}, {1, Range(1, 10)}, {2, Range(1, 10)}}},
};

// Patterns a selection waits for, and the patterns that must lead there.
struct Awaited {
    const char* file;
    s16 anime;
    std::vector<s16> from;
    s16 target;
};
const Awaited kAwaited[] = {
    {"Vant/StorySel.bin", 2, {0, 1}, 2},
    {"Vant/CauseSel.bin", 1, {0, 1}, 2},
    {"Vant/CharSel.bin", 0, {13}, 14},
    {"Vant/CharSel.bin", 6, {13}, 14},
    {"Vant/CharSel.bin", 3, Range(2, 11), 1},
    {"Vant/CharSel.bin", 4, {3}, 4},
};

bool IsCommandOf(const cAnimeData& data, ANIME_POS pos, s16 opcode, const ANIME_CMD** found) {
    for (s32 k = 0; k < data.GetCommandCount(pos); ++k) {
        const ANIME_CMD* c = data.GetCommand(pos, k);
        if (c->m_nOpcode == opcode) {
            *found = c;
            return true;
        }
    }
    return false;
}

class SelectDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        if (!PacksReady()) {
            return;
        }
        for (const auto& [path, played] : kPlayed) {
            const std::vector<u8> bytes = Read(path);
            ASSERT_FALSE(bytes.empty()) << "Vant_Data lacks " << path;
            ASSERT_NO_THROW(m_Anime[path].LoadFromMemory(bytes.data(), u32(bytes.size()))) << path;
        }
    }

    std::vector<u8> Read(const std::string& path) const { return m_pData->Read("Vant_Data", path).value_or(std::vector<u8>()); }

    Engine::Image Picture(const std::string& path) const {
        Engine::Image image;
        std::string error;
        EXPECT_TRUE(Engine::DecodeImage(Read(path), image, error)) << path << ": " << error;
        return image;
    }

    ScopedFatalThrow m_Fatal;
    std::map<std::string, cAnimeData> m_Anime;
};

TEST_F(SelectDataTest, EveryPatternTheSelectionPlaysIsThere) {
    for (const auto& [path, played] : kPlayed) {
        const cAnimeData& data = m_Anime[path];
        for (const Played& p : played) {
            ASSERT_LT(p.anime, data.GetAnimeCount()) << path;
            const s32 count = data.GetAnime(ANIME_POS(p.anime, 0))->m_nPatternCount;
            for (s16 pattern : p.patterns) EXPECT_LT(pattern, count) << path << " anime " << p.anime;
        }
    }
}

// An object whose pattern ends with no next one stops and vanishes: a menu item, a card or a
// preview car would be gone for good.
TEST_F(SelectDataTest, NoPatternEverEnds) {
    for (auto& [path, data] : m_Anime) {
        for (s16 a = 0; a < data.GetAnimeCount(); ++a) {
            for (s16 p = 0; p < data.GetAnime(ANIME_POS(a, 0))->m_nPatternCount; ++p) {
                std::set<std::pair<s16, s16>> seen;
                ANIME_POS pos(a, p);
                while (pos.IsValid() && seen.insert({pos.m_nAnime, pos.m_nPattern}).second) {
                    ASSERT_GT(data.GetPatternLength(pos), 0.0f) << path << " (" << pos.m_nAnime << ", " << pos.m_nPattern << ")";
                    pos = data.GetNextPosition(pos);
                }
                EXPECT_TRUE(pos.IsValid()) << path << ": (" << a << ", " << p << ") ends";
            }
        }
    }
}

TEST_F(SelectDataTest, TheAwaitedPatternsAreReachedAndHold) {
    for (const Awaited& w : kAwaited) {
        const cAnimeData& data = m_Anime[w.file];
        const ANIME_POS target(w.anime, w.target);
        EXPECT_EQ(data.GetNextPosition(target), target) << w.file << " (" << w.anime << ", " << w.target << ") must hold";
        for (s16 from : w.from) {
            ANIME_POS pos(w.anime, from);
            for (int step = 0; step < 8 && !(pos == target) && pos.IsValid(); ++step) pos = data.GetNextPosition(pos);
            EXPECT_EQ(pos, target) << w.file << " (" << w.anime << ", " << from << ") does not lead to " << w.target;
        }
    }
    // Every panel anime's outro, the cursor's settled mark and the portraits' idle hold too.
    const cAnimeData& chars = m_Anime["Vant/CharSel.bin"];
    for (s16 a : {1, 2, 5, 7, 8}) EXPECT_EQ(chars.GetNextPosition(chars.GetNextPosition(ANIME_POS(a, 13))), ANIME_POS(a, 14)) << a;
}

// Card i shows story (course, character) i, or its locked picture while that one is locked.
TEST_F(SelectDataTest, TheLockOpcodesTestTheItemTheyShow) {
    const struct {
        const char* file;
        s16 anime, opcode, firstPattern, count;
    } kLocks[] = {
        {"Vant/StorySel.bin", 0, 144, 1, 7},
        {"Vant/StorySel.bin", 1, 144, 1, 7},
        {"Vant/CauseSel.bin", 0, 180, 1, 3},
        {"Vant/CharSel.bin", 3, 92, 2, 10},
    };
    for (const auto& lock : kLocks) {
        const cAnimeData& data = m_Anime[lock.file];
        std::set<s32> open;
        s32 locked = -1;
        for (s16 i = 0; i < lock.count; ++i) {
            const ANIME_CMD* c = nullptr;
            ASSERT_TRUE(IsCommandOf(data, ANIME_POS(lock.anime, s16(lock.firstPattern + i)), lock.opcode, &c)) << lock.file << " " << i;
            EXPECT_EQ(c->IntArg(0), i) << lock.file;
            EXPECT_LT(c->IntArg(1), data.GetSpriteCount());
            EXPECT_LT(c->IntArg(2), data.GetSpriteCount());
            open.insert(c->IntArg(1));
            if (locked < 0) locked = c->IntArg(2);
            EXPECT_EQ(c->IntArg(2), locked) << "one locked picture for all";
        }
        EXPECT_EQ(open.size(), size_t(lock.count)) << lock.file << ": every item its own picture";
        EXPECT_FALSE(open.count(locked)) << lock.file;
    }
}

// The background is drawn over the story and course cards: its objects stay in the header band
// above y 52 and below the cards' band (y 428), frame after frame.
TEST_F(SelectDataTest, TheBackgroundKeepsOffTheCardsBand) {
    cAnimeData& data = m_Anime["Vant/SelectScene.bin"];
    cGameObj objects[4];
    for (s16 i = 0; i < 4; ++i) {
        objects[i].SetAnimeData(&data);
        objects[i].Play(0, i);
    }
    for (int frame = 0; frame < 600; ++frame) {
        for (cGameObj& o : objects) {
            ASSERT_TRUE(o.IsInUse());
            const SPRITE_INFO* s = data.GetSprite(o.m_nSprite);
            const f32 h = s->m_fH * o.m_ScaleY.GetValue();
            const f32 y = 360.0f + o.m_Motion.m_Position.y + o.m_Offset.m_Position.y;
            const f32 top = y - h / 2, bottom = y + h / 2;
            ASSERT_TRUE(bottom <= 52.0f || top >= 428.0f) << "frame " << frame << ": " << top << ".." << bottom;
            o.Update(1.0f);
        }
    }
}

// The preview car of character c is formation c's lead car (a character is a formation index).
TEST_F(SelectDataTest, ThePreviewCarsAreTheCharactersLeadCars) {
    const char* const kLead[10] = {"E223_Head.smf", "DEKI_Body.smf", "H2300_Head.smf", "8200_Head.smf", "UV_Head.smf",
                                   "K800_Head.smf", "7001_Head.smf", "86_Engine.smf", "E127_Head.smf", "KIHA40_Body.smf"};
    const cAnimeData& stage = m_Anime["Vant/CharSel3D.bin"];
    for (s16 c = 0; c < 10; ++c) {
        const ANIME_CMD* model = nullptr;
        ASSERT_TRUE(IsCommandOf(stage, ANIME_POS(1, s16(c + 1)), 12, &model)) << c;
        ASSERT_GE(model->IntArg(0), 0);
        EXPECT_STREQ(stage.GetModelName(model->IntArg(0)), kLead[c]);
    }
}

TEST_F(SelectDataTest, TheVoiceTableReadsAndEveryVoiceItChoosesIsThere) {
    auto* files = new Engine::FileAccess(VANT_BIN_DIR);
    const std::string password = BuildPackPassword();
    ASSERT_TRUE(files->MountPack(0, "Vant_Data", password.c_str()));
    cCharVoiceTbl table;
    ASSERT_NO_THROW(LoadVoiceTableFile(files, &table));
    files->Release();

    ASSERT_GE(table.GetCount(), 10);
    bool borrows = false, pairs = false, above100 = false;
    for (s32 c = 0; c < 10; ++c) {
        const s32 owner = table.GetOwner(c);
        borrows = borrows || owner != c;
        cCharVoiceEntry* entry = table.GetEntry(owner);
        ASSERT_GT(entry->GetSelectCount(), 0) << c;
        for (s32 j = 0; j < entry->GetSelectCount(); ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "Vant/SE/SEL%04d.wav", entry->GetSelectNumber(j));
            EXPECT_TRUE(m_pData->Has("Vant_Data", name)) << name;
        }
        // Every value chooses a voice of the owner: the decide list always, a pair list unless negative.
        ASSERT_GT(entry->GetDecideCount(), 0) << c;
        for (s32 j = 0; j < entry->GetDecideCount(); ++j) {
            const s32 v = cCharVoiceTbl::VoiceIndexOf(entry->GetDecideValue(j));
            above100 = above100 || entry->GetDecideValue(j) >= 100;
            EXPECT_TRUE(v >= 0 && v < entry->GetSelectCount()) << c;
        }
        for (s32 other = 0; other < 10; ++other) {
            cCharVoiceList* list = entry->GetPair(other);
            for (s32 k = 0; k < list->GetCount(); ++k) {
                pairs = pairs || list->GetAt(k) >= 0;
                above100 = above100 || list->GetAt(k) >= 100;
                EXPECT_LT(cCharVoiceTbl::VoiceIndexOf(list->GetAt(k)), entry->GetSelectCount()) << c << " " << other;
            }
        }
    }
    EXPECT_TRUE(borrows && pairs && above100) << "a character that borrows, pair lines, a value of 100 or more";
}

TEST_F(SelectDataTest, ThePicturesAndTheMusicDecode) {
    const Engine::Image pad = Picture("Vant/Img/PAD.bmp");
    EXPECT_EQ(pad.width, 800u);
    EXPECT_EQ(pad.height, 480u);
    EXPECT_GT(Picture("Vant/Img/BG.bmp").width, 0u);

    auto music = Engine::Audio::OpenOggVorbisDecoder(Read("Vant/BGM/CharSel.ogg"));
    ASSERT_NE(music, nullptr);
    const Engine::Audio::PcmFormat format = music->GetFormat();
    // The lead-in of 0.815 s and at least a few seconds of loop after it.
    EXPECT_GT(f64(music->GetLengthFrames()) / format.sampleRate, 0.815 + 5.0);
}

}  // namespace
