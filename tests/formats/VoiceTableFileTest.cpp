// The character voice table: the format's two-character example written from its JSON source
// byte for byte and read back into the records; every cut of it stops with the read error; the
// records check every index and release the voices' sounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "FormatTestFiles.h"
#include "VoiceTableJson.h"
#include "VoiceTableWriter.h"
#include "vant/VoiceTableFile.h"

namespace {

// The tests store the file in memory under this path, and the loader's messages end with it, so a
// change here must also be made in the expected error texts below.
const char kTablePath[] = "Vant/char_sel_vo_tbl.bin";

// Two characters, character 1 borrowing character 0's voices 10 and 11.
std::vector<u8> ExampleBytes() {
    // Sixteen signature bytes, with no terminating zero, come before the 22 bytes of the body,
    // which makes 38 bytes in all.
    std::vector<u8> bytes = {'V', 'A', 'N', 'T', '_', 'V', 'O', '_', 'T', 'B', 'L', '_', '0', '1', '0', '0'};
    // Counts are single bytes and the other numbers are signed 16-bit, low byte first: 0x0A, 0x00
    // is 10, and 0xFF, 0xFF is -1, which marks a character with voices of its own. A borrower
    // stores only the index it borrows from, with no voice count after it. The pair lists come
    // last, one for each ordered pair of characters, so 2 characters need 4 lists.
    const std::vector<u8> body = {
        0x02,                                      // N
        0xFF, 0xFF, 0x02, 0x0A, 0x00, 0x0B, 0x00,  // character 0: own voices 10, 11
        0x00, 0x00,                                // character 1: borrows 0
        0x01, 0x00, 0x00,                          // decide list 0: {0}
        0x01, 0x01, 0x00,                          // decide list 1: {1}
        0x00,                                      // pair 0,0
        0x01, 0x01, 0x00,                          // pair 0,1: {1}
        0x00, 0x00};                               // pairs 1,0 and 1,1
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// This must describe the same table as ExampleBytes. The names leave no trace in the bytes, a
// missing "borrows" becomes -1, and a pair that is not listed becomes an empty list with a count
// of 0.
const char kExampleJson[] = R"({
    "characters": [
        { "name": "first", "voices": [10, 11], "decide": [0], "pairs": { "1": [1] } },
        { "name": "second", "borrows": 0, "decide": [1] }
    ] })";

class VoiceTableFileTest : public ::testing::Test {
protected:
    // Runs the loader so that a fatal stop comes back as its message instead of ending the test
    // program. An empty string means the load went through.
    std::string Load(cCharVoiceTbl* table) {
        return FatalMessageOf([&] { LoadVoiceTableFile(&files, table); });
    }

    MemoryFileAccess files;
};

TEST_F(VoiceTableFileTest, ExampleSourceWritesTheExampleBytes) {
    const voicetable::Table table = voicetable::ParseJson(kExampleJson);
    EXPECT_TRUE(voicetable::Validate(table).empty());
    EXPECT_EQ(voicetable::Encode(table), ExampleBytes());
}

TEST_F(VoiceTableFileTest, ExampleReadsIntoTheRecords) {
    files.Put(kTablePath, ExampleBytes());
    cCharVoiceTbl table;
    ASSERT_EQ(Load(&table), "");
    // The loader changes into the table's folder and leaves it current. The count of open readers
    // shows that the file was closed again.
    EXPECT_EQ(files.currentFolder, "Vant");
    EXPECT_EQ(files.openReaders, 0);

    ASSERT_EQ(table.GetCount(), 2);
    cCharVoiceEntry* first = table.GetEntry(0);
    EXPECT_EQ(first->GetRef(), -1);
    ASSERT_EQ(first->GetSelectCount(), 2);
    EXPECT_EQ(first->GetSelectNumber(0), 10);
    EXPECT_EQ(first->GetSelectNumber(1), 11);
    // Loading fills in the voice numbers only; the sound pointers stay null until something else
    // sets them.
    EXPECT_EQ(first->GetSelectVoice(1)->m_pSound, nullptr);
    ASSERT_EQ(first->GetDecideCount(), 1);
    EXPECT_EQ(first->GetDecideValue(0), 0);
    // Each character gets one pair list per character in the table, itself included, so the count
    // is 2 even where a list is empty.
    ASSERT_EQ(first->GetPairCount(), 2);
    EXPECT_EQ(first->GetPair(0)->GetCount(), 0);
    ASSERT_EQ(first->GetPair(1)->GetCount(), 1);
    EXPECT_EQ(first->GetPair(1)->GetAt(0), 1);

    cCharVoiceEntry* second = table.GetEntry(1);
    EXPECT_EQ(second->GetRef(), 0);
    // Borrowed voices are not copied into the borrower. Its own count stays 0, and whoever needs
    // the voices has to follow GetRef to character 0.
    EXPECT_EQ(second->GetSelectCount(), 0);
    EXPECT_EQ(second->GetDecideValue(0), 1);
    ASSERT_EQ(second->GetPairCount(), 2);
    EXPECT_EQ(second->GetPair(0)->GetCount(), 0);
    EXPECT_EQ(second->GetPair(1)->GetCount(), 0);
}

