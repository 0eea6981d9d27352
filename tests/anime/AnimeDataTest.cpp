// The anime data file: what the writer produces the reader gives back, and every damaged file
// ends in the game's fatal assertion rather than a read past the data.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "AnimeJson.h"
#include "AnimeTestFiles.h"
#include "Core/AnimeOpcodes.h"
#include "support/FatalCatcher.h"

namespace {

// A file that uses every table and both forms of the mesh-name command.
anime::AnimeFile RichFile() {
    // The omitted fields matter: the second sound gives no channel count and comes back with 2,
    // and the second pattern gives no next and comes back with (-1, -1).
    return anime::ParseAnimeJson(R"({
      "textures": ["menu.png", "icons.png"],
      "sprites": [{"texture": 1, "x": 8, "y": 16, "w": 64, "h": 32.5}],
      "models": ["train.x"],
      "sounds": [{"name": "se01.wav", "channels": 3}, {"name": "se02.wav"}],
      "animes": [
        {"patterns": [
          {"length": 10, "next": [1, 0], "commands": [
            {"frame": 0, "op": 0, "args": [2]},
            {"frame": 0, "op": 205, "args": [0], "text": "Bone01"},
            {"frame": 4, "op": 1, "args": [1, 2, 3, 4, 5]}]},
          {"length": 0}]},
        {"patterns": [{"length": 3, "commands": [{"frame": 0, "op": 205, "args": [1], "text": ""}]}]}
      ]})");
}

// Runs f and turns the FatalError it throws into that error's text, so a test can compare
// messages. Its callers first put a ScopedFatalThrow in scope. Other exceptions pass through and
// fail the test.
std::string AnimeDataFatal(const std::function<void()>& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    // This text stands for "f returned normally". The truncation test compares against the same
    // literal, so the two must change together.
    return "(no fatal error)";
}

}  // namespace

TEST(AnimeData, RoundTripKeepsEveryTable) {
    cAnimeData data;
    LoadInto(data, RichFile());

    ASSERT_EQ(data.GetTextureCount(), 2);
    EXPECT_STREQ(data.GetTextureName(1), "icons.png");
    ASSERT_EQ(data.GetSpriteCount(), 1);
    const SPRITE_INFO* s = data.GetSprite(0);
    // The sprite refers to its texture by index: 1 is "icons.png".
    EXPECT_EQ(s->m_nTexture, 1);
    EXPECT_FLOAT_EQ(s->m_fX, 8.0f);
    // The fraction shows that sprite sizes survive as floats and are not rounded to whole pixels.
    EXPECT_FLOAT_EQ(s->m_fH, 32.5f);
    EXPECT_STREQ(data.GetModelName(0), "train.x");
    ASSERT_EQ(data.GetSoundCount(), 2);
    EXPECT_EQ(data.GetSound(0)->m_Channel.m_nCount, 3);
    EXPECT_EQ(data.GetSound(1)->m_Channel.m_nCount, 2);
    // Loading the tables from memory leaves the sound pointer null; only the name and the channel
    // count are filled.
    EXPECT_EQ(data.GetSound(1)->m_pSound, nullptr);

    // A position is the anime index followed by the pattern index, so (1, 0) below is the first
    // pattern of the second anime.
    const ANIME_POS first(0, 0);
    EXPECT_FLOAT_EQ(data.GetPatternLength(first), 10.0f);
    EXPECT_EQ(data.GetNextPosition(first), ANIME_POS(1, 0));
    EXPECT_EQ(data.GetNextPosition(ANIME_POS(0, 1)), ANIME_POS(-1, -1));
    ASSERT_EQ(data.GetCommandCount(first), 3);
    // File order is kept, and only the mesh-name command carries the string.
    EXPECT_EQ(data.GetCommand(first, 0)->m_nOpcode, 0);
    EXPECT_EQ(data.GetCommand(first, 0)->m_pString, nullptr);
    const ANIME_CMD* mesh = data.GetCommand(first, 1);
    EXPECT_STREQ(mesh->m_pString, "Bone01");
    // The length leaves out the terminating zero: "Bone01" is 6.
    EXPECT_EQ(mesh->m_nStrLen, 6);
    // The string takes the place of the second argument, whose numeric value then reads as 0.
    EXPECT_FLOAT_EQ(mesh->Arg(1), 0.0f);
    const ANIME_CMD* scale = data.GetCommand(first, 2);
    EXPECT_EQ(scale->m_nFrame, 4);
    EXPECT_FLOAT_EQ(scale->Arg(4), 5.0f);
    // A string of length 0 is stored as none.
    EXPECT_EQ(data.GetCommand(ANIME_POS(1, 0), 0)->m_pString, nullptr);
}

