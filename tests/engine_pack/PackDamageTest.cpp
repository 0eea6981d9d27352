// Damaged packs: whatever byte is changed, cut off or added, the pack fails to mount or the
// entry fails to read; a reader never hands over a byte that differs from what was packed.
#include <gtest/gtest.h>

#include "PackTestUtil.h"
#include "pack/PackFormat.h"

namespace {

using namespace PackTest;

// Small enough that mounting every one-byte variant stays quick.
std::vector<Content> SmallContents() {
    return {
        {"Vant/a.txt", TextBytes("the first entry")},
        {"Vant/empty.bin", {}},
        {"Vant/packed.txt", CompressibleBytes(600, 11)},
        {"z.bin", RandomBytes(40, 12)},
    };
}

enum class Outcome { Intact, Detected };

// Mounts `pack` and reads every entry; fails the test on any byte that differs from the
// original. Detected when the mount, an open or a read failed.
Outcome MountAndReadAll(const std::vector<u8>& pack, const std::vector<Content>& contents) {
    const auto archive = Mount(pack);
    if (!archive) {
        return Outcome::Detected;
    }
    Outcome outcome = Outcome::Intact;
    for (const Content& content : contents) {
        bool opened = false;
        const std::vector<u8> bytes = ReadEntry(archive, content.name, 7, &opened);
        if (!opened || bytes.size() != content.bytes.size()) {
            outcome = Outcome::Detected;
        }
        const std::vector<u8> expected(content.bytes.begin(),
                                       content.bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), content.bytes.size())));
        EXPECT_EQ(bytes, expected) << content.name << " handed over changed bytes";
    }
    return outcome;
}

TEST(PackDamage, EverySingleByteChangeIsDetected) {
    for (const bool compress : {false, true}) {
        const std::vector<Content> contents = SmallContents();
        const std::vector<u8> pack = Build(contents, compress);
        ASSERT_EQ(MountAndReadAll(pack, contents), Outcome::Intact);
        for (size_t i = 0; i < pack.size(); ++i) {
            std::vector<u8> damaged = pack;
            damaged[i] ^= u8(1u << (i % 8));
            ASSERT_EQ(MountAndReadAll(damaged, contents), Outcome::Detected)
                << "byte " << i << " of " << pack.size() << (compress ? " (compressed)" : "");
        }
    }
}

TEST(PackDamage, TruncatedOrExtendedPacksFailToMount) {
    const std::vector<u8> pack = Build(SmallContents(), true);
    for (size_t size = 0; size < pack.size(); ++size) {
        ASSERT_EQ(Mount(std::vector<u8>(pack.begin(), pack.begin() + std::ptrdiff_t(size))), nullptr) << size;
    }
    std::vector<u8> longer = pack;
    longer.push_back(0);
    EXPECT_EQ(Mount(longer), nullptr);
}

TEST(PackDamage, HeaderErrorsAreNamed) {
    const std::vector<u8> pack = Build(SmallContents(), false);
    struct Case {
        size_t offset;
        u8 mask;
        const char* error;
    };
    for (const Case& c : {Case{0, 0x20, "not a pack (bad signature)"}, Case{8, 3, "unsupported pack version 2"},
                          Case{12, 1, "damaged pack header"}, Case{68, 1, "damaged pack header"},
                          Case{56, 1, "pack is truncated or has extra bytes"},
                          Case{64, 1, "pack is truncated or has extra bytes"},
                          Case{20, 0x5A, "wrong password or damaged pack index"},
                          Case{40, 0x01, "wrong password or damaged pack index"}}) {
        std::vector<u8> damaged = pack;
        damaged[c.offset] ^= c.mask;
        std::string error;
        EXPECT_EQ(PackArchive::Open(MakeMemorySource(damaged), kPassword, error), nullptr) << c.offset;
        EXPECT_EQ(error, c.error) << c.offset;
    }
}

// Where a damaged chunk sits decides what a reader still hands over: the first chunk stops the
// open; a later one stops the read right before it, and later reads give nothing.
struct ChunkDamage {
    const char* label;
    bool compress;
    size_t entrySize;
    u64 chunk;          // damaged chunk
    bool inTag;         // in its tag rather than its data
    u32 step;           // read piece size
};