TEST_F(VoiceTableFileTest, ExampleCutAtEveryByteStopsWithTheReadError) {
    const std::vector<u8> good = ExampleBytes();
    // Sizes 0 to 37 cover a cut inside the signature, between two fields and in the middle of a
    // 16-bit number. A cut signature has to give the read error too, not the message for a foreign
    // file.
    for (std::size_t size = 0; size < good.size(); ++size) {
        files.Put(kTablePath, {good.begin(), good.begin() + long(size)});
        cCharVoiceTbl table;
        EXPECT_EQ(Load(&table), "ファイルが読み込めませんでした : Vant/char_sel_vo_tbl.bin") << "cut at " << size;
        // The stop happens in the middle of reading, so this checks that the reader is closed on
        // the failing path as well.
        EXPECT_EQ(files.openReaders, 0) << "cut at " << size;
    }
    // Bytes after the last pair list are not read.
    std::vector<u8> longer = good;
    longer.push_back(0x55);
    files.Put(kTablePath, longer);
    cCharVoiceTbl table;
    EXPECT_EQ(Load(&table), "");
}

TEST_F(VoiceTableFileTest, MissingOrForeignFilesStop) {
    cCharVoiceTbl table;
    EXPECT_EQ(Load(&table), "ファイルが読み込めませんでした : Vant/char_sel_vo_tbl.bin");
    // These are the first byte, one in the middle and the last of the 16. None of them is '_' in
    // the real signature, so each replacement does change it, and byte 15 shows that the
    // comparison reaches the final digit.
    for (std::size_t k : {0u, 9u, 15u}) {
        std::vector<u8> bytes = ExampleBytes();
        bytes[k] = '_';
        files.Put(kTablePath, bytes);
        cCharVoiceTbl fresh;
        EXPECT_EQ(Load(&fresh), "ファイルが違います : Vant/char_sel_vo_tbl.bin") << "signature byte " << k;
        EXPECT_EQ(files.openReaders, 0);
    }
}

TEST_F(VoiceTableFileTest, EmptyTableReadsButHasNoEntry) {
    // A table without characters is a valid file with a count of 0. It loads without a stop, but
    // then even index 0 is out of range.
    files.Put(kTablePath, voicetable::Encode({}));
    cCharVoiceTbl table;
    ASSERT_EQ(Load(&table), "");
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(FatalMessageOf([&] { table.GetEntry(0); }), "パラメーターが異常です");
}

TEST_F(VoiceTableFileTest, NegativeVoiceNumbersAndValuesKeepTheirSign) {
    voicetable::Table source;
    // The fields are the borrow index, the voices, the decide list and the pair lists. Encode
    // writes what it is given without calling for a valid table: Validate refuses the decide value
    // -1, yet it has to survive the round trip. 32767 and -32768 are the limits of a signed 16-bit
    // number.
    source.characters.push_back({-1, {-2, 32767}, {-1, 203}, {{-32768}}});
    files.Put(kTablePath, voicetable::Encode(source));
    cCharVoiceTbl table;
    ASSERT_EQ(Load(&table), "");
    EXPECT_EQ(table.GetEntry(0)->GetSelectNumber(0), -2);
    EXPECT_EQ(table.GetEntry(0)->GetSelectNumber(1), 32767);
    EXPECT_EQ(table.GetEntry(0)->GetDecideValue(0), -1);
    EXPECT_EQ(table.GetEntry(0)->GetDecideValue(1), 203);
    EXPECT_EQ(table.GetEntry(0)->GetPair(0)->GetAt(0), -32768);
}

// ---- the records ----