TEST(AnimeData, LoadReadsThroughTheFileAccess) {
    ScopedFatalThrow fatal;
    MemoryFileAccess files;
    files.files["a.bin"] = anime::WriteAnime(RichFile());
    cAnimeData data;
    data.Load(&files, "Vant", "a.bin");
    EXPECT_EQ(files.lastFolder, "Vant");
    EXPECT_EQ(data.GetAnimeCount(), 2);

    cAnimeData missing;
    // The message ends with folder and name joined by a slash, so it tells which file failed.
    EXPECT_EQ(AnimeDataFatal([&] { missing.Load(&files, "Vant", "none.bin"); }), "ファイルが読み込めませんでした : Vant/none.bin");
    // Loading over data that already holds tables is refused at the first table.
    EXPECT_EQ(AnimeDataFatal([&] { data.Load(&files, "Vant", "a.bin"); }), "既にアニメデータがあります : Vant/a.bin");
    // Release twice is harmless; a load after it works.
    data.Release();
    data.Release();
    data.Load(&files, "Vant", "a.bin");
    EXPECT_EQ(data.GetTextureCount(), 2);
}

TEST(AnimeData, EmptyFileHasEmptyTablesAndIndexedAccessIsFatal) {
    ScopedFatalThrow fatal;
    cAnimeData data;
    LoadInto(data, anime::AnimeFile{});
    EXPECT_EQ(data.GetAnimeCount(), 0);
    // With a count of 0, index 0 is already one past the end, the smallest index that must be
    // refused.
    EXPECT_EQ(AnimeDataFatal([&] { data.GetSprite(0); }), "パラメーターが異常です");
    EXPECT_EQ(AnimeDataFatal([&] { data.GetSound(0); }), "パラメーターが異常です");
    EXPECT_EQ(AnimeDataFatal([&] { data.GetAnime(ANIME_POS(0, 0)); }), "パラメーターが異常です");
}

TEST(AnimeData, PositionAndCommandIndexChecks) {
    ScopedFatalThrow fatal;
    cAnimeData data;
    LoadInto(data, RichFile());
    // The pattern has three commands, 0 to 2, so 3 is the first index past the end. A bad command
    // index has its own message, different from that of a bad position.
    EXPECT_EQ(AnimeDataFatal([&] { data.GetCommand(ANIME_POS(0, 0), 3); }), "設定番号が異常です");
    EXPECT_EQ(AnimeDataFatal([&] { data.GetCommand(ANIME_POS(0, 0), -1); }), "設定番号が異常です");
    // Anime 0 has patterns 0 and 1 and the file has animes 0 and 1, so this line and the next each
    // go one past the end, in the pattern and in the anime.
    EXPECT_EQ(AnimeDataFatal([&] { data.GetPatternLength(ANIME_POS(0, 2)); }), "パラメーターが異常です");
    EXPECT_EQ(AnimeDataFatal([&] { data.GetPatternLength(ANIME_POS(2, 0)); }), "パラメーターが異常です");
    EXPECT_EQ(AnimeDataFatal([&] { data.GetPatternLength(ANIME_POS(-1, 0)); }), "パラメーターが異常です");
}

// Every shortened copy of a good file stops with the fatal assertion; none reads past its end.
TEST(AnimeData, EveryTruncationIsFatal) {
    ScopedFatalThrow fatal;
    const std::vector<u8> bytes = anime::WriteAnime(RichFile());
    // The loop stops one short of the full size, because the whole file loads without an error.
    for (size_t n = 0; n < bytes.size(); ++n) {
        // Each prefix gets a vector of its own, so the rest of the good file does not follow the
        // cut in memory. At n = 0 the data pointer may be null, with a length of 0.
        const std::vector<u8> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        cAnimeData data;
        // The cut can fall inside any field, so any fatal message passes; only a load that returns
        // normally fails.
        EXPECT_NE(AnimeDataFatal([&] { data.LoadFromMemory(cut.data(), u32(cut.size())); }), "(no fatal error)")
            << "length " << n;
    }
}

namespace {

// A hand-made file with the exact message its load must end in; what is printed only when the
// comparison fails.
struct DamagedCase {
    const char* what;
    std::vector<u8> bytes;
    const char* message;
};

// version, T, S, M, E, A=1, P=1, length/next/next, C=1, frame, opcode
std::vector<u8> OneCommandHeader(s16 opcode, u8 argCount) {
    // Two-byte values are stored low byte first: the length 1 is 1, 0 and opcode 205 becomes 0xCD,
    // 0x00. The two 0xFF, 0xFF pairs are -1, so no pattern follows.
    return {1, 0, 0, 0, 0, 1, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, u8(opcode), u8(u16(opcode) >> 8), argCount};
}

// Appends n copies of 1.0f as four little-endian bytes. n is independent of the count in the
// header, so a case can announce more arguments than it has floats.
std::vector<u8> WithFloats(std::vector<u8> v, int n) {
    for (int i = 0; i < n; ++i) v.insert(v.end(), {0, 0, 0x80, 0x3F});
    return v;
}

}  // namespace