class PackChunkDamage : public ::testing::TestWithParam<ChunkDamage> {};

TEST_P(PackChunkDamage, ReaderStopsBeforeTheDamagedChunk) {
    const ChunkDamage& d = GetParam();
    const std::vector<u8> bytes = d.compress ? CompressibleBytes(d.entrySize, 13) : RandomBytes(d.entrySize, 13);
    std::vector<u8> pack = Build({{"e.bin", bytes}}, d.compress);
    const PackEntry entry = Mount(pack)->Find("e.bin")[0];
    ASSERT_EQ(bool(entry.flags & kEntryCompressed), d.compress);
    ASSERT_LT(d.chunk, ChunkCount(entry.storedSize));
    const u64 chunkStart = entry.offset + d.chunk * (kChunkSize + kTagSize);
    const u32 length = ChunkLength(entry, d.chunk);
    pack[size_t(chunkStart + (d.inTag ? length + 3 : length / 2))] ^= 0x10;

    const auto archive = Mount(pack);
    ASSERT_NE(archive, nullptr);
    // The pack and the entry are named once on standard error, at the open or at the first
    // read that reaches the damage, however many reads follow.
    const auto namedOnce = [](const std::string& said) {
        const std::string line = "pack Vant_Data: entry e.bin is damaged";
        const std::size_t at = said.find(line);
        return at != std::string::npos && said.find(line, at + 1) == std::string::npos;
    };
    testing::internal::CaptureStderr();
    IFileReader* reader = OpenEntryReader(archive, *archive->Find("e.bin"), "Vant_Data");
    if (d.chunk == 0) {
        EXPECT_TRUE(namedOnce(testing::internal::GetCapturedStderr()));
        EXPECT_EQ(reader, nullptr);
        return;
    }
    if (!reader) testing::internal::GetCapturedStderr();
    ASSERT_NE(reader, nullptr);
    const std::vector<u8> got = ReadAll(reader, d.step);
    ASSERT_LT(got.size(), bytes.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin()));
    if (!d.compress) {
        EXPECT_EQ(got.size(), d.chunk * kChunkSize);
    }
    u8 more[16];
    EXPECT_EQ(reader->Read(more, sizeof more), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(namedOnce(said)) << said;
    reader->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Places, PackChunkDamage,
    ::testing::Values(ChunkDamage{"first", false, 3 * kChunkSize + 5, 0, false, 4096},
                      ChunkDamage{"middle", false, 3 * kChunkSize + 5, 1, false, 4096},
                      ChunkDamage{"middle_tag", false, 3 * kChunkSize + 5, 2, true, 1000},
                      ChunkDamage{"short_last", false, 3 * kChunkSize + 5, 3, false, 0xFFFFFFFFu},
                      ChunkDamage{"many_chunks_one_read", false, 60 * kChunkSize, 37, false, 0xFFFFFFFFu},
                      ChunkDamage{"many_chunks_last", false, 60 * kChunkSize + 9, 60, true, 0xFFFFFFFFu},
                      ChunkDamage{"compressed_first", true, 16 * kChunkSize, 0, false, 4096},
                      ChunkDamage{"compressed_later", true, 16 * kChunkSize, 2, false, 4096},
                      ChunkDamage{"compressed_tag", true, 16 * kChunkSize, 1, true, 0xFFFFFFFFu}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PackDamage, FileShrunkAfterMountStopsTheReader) {
    TempFolder temp;
    const std::vector<u8> bytes = RandomBytes(4 * kChunkSize, 14);
    const std::vector<u8> pack = Build({{"e.bin", bytes}}, false);
    const fs::path path = temp.Path() / "Vant_Data";
    WriteFile(path, pack);
    std::string error;
    const auto archive = PackArchive::Open(OpenFileSource(path.string(), error), kPassword, error);
    ASSERT_NE(archive, nullptr) << error;
    fs::resize_file(path, kHeaderSize + 2 * (kChunkSize + kTagSize) + 10);
    EXPECT_EQ(ReadEntry(archive, "e.bin", 0xFFFFFFFFu), std::vector<u8>(bytes.begin(), bytes.begin() + 2 * kChunkSize));
}

}  // namespace