class MockSound : public Engine::ISoundEffect {
public:
    // The mocked Release only counts the call and deletes nothing, so the tests can keep these
    // sounds on the stack.
    MOCK_METHOD(s32, Release, (), (override));
    MOCK_METHOD(s32, AddRef, (), (override));
    MOCK_METHOD(void, Play, (s32 channel, u8 flag), (override));
    MOCK_METHOD(void, Stop, (s32 channel), (override));
    MOCK_METHOD(s32, IsPlaying, (s32 channel), (override));
    MOCK_METHOD(void, SetChannelValue, (s32 channel, f32 value), (override));
    MOCK_METHOD(void, SetChannelMode, (s32 channel, s32 mode), (override));
    MOCK_METHOD(void, SetVolume, (s32 channel, f32 volume), (override));
};

TEST(CharVoiceRecords, EveryIndexIsCheckedAndArraysAreMadeOnce) {
    cCharVoiceTbl table;
    table.Create(2);
    table.SetSelectCount(0, 1);
    table.SetDecideCount(0, 2);
    table.SetPairCount(0, 1, 1);
    // Values that were given room but never set read as -1, in the decide, pair and voice arrays
    // alike.
    EXPECT_EQ(table.GetEntry(0)->GetDecideValue(1), -1);
    EXPECT_EQ(table.GetEntry(0)->GetPair(1)->GetAt(0), -1);
    EXPECT_EQ(table.GetEntry(0)->GetSelectNumber(0), -1);

    // The rows go one below the first index or one past the last. Entry 1 never got a decide list
    // and pair 0 of entry 0 never got a value, so index 0 is already out of range there. The
    // lambdas share one table, which has to stay usable after each stop.
    const std::pair<const char*, std::function<void()>> badIndex[] = {
        {"entry -1", [&] { table.GetEntry(-1); }},
        {"entry 2", [&] { table.GetEntry(2); }},
        {"select voice 1", [&] { table.GetEntry(0)->GetSelectVoice(1); }},
        {"select number -1", [&] { table.SetSelectNumber(0, -1, 3); }},
        {"decide value 2", [&] { table.GetEntry(0)->GetDecideValue(2); }},
        {"decide of an empty list", [&] { table.SetDecideValue(1, 0, 3); }},
        {"pair 2", [&] { table.GetEntry(0)->GetPair(2); }},
        {"pair value 1", [&] { table.SetPairVoice(0, 1, 1, 3); }},
        {"value of an empty pair list", [&] { table.GetEntry(0)->GetPair(0)->GetAt(0); }},
    };
    for (const auto& [what, call] : badIndex) {
        EXPECT_EQ(FatalMessageOf(call), "パラメーターが異常です") << what;
    }
    // An array that exists may not be made again, whether the new count is smaller, equal or
    // larger. Create makes the pair lists too, which is why CreatePairs stops here without an
    // earlier call in this test.
    const std::pair<const char*, std::function<void()>> twice[] = {
        {"table", [&] { table.Create(1); }},
        {"select voices", [&] { table.SetSelectCount(0, 1); }},
        {"decide list", [&] { table.SetDecideCount(0, 1); }},
        {"pair list", [&] { table.SetPairCount(0, 1, 2); }},
        {"pair lists", [&] { table.GetEntry(0)->CreatePairs(2); }},
    };
    for (const auto& [what, call] : twice) {
        EXPECT_EQ(FatalMessageOf(call), "既に実体があります") << what;
    }
    // Empty arrays allocate nothing and may be made again.
    table.SetPairCount(1, 0, 0);
    table.SetPairCount(1, 0, 0);
}

TEST(CharVoiceRecords, ReleaseLetsGoOfEverySound) {
    MockSound first;
    MockSound second;
    // Exactly one call is expected for each sound, so this also fails if the second table.Release
    // lets go of a sound again.
    EXPECT_CALL(first, Release()).Times(1);
    EXPECT_CALL(second, Release()).Times(1);
    cCharVoiceTbl table;
    table.Create(1);
    table.SetSelectCount(0, 2);
    // Voice 0 keeps the number -1, yet its sound must be released as well: what counts is the
    // pointer, not the number.
    table.SetSelectNumber(0, 1, 12);
    table.GetEntry(0)->GetSelectVoice(0)->m_pSound = &first;
    table.GetEntry(0)->GetSelectVoice(1)->m_pSound = &second;
    table.Release();
    EXPECT_EQ(table.GetCount(), 0);
    table.Release();  // twice is harmless
    table.Create(3);  // and the table can be read again
    EXPECT_EQ(table.GetEntry(2)->GetPairCount(), 3);
}

