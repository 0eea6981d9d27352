// The stream block tables ".sst": what the writer makes from its readable source comes back
// block for block through the game's reader, every malformed file stops with the game's fatal
// assertion without reading past the file, and the running sound's block follows the speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SstJson.h"
#include "file/MemoryReader.h"
#include "support/FatalCatcher.h"
#include "vant/SoundStreamTable.h"
#include "vant/Vant_Struct.h"

namespace {

// The whole table through the game's reader; the reader's fatal assertion comes out as FatalError.
std::vector<cStreamBlock> ReadTable(std::vector<u8> bytes) {
    // The reader leaves the file's reference alone, so this function gives it back on both ways
    // out, after a good read and before the error travels on.
    Engine::MemoryReader* file = new Engine::MemoryReader(std::move(bytes));
    std::vector<cStreamBlock> blocks;
    try {
        cSoundStreamTableReader reader(file);
        // The header has to be read first: it moves the file on to the first block and tells how
        // many blocks the array must hold. A negative count stops inside ReadHeader, so it never
        // reaches this cast, where -1 would turn into a huge size.
        blocks.resize(size_t(reader.ReadHeader()));
        reader.ReadBlocks(blocks.data());
    } catch (...) {
        file->Release();
        throw;
    }
    file->Release();
    return blocks;
}

// The fatal message of reading the bytes, "" when they read.
std::string FatalOf(std::vector<u8> bytes) {
    // Only the fatal assertion is caught. Any other exception, such as a failed allocation from a
    // wild count, escapes and fails the test instead of passing for a file error.
    try {
        ReadTable(std::move(bytes));
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

class SoundStreamTable : public ::testing::Test {
protected:
    // Lives as long as each test, so a fatal assertion anywhere in its body arrives as a
    // FatalError that can be caught.
    ScopedFatalThrow m_Fatal;
};

TEST_F(SoundStreamTable, SourceBlocksComeBackAsTheGameHoldsThem) {
    // Keys left out take -1: the third block has no end, and the empty one gets -1 for its loop
    // count, start and end alike.
    const std::vector<sst::Block> source = sst::ParseJson(R"([
        {"loops": 1, "start": 0.0, "end": 0.625},
        {"loops": -1, "start": 0.625, "end": 1.8},
        {"loops": 32767, "start": 1.8},
        {}
    ])");
    ASSERT_TRUE(sst::Validate(source).empty());
    const std::vector<u8> bytes = sst::Encode(source);
    // 9 bytes of header (8 of signature, 1 of count) and four blocks of 10 make 49.
    ASSERT_EQ(bytes.size(), sst::kHeaderSize + 4 * sst::kBlockSize);
    // Writer and reader each keep their own sizes; if one changed alone, every block after the
    // first would be read from the wrong place.
    EXPECT_EQ(size_t(kSoundStreamHeaderSize), sst::kHeaderSize);
    EXPECT_EQ(size_t(kSoundStreamBlockSize), sst::kBlockSize);

    const std::vector<cStreamBlock> got = ReadTable(bytes);
    ASSERT_EQ(got.size(), 4u);
    const cStreamBlock want[] = {{1, 0.0f, 0.625f}, {-1, 0.625f, 1.8f}, {32767, 1.8f, -1.0f}, {-1, -1.0f, -1.0f}};
    // Exact comparison works even for 1.8, since both sides round it to the same 32-bit float.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].m_nLoop, want[i].m_nLoop) << i;
        EXPECT_EQ(got[i].m_fStart, want[i].m_fStart) << i;
        EXPECT_EQ(got[i].m_fEnd, want[i].m_fEnd) << i;
    }
}

TEST_F(SoundStreamTable, FieldsSitWhereTheFileLayoutPutsThem) {
    // Block 1 of a hand-made file: start 2.5 at 19, end -1.0 at 23, loop count -2 at 27.
    std::vector<u8> bytes = {'V', 'A', 'N', 'T', '_', 'S', 'S', 'T', 2};
    // Values are little-endian: 00 00 80 3F is 0x3F800000, which is 1.0, and FE FF further down is
    // 0xFFFE, which is -2 as a signed 16-bit number.
    const u8 block0[10] = {0, 0, 0, 0, 0, 0, 0x80, 0x3F, 3, 0};               // 0.0, 1.0, 3
    const u8 block1[10] = {0, 0, 0x20, 0x40, 0, 0, 0x80, 0xBF, 0xFE, 0xFF};   // 2.5, -1.0, -2
    bytes.insert(bytes.end(), block0, block0 + 10);
    bytes.insert(bytes.end(), block1, block1 + 10);
    bytes.push_back(0xAA);  // bytes after the blocks are not read
    const std::vector<cStreamBlock> got = ReadTable(bytes);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].m_fEnd, 1.0f);
    EXPECT_EQ(got[0].m_nLoop, 3);
    EXPECT_EQ(got[1].m_fStart, 2.5f);
    EXPECT_EQ(got[1].m_fEnd, -1.0f);
    EXPECT_EQ(got[1].m_nLoop, -2);  // the 16-bit count keeps its sign
}

TEST_F(SoundStreamTable, AnEmptyTableReadsAsNoBlocks) {
    EXPECT_TRUE(ReadTable(sst::Encode({})).empty());
}

