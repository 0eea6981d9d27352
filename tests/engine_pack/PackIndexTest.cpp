// The index parser refuses every malformed index: it is sealed, but a reader still checks
// each length and place against what it holds.
#include <gtest/gtest.h>

#include <functional>

#include "PackTestUtil.h"
#include "pack/PackFormat.h"

namespace {

using namespace PackTest;

// Stands in for the place where a pack's index would begin. No pack is built here, as ParseIndex
// only checks the entries' extents against this number.
constexpr u64 kDataEnd = 10000;

// A valid index with one plain and one compressed entry, in name order. Each case below starts
// from it and breaks one thing, so a refusal can be traced to that change.
std::vector<PackEntry> GoodEntries() {
    std::vector<PackEntry> entries(2);
    entries[0].name = "Vant/a.bin";
    entries[0].offset = kHeaderSize;
    entries[0].storedSize = entries[0].size = 100;
    entries[1].name = "Vant/b.bin";
    entries[1].flags = kEntryCompressed;
    // Each chunk is stored with a tag, so the first entry takes SealedSize(100) bytes rather than
    // 100, and the second follows directly.
    entries[1].offset = kHeaderSize + SealedSize(100);
    entries[1].storedSize = 50;
    entries[1].size = 400;
    return entries;
}

// editEntries runs before encoding and editBytes after it, for damage that a list of entries
// cannot express, such as a wrong count. A nullptr leaves the function empty, and the test skips
// it.
struct IndexCase {
    const char* label;
    std::function<void(std::vector<PackEntry>&)> editEntries;
    std::function<void(std::vector<u8>&)> editBytes;
};

class PackIndexParse : public ::testing::TestWithParam<IndexCase> {};

TEST_P(PackIndexParse, MalformedIndexIsRefused) {
    std::vector<PackEntry> entries = GoodEntries();
    if (GetParam().editEntries) {
        GetParam().editEntries(entries);
    }
    std::vector<u8> bytes = EncodeIndex(entries);
    if (GetParam().editBytes) {
        GetParam().editBytes(bytes);
    }
    std::vector<PackEntry> parsed;
    std::string error;
    EXPECT_FALSE(ParseIndex(bytes, kDataEnd, parsed, error));
    EXPECT_NE(error.find("damaged pack index"), std::string::npos) << error;
}

// Overwrites the entry count in the first four bytes, lowest byte first: 3 becomes 03 00 00 00.
void SetCount(std::vector<u8>& bytes, u32 count) {
    for (int i = 0; i < 4; ++i) {
        bytes[size_t(i)] = u8(count >> (8 * i));
    }
}

// Several cases sit right on a limit. data_past_index ends at 10001, one byte beyond kDataEnd,
// while offset_wraps starts so close to 2^64 that offset plus length overflows to a small number
// and would pass a plain sum check. stored_past_end keeps both sizes equal, so that only the
// extent is wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackIndexParse,
    ::testing::Values(
        IndexCase{"count_too_large", nullptr, [](auto& b) { SetCount(b, 3); }},
        IndexCase{"count_huge", nullptr, [](auto& b) { SetCount(b, 0xFFFFFFFFu); }},
        IndexCase{"trailing_byte", nullptr, [](auto& b) { b.push_back(0); }},
        IndexCase{"cut_in_entry", nullptr, [](auto& b) { b.resize(b.size() - 5); }},
        IndexCase{"name_past_end", nullptr, [](auto& b) { b[4] = 0xFF; b[5] = 0xFF; }},
        IndexCase{"out_of_order", [](auto& e) { std::swap(e[0], e[1]); }, nullptr},
        IndexCase{"repeated", [](auto& e) { e[1].name = e[0].name; }, nullptr},
        IndexCase{"empty_name", [](auto& e) { e[0].name.clear(); }, nullptr},
        IndexCase{"nul_in_name", [](auto& e) { e[0].name[2] = '\0'; }, nullptr},
        IndexCase{"unknown_flag", [](auto& e) { e[0].flags = 0x02; }, nullptr},
        IndexCase{"plain_sizes_differ", [](auto& e) { e[0].size = 99; }, nullptr},
        IndexCase{"compressed_empty", [](auto& e) { e[1].size = 0; }, nullptr},
        IndexCase{"compressed_nothing_stored", [](auto& e) { e[1].storedSize = 0; }, nullptr},
        IndexCase{"offset_in_header", [](auto& e) { e[0].offset = kHeaderSize - 1; }, nullptr},
        IndexCase{"data_past_index", [](auto& e) { e[1].offset = kDataEnd - SealedSize(50) + 1; }, nullptr},
        IndexCase{"offset_wraps", [](auto& e) { e[1].offset = ~u64(0) - 10; }, nullptr},
        IndexCase{"stored_past_end", [](auto& e) { e[0].storedSize = e[0].size = 0xFFFFFFFFu; }, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PackIndex, GoodIndexParsesBackAndEmptyIndexIsAllowed) {
    std::vector<PackEntry> parsed;
    std::string error;
    ASSERT_TRUE(ParseIndex(EncodeIndex(GoodEntries()), kDataEnd, parsed, error)) << error;
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[1].name, "Vant/b.bin");
    EXPECT_EQ(parsed[1].storedSize, 50u);
    EXPECT_EQ(parsed[1].size, 400u);
    EXPECT_EQ(parsed[1].offset, kHeaderSize + SealedSize(100));
    // parsed still holds the two entries from above, so this also shows that parsing replaces the
    // old list instead of adding to it.
    ASSERT_TRUE(ParseIndex(EncodeIndex({}), kDataEnd, parsed, error));
    EXPECT_TRUE(parsed.empty());
    // An entry may end exactly where the index starts.
    std::vector<PackEntry> atEnd = GoodEntries();
    // Ends at exactly 10000, one byte less than the refused data_past_index case, so the limit
    // itself is allowed.
    atEnd[1].offset = kDataEnd - SealedSize(50);
    EXPECT_TRUE(ParseIndex(EncodeIndex(atEnd), kDataEnd, parsed, error)) << error;
}

TEST(PackIndex, EmptyPackMountsWithNoEntries) {
    const auto archive = Mount(Build({}, false));
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(archive->Entries().empty());
    EXPECT_EQ(archive->Find(""), nullptr);
}

}  // namespace