TEST(AnimeData, DamagedFilesEndInClearFatalErrors) {
    ScopedFatalThrow fatal;
    std::vector<u8> longName(2 + 64 + 4, 'a');
    longName[0] = 1;
    longName[1] = 64;
    std::fill(longName.end() - 4, longName.end(), u8(0));
    // The header announces two arguments but one float follows, because the string counts as the
    // second; the next byte is therefore its length.
    std::vector<u8> meshNegative = WithFloats(OneCommandHeader(205, 2), 1);
    meshNegative.push_back(0xF0);  // signed length -16
    std::vector<u8> meshTooLong = WithFloats(OneCommandHeader(205, 2), 1);
    meshTooLong.push_back(64);
    // All 64 announced bytes are present, so the length check has to stop this file, not the end
    // of the data.
    meshTooLong.resize(meshTooLong.size() + 64, 'b');

    // The two argument-count cases carry as many floats as they announce, 17 and 4, so they cannot
    // pass as cut-off files. The case with count 200 holds a single three-letter name.
    const DamagedCase cases[] = {
        {"wrong version", {2, 0, 0, 0, 0, 0}, "バージョンが異なります"},
        {"name beyond its buffer", longName, "ファイル名が長すぎます"},
        {"more arguments than a command holds", WithFloats(OneCommandHeader(0, 17), 17), "引数の数が多すぎます"},
        {"fewer arguments than the opcode reads", WithFloats(OneCommandHeader(1, 4), 4), "引数の数が足りません"},
        {"negative string length", meshNegative, "文字列の長さが異常です"},
        {"string beyond its buffer", meshTooLong, "文字列の長さが異常です"},
        {"count beyond the end", {1, 200, 3, 'a', 'b', 'c'}, "アニメデータが途中で切れています"},
        {"empty file", {}, "アニメデータが途中で切れています"},
    };
    for (const DamagedCase& c : cases) {
        // Each case needs a fresh object, since loading over filled tables ends in a different
        // message.
        cAnimeData data;
        EXPECT_EQ(AnimeDataFatal([&] { data.LoadFromMemory(c.bytes.data(), u32(c.bytes.size())); }), c.message) << c.what;
    }
}

TEST(AnimeData, OpcodeTableHas109Handlers) {
    int handlers = 0;
    // A negative count means that the opcode has no handler. The range runs one step past both
    // ends of the table, so the lookup must also cope with -1 and kAnimeOpcodeCount.
    for (int op = -1; op <= kAnimeOpcodeCount; ++op) handlers += GetAnimeCommandArgCount(op) >= 0;
    EXPECT_EQ(handlers, 109);
    EXPECT_EQ(GetAnimeCommandArgCount(8), -1);
    EXPECT_EQ(GetAnimeCommandArgCount(29), 12);
    EXPECT_EQ(GetAnimeCommandArgCount(245), -1);
}

TEST(AnimeData, RecordsBehaveAsTheTablesExpect) {
    ScopedFatalThrow fatal;
    TEX_INFO tex;
    // Only the given number of characters is taken, and the stored copy is terminated: 3 of
    // "abcdef" gives "abc".
    tex.SetName(3, "abcdef");
    EXPECT_STREQ(tex.m_pName, "abc");
    // A name can be set only once, even when the new one is shorter.
    EXPECT_EQ(AnimeDataFatal([&] { tex.SetName(1, "x"); }), "既に設定されています");
    SE_INFO se;
    se.SetChannels(2);
    // With two channels Next goes to 1 and then wraps to 0.
    se.m_Channel.Next();
    EXPECT_EQ(se.m_Channel.GetCurrent(), 1);
    se.m_Channel.Next();
    EXPECT_EQ(se.m_Channel.GetCurrent(), 0);
    ANIME_POS pos;
    EXPECT_FALSE(pos.IsValid());
    EXPECT_TRUE(ANIME_POS(0, 0).IsValid());
}

TEST(AnimeWriter, RefusesWhatTheLayoutCannotHold) {
    // 17 arguments are one more than a command holds; the reader refuses the same count in the
    // damaged files above.
    EXPECT_THROW(anime::WriteAnime(OnePattern(1, {Cmd(0, 0, std::vector<float>(17, 1.0f))})), anime::WriteError);
    anime::AnimeFile longName;
    longName.textures.push_back(std::string(64, 'a'));
    EXPECT_THROW(anime::WriteAnime(longName), anime::WriteError);
    // Opcode 1 takes no string, unlike the mesh-name command 205.
    anime::Command text = Cmd(0, 1, {1});
    text.text = "x";
    EXPECT_THROW(anime::WriteAnime(OnePattern(1, {text})), anime::WriteError);
    // A next position needs both anime and pattern. The parser refuses the single number itself,
    // so the error is a SourceError and not a WriteError.
    EXPECT_THROW(anime::ParseAnimeJson("{\"animes\": [{\"patterns\": [{\"next\": [1]}]}]}"), anime::SourceError);
}