TEST_F(SoundStreamTable, MalformedFilesStopWithTheFileError) {
    // Three blocks, 39 bytes in all; each bad case below is this file with one thing changed.
    const std::vector<u8> good = sst::Encode({{1, 0.0f, 1.0f}, {-1, 1.0f, 2.0f}, {1, 2.0f, 3.0f}});
    const auto cut = [&](size_t size) { return std::vector<u8>(good.begin(), good.begin() + long(size)); };
    const auto withCount = [&](u8 count) {
        std::vector<u8> bytes = good;
        // The count is the byte right after the eight signature letters, and it is signed: 0x80
        // reads as -128. A count of 4 would need 49 bytes where the file holds 39.
        bytes[8] = count;
        return bytes;
    };
    std::vector<u8> wrongSignature = good;
    wrongSignature[7] = 'U';
    const struct {
        const char* what;
        std::vector<u8> bytes;
    } kCases[] = {
        {"empty file", {}},
        {"cut inside the signature", cut(5)},
        {"one signature byte off", wrongSignature},
        {"no count after the signature", cut(8)},
        {"count 128 reads as negative", withCount(0x80)},
        {"count -1", withCount(0xFF)},
        {"cut inside the last block", cut(good.size() - 1)},
        {"cut after the first block", cut(19)},
        {"count beyond the blocks held", withCount(4)},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(FatalOf(c.bytes), "ファイルが異常です") << c.what;
    }
    // The untouched file must read, or the cases above could all fail for some shared reason.
    EXPECT_EQ(FatalOf(good), "");
}

TEST_F(SoundStreamTable, ALyingFileSizeStillEndsInTheFileError) {
    // A reader whose size says more than it holds: every read is checked as well.
    class Lying final : public Engine::IFileReader {
    public:
        explicit Lying(std::vector<u8> bytes) : m_Bytes(std::move(bytes)) {}
        // The object sits on the test's stack, so counting references must never delete it.
        s32 Release() override { return 0; }
        s32 AddRef() override { return 1; }
        u32 GetSize() override { return 1000; }
        u32 Read(void* dst, u32 n) override {
            // Hands out what is left and returns that smaller number, as at the end of a real
            // file. The position never passes the end, so the subtraction cannot wrap.
            const u32 count = std::min<u32>(n, u32(m_Bytes.size() - m_Pos));
            std::copy_n(m_Bytes.begin() + long(m_Pos), count, static_cast<u8*>(dst));
            m_Pos += count;
            return count;
        }

    private:
        std::vector<u8> m_Bytes;
        size_t m_Pos = 0;
    };
    std::vector<u8> bytes = sst::Encode({{1, 0.0f, 1.0f}, {1, 1.0f, 2.0f}});
    // 29 bytes become 26: block 1 starts at 19, so its start is whole but only three bytes of its
    // end remain. The claimed 1000 bytes get past a check of the size, which leaves the short read
    // to give the cut away.
    bytes.resize(bytes.size() - 3);
    Lying file(bytes);
    cSoundStreamTableReader reader(&file);
    std::vector<cStreamBlock> blocks(size_t(reader.ReadHeader()));
    try {
        reader.ReadBlocks(blocks.data());
        FAIL() << "a cut block was read";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "ファイルが異常です");
    }
}

TEST_F(SoundStreamTable, RunningBlockFollowsTheSpeedInStepsOfFiveKmh) {
    // The expected blocks follow (km/h - 15) / 5, rounded down and held between 0 and 29: 100
    // gives 17, 159 gives 28.8 and so 28, and 300 stays at 29.
    const struct {
        f32 kmh;
        s32 block;
    } kCases[] = {
        {0.0f, 0}, {15.0f, 0}, {19.99f, 0}, {20.0f, 1}, {25.0f, 2},
        {100.0f, 17}, {159.0f, 28}, {160.0f, 29}, {300.0f, 29},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(RunningSoundBlock(KmhToInternal(c.kmh)), c.block) << c.kmh << " km/h";
    }
    EXPECT_EQ(RunningSoundBlock(-1.0f), 0);  // reversing counts as standing
}

TEST_F(SoundStreamTable, SourcesTheGameWouldMisreadAreRefused) {
    // These fail while parsing, by shape, key or type. The second list parses into proper blocks
    // whose values are wrong, which Validate reports as a non-empty result rather than by
    // throwing.
    const struct {
        const char* what;
        const char* json;
    } kBadJson[] = {
        {"not a list", R"({"loops": 1})"},
        {"a block that is no object", R"([1])"},
        {"misspelt key", R"([{"loop": 1}])"},
        {"fractional loop count", R"([{"loops": 1.5}])"},
        {"loop count beyond 16 bits", R"([{"loops": 40000}])"},
        {"start as text", R"([{"start": "0"}])"},
        {"broken JSON", R"([{"loops": )"},
    };
    for (const auto& c : kBadJson) {
        EXPECT_THROW(sst::ParseJson(c.json), sst::FormatError) << c.what;
    }

    const struct {
        const char* what;
        std::vector<sst::Block> blocks;
    } kInvalid[] = {
        {"loop count 0", {{0, 0.0f, 1.0f}}},
        {"loop count -2", {{-2, 0.0f, 1.0f}}},
        {"negative start", {{1, -0.5f, 1.0f}}},
        {"end before start", {{1, 2.0f, 1.0f}}},
        {"128 blocks", std::vector<sst::Block>(128)},
    };
    for (const auto& c : kInvalid) {
        EXPECT_FALSE(sst::Validate(c.blocks).empty()) << c.what;
    }
    // Encode refuses by itself what the file cannot hold, even when Validate was not called: 128
    // is one more than the signed count byte can carry, and 70000 does not fit the 16-bit loop
    // count.
    EXPECT_THROW(sst::Encode(std::vector<sst::Block>(128)), sst::FormatError);
    EXPECT_THROW(sst::Encode({{70000, 0.0f, 1.0f}}), sst::FormatError);
}

}  // namespace