// ---- the tool ----

TEST(VoiceTableTool, TablesTheSelectionWouldStopOnAreRefused) {
    using voicetable::Character;
    struct Case {
        const char* what;
        std::vector<Character> characters;
        const char* error;  // "" for a table that is fine
    };
    // Hundreds do not change which voice a value names: 103 and 203 both mean index 3, the last of
    // four voices, while 102 means index 2 and is refused where there are only two. A negative
    // value is accepted in a pair list but not in a decide list. Borrowing goes one step deep, so
    // character 2 may not borrow from character 1 when that one borrows from 0.
    const Case cases[] = {
        {"values 3, 103, 203 all name voice 3", {{-1, {1, 2, 3, 4}, {3, 103, 203}, {{-1, 103}}}}, ""},
        {"negative pair value: no pair voice", {{-1, {1}, {0}, {{-5}}}}, ""},
        {"decide value past the voices", {{-1, {1, 2}, {102}, {}}}, "character 0: decide value 102 names no voice"},
        {"negative decide value", {{-1, {1, 2}, {-1}, {}}}, "character 0: decide value -1 names no voice"},
        {"pair value past the voices", {{-1, {1}, {}, {{105}}}}, "character 0: pair 0 value 105 names no voice"},
        {"borrows a missing character", {{-1, {1}, {}, {}}, {5, {}, {}, {}}}, "character 1: borrows from a character that does not exist"},
        {"borrows a borrower", {{-1, {1}, {}, {}}, {0, {}, {}, {}}, {1, {}, {}, {}}}, "character 2: borrows from a character that borrows"},
        {"voice number too big for the name", {{-1, {10000}, {}, {}}}, "character 0: voice number 10000 is not 0 to 9999"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = voicetable::Validate({c.characters});
        // The text is turned into a string because comparing the pointer with "" would compare
        // addresses.
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(errors.empty()) << c.what << ": " << (errors.empty() ? "" : errors[0]);
            continue;
        }
        // This has to be an ASSERT, since the next line reads errors[0]. It also checks that one
        // mistake is reported once.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so the message may go
        // on after the expected text.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    // These fail in the parser, before Validate could report anything. 40000 does not fit the
    // signed 16-bit numbers of the format, whereas 10000 in the cases above does and is left for
    // Validate to refuse.
    const char* const unparsable[] = {
        R"({"characters": [{"voices": [1], "borrows": 0}]})",
        R"({"characters": [{"voice": [1]}]})",
        R"({"characters": [{"pairs": {"2": [0]}}]})",
        R"({"characters": [{"decide": [40000]}]})",
        R"({"table": []})",
    };
    for (const char* text : unparsable) {
        EXPECT_THROW(voicetable::ParseJson(text), voicetable::FormatError) << text;
    }
    // The character count is a single byte, so 255 is the most it can hold and 256 has to be
    // refused.
    voicetable::Table tooMany;
    tooMany.characters.resize(256);
    EXPECT_THROW(voicetable::Encode(tooMany), voicetable::FormatError);
}

TEST(VoiceTableTool, CommandWritesTheTable) {
    ScratchFolder folder;
    // The array ends with a terminating zero that is not part of the JSON, hence the -1.
    WriteBytes(folder.File("table.json"), std::vector<u8>(std::begin(kExampleJson), std::end(kExampleJson) - 1));
    ASSERT_EQ(RunTool("vantvoicetable", {folder.File("table.json"), folder.File("char_sel_vo_tbl.bin")}), 0);
    EXPECT_EQ(ReadBytes(folder.File("char_sel_vo_tbl.bin")), ExampleBytes());

    const std::string bad = R"({"characters": [{"voices": [1], "decide": [7]}]})";
    WriteBytes(folder.File("bad.json"), std::vector<u8>(bad.begin(), bad.end()));
    std::string errors;
    EXPECT_EQ(RunTool("vantvoicetable", {folder.File("bad.json"), folder.File("out.bin")}, &errors), 1);
    EXPECT_NE(errors.find("decide value 7 names no voice"), std::string::npos) << errors;
    // A refused table must leave no output file behind, so that a failed run cannot be taken for a
    // good one.
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.bin")));
}

}  // namespace
