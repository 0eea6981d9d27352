// The voice a decision speaks, chosen from the voice table with a scripted random source: the
// pair line when the other player has decided, the decide list otherwise, the owner of borrowed
// voices, and silence for an empty list.
#include <gtest/gtest.h>

#include "SelectFixture.h"
#include "vant/cCharVoiceTbl.h"

namespace {

// Character 0: four voices, decide [103], pair lists [1, 102] for 1 and [] for 2.
// Character 1: borrows character 0. Character 2: one voice, no decide line, pair [-1] for 0.
// Character 3: one voice, decide [-5] (a data error). Character 4: borrows a character that
// is not there.
void Fill(cCharVoiceTbl& table) {
    table.Create(5);
    table.SetRef(0, -1);
    table.SetSelectCount(0, 4);
    for (s32 j = 0; j < 4; ++j) table.SetSelectNumber(0, j, s16(10 + j));
    table.SetDecideCount(0, 1);
    table.SetDecideValue(0, 0, 103);
    table.SetPairCount(0, 1, 2);
    table.SetPairVoice(0, 1, 0, 1);
    table.SetPairVoice(0, 1, 1, 102);
    table.SetRef(1, 0);
    table.SetDecideCount(1, 1);
    table.SetDecideValue(1, 0, 0);  // read, never used: the owner's lists count
    table.SetRef(2, -1);
    table.SetSelectCount(2, 1);
    table.SetPairCount(2, 0, 1);
    table.SetPairVoice(2, 0, 0, -1);
    table.SetRef(3, -1);
    table.SetSelectCount(3, 1);
    table.SetDecideCount(3, 1);
    table.SetDecideValue(3, 0, -5);
    table.SetRef(4, 9);
}

struct Choice {
    const char* what;
    s32 character;
    s32 other;
    std::vector<s32> draws;
    s32 voice;
    std::vector<std::pair<s32, s32>> ranges;
};

TEST(CharVoiceChoice, PairLineFirstThenTheDecideListOfTheOwner) {
    const Choice cases[] = {
        {"decide list, 103 is voice 3", 0, -1, {0}, 3, {{0, 0}}},
        {"pair list of the other's character", 0, 1, {1}, 2, {{0, 1}}},
        {"empty pair list falls back", 0, 2, {0}, 3, {{0, 0}}},
        {"borrowed: the owner's pair list", 1, 1, {0}, 1, {{0, 1}}},
        {"borrowed: the owner's decide list", 1, -1, {0}, 3, {{0, 0}}},
        {"negative pair value falls back to an empty decide list", 2, 0, {0}, -1, {{0, 0}}},
        {"empty decide list: silence", 2, -1, {}, -1, {}},
    };
    ScopedFatalThrow fatal;
    cCharVoiceTbl table;
    Fill(table);
    for (const Choice& c : cases) {
        ScriptedVoiceRandom random(c.draws);
        EXPECT_EQ(table.ChooseDecideVoice(c.character, c.other, &random), c.voice) << c.what;
        EXPECT_EQ(random.ranges, c.ranges) << c.what;
    }
}

TEST(CharVoiceChoice, ValuesNamingNoVoiceAndMissingOwnersStop) {
    ScopedFatalThrow fatal;
    cCharVoiceTbl table;
    Fill(table);
    ScriptedVoiceRandom random({0});
    EXPECT_EQ(FatalOf([&] { table.ChooseDecideVoice(3, -1, &random); }), "パラメーターが異常です");
    EXPECT_EQ(FatalOf([&] { table.ChooseDecideVoice(4, -1, &random); }), "パラメーターが異常です");
    EXPECT_EQ(FatalOf([&] { table.ChooseDecideVoice(7, -1, &random); }), "パラメーターが異常です");
    table.SetPairCount(0, 3, 1);
    table.SetPairVoice(0, 3, 0, 50);
    EXPECT_EQ(FatalOf([&] { table.ChooseDecideVoice(0, 3, &random); }), "パラメーターが異常です");
}

TEST(CharVoiceChoice, VoiceIndexIsTheTruncatedRemainder) {
    for (auto [value, index] : {std::pair<s16, s32>{3, 3}, {103, 3}, {203, 3}, {-1, -1}, {-103, -3}, {100, 0}}) {
        EXPECT_EQ(cCharVoiceTbl::VoiceIndexOf(value), index) << value;
    }
}

TEST(CharVoiceChoice, AVoiceThatDidNotLoadIsSilent) {
    cCharVoice voice;
    voice.Play();
    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_FALSE(voice.IsLoaded());
}

}  // namespace
