// Packs built and read back: every entry shape, every way of reading, mounting through the
// file access, names and contents hidden, wrong passwords, repeatable builds.
#include <gtest/gtest.h>

#include "PackTestUtil.h"
#include "file/FileAccess.h"
#include "pack/PackFolder.h"
#include "pack/PackFormat.h"

namespace {

using namespace PackTest;

// Entries covering the chunk edges: empty, one byte, exactly one and two chunks, a chunk and
// a byte, several chunks with a short last one; random (stays plain) and compressible.
std::vector<Content> EdgeContents() {
    // The names are not in sorted order although the parser refuses an unsorted index, so the
    // builder has to sort them. Each random or compressible entry has its own seed, so mixed-up
    // entries would not compare equal.
    return {
        {"Vant/empty.bin", {}},
        {"Vant/one.bin", {0x42}},
        {"Vant/chunk.bin", RandomBytes(kChunkSize, 1)},
        {"Vant/two_chunks.bin", RandomBytes(2 * kChunkSize, 2)},
        {"Vant/chunk_and_byte.bin", RandomBytes(kChunkSize + 1, 3)},
        {"Vant/several.bin", RandomBytes(3 * kChunkSize + 12345, 4)},
        {"Vant/Img/text.txt", CompressibleBytes(1000, 5)},
        {"Vant/Img/big_text.txt", CompressibleBytes(9 * kChunkSize + 7, 6)},
    };
}

// step is the largest piece asked for per read. Values just below, at and just above kChunkSize
// make reads end before, on and after a chunk edge.
struct ReadCase {
    bool compress;
    u32 step;
};

class PackRoundTrip : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PackRoundTrip, EveryEntryReadsBackWhateverThePieceSize) {
    const std::vector<Content> contents = EdgeContents();
    const auto archive = Mount(Build(contents, GetParam().compress));
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->Entries().size(), contents.size());
    for (const Content& content : contents) {
        bool opened = false;
        EXPECT_EQ(ReadEntry(archive, content.name, GetParam().step, &opened), content.bytes) << content.name;
        // Separates the empty entry from a missing one, since ReadEntry returns no bytes for both.
        EXPECT_TRUE(opened) << content.name;
        // The index keeps the unpacked size, also for a compressed entry.
        EXPECT_EQ(archive->Find(content.name)->size, content.bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PackRoundTrip,
                         ::testing::Values(ReadCase{false, 1}, ReadCase{false, 7}, ReadCase{false, kChunkSize - 1},
                                           ReadCase{false, kChunkSize}, ReadCase{false, kChunkSize + 1},
                                           ReadCase{false, 5 * kChunkSize}, ReadCase{false, 0xFFFFFFFFu},
                                           ReadCase{true, 3}, ReadCase{true, kChunkSize + 1},
                                           ReadCase{true, 0xFFFFFFFFu}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names
                             // and needs each to be unique, which mode plus step gives.
                             return std::string(info.param.compress ? "compressed" : "plain") + "_step_" +
                                    std::to_string(info.param.step);
                         });

TEST(PackReader, CompressionIsKeptOnlyWhereItShrinksTheEntry) {
    const auto archive = Mount(Build(EdgeContents(), true));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->Find("Vant/Img/big_text.txt")->flags, kEntryCompressed);
    // Four equally likely letters carry 2 of 8 bits per byte, so about a quarter is expected; half
    // leaves room for overhead.
    EXPECT_LT(archive->Find("Vant/Img/big_text.txt")->storedSize, 9 * kChunkSize / 2);
    // Random bytes do not shrink, so the entry stays plain although compression was asked for. The
    // empty one must stay plain too, because the parser refuses a compressed entry of size 0.
    EXPECT_EQ(archive->Find("Vant/several.bin")->flags, 0);
    EXPECT_EQ(archive->Find("Vant/empty.bin")->flags, 0);
}

// A single read spanning many chunks is opened on several threads; its result must be the
// same bytes, including a short last chunk, and stop exactly at the end.
TEST(PackReader, LargeReadsGiveTheSameBytes) {
    // 70 full chunks and a last one of 999 bytes.
    const std::vector<u8> bytes = RandomBytes(70 * kChunkSize + 999, 7);
    const auto archive = Mount(Build({{"big.bin", bytes}}, false));
    ASSERT_NE(archive, nullptr);
    IFileReader* reader = OpenEntryReader(archive, *archive->Find("big.bin"));
    ASSERT_NE(reader, nullptr);
    // Ten spare bytes filled with a marker, to show whether a read writes past the end of the
    // entry.
    std::vector<u8> out(bytes.size() + 10, 0xEE);
    // Start off a chunk boundary, then one read over the rest.
    EXPECT_EQ(reader->Read(out.data(), 100), 100u);
    // Asks for ten bytes more than are left, so the count returned must be the short one.
    EXPECT_EQ(reader->Read(out.data() + 100, u32(out.size() - 100)), bytes.size() - 100);
    EXPECT_EQ(std::vector<u8>(out.begin(), out.begin() + std::ptrdiff_t(bytes.size())), bytes);
    EXPECT_EQ(out[bytes.size()], 0xEE);
    // At the end a read gives 0, and keeps the marker check above meaningful for a caller that
    // loops.
    EXPECT_EQ(reader->Read(out.data(), 10), 0u);
    reader->Release();
}

TEST(PackReader, NamesAreMatchedExactly) {
    // Two names that differ only in case live in one pack, so a lookup that folded case could not
    // tell them apart.
    const auto archive = Mount(Build({{"Vant/Data.bin", TextBytes("x")}, {"Vant/data.bin", TextBytes("y")}}, false));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ReadEntry(archive, "Vant/Data.bin", 16), TextBytes("x"));
    EXPECT_EQ(ReadEntry(archive, "Vant/data.bin", 16), TextBytes("y"));
    // Each differs from a stored name in one way: case, separator, a leading slash, a missing
    // extension, a trailing space, or only the folder part.
    for (const char* missing : {"vant/data.bin", "Vant/DATA.BIN", "Vant\\Data.bin", "/Vant/Data.bin", "Vant/Data",
                                "Vant/Data.bin ", "Vant"}) {
        EXPECT_EQ(archive->Find(missing), nullptr) << missing;
    }
}

TEST(PackReader, ReaderOutlivesTheMount) {
    auto archive = Mount(Build({{"a.bin", RandomBytes(3 * kChunkSize, 8)}}, false));
    ASSERT_NE(archive, nullptr);
    IFileReader* reader = OpenEntryReader(archive, *archive->Find("a.bin"));
    // Drops the test's own reference while the reader is still unread, so the reader has to hold
    // the archive itself.
    archive.reset();
    ASSERT_NE(reader, nullptr);
    // The same seed makes the same bytes again, so no copy is kept.
    EXPECT_EQ(ReadAll(reader, 1000), RandomBytes(3 * kChunkSize, 8));
    reader->Release();
}

TEST(PackSecrecy, WrongPasswordsFailToMount) {
    const std::vector<u8> pack = Build(EdgeContents(), true);
    // Shows that the pack itself is good, so the failures below come from the password alone.
    ASSERT_NE(Mount(pack), nullptr);
    // Near misses of the right password: other case, an added space, one letter short, the last
    // letter changed, doubled. They fail only if the password is used whole, without trimming,
    // folding or cutting.
    for (const char* wrong : {"", "morlivek", "Morlivek ", "Morlive", "Morlivel", "MorlivekMorlivek"}) {
        std::string error;
        EXPECT_EQ(PackArchive::Open(MakeMemorySource(pack), wrong, error), nullptr) << wrong;
        EXPECT_EQ(error, "wrong password or damaged pack index");
    }
}

TEST(PackSecrecy, PackBytesHoldNoNameAndNoContent) {
    const std::string secretText = "The station master keeps the timetable in the drawer";
    const std::vector<Content> contents = {
        {"Vant/Img/title_logo.tga", TextBytes(secretText)},
        {"Vant/Comic/opening_story.txt", TextBytes(secretText + secretText)},
        {"Texture/CD.tga", CompressibleBytes(5000, 9)},
    };
    // The uncompressed run matters most, as there compression cannot be what hides the text.
    for (const bool compress : {false, true}) {
        const std::vector<u8> pack = Build(contents, compress);
        const std::string bytes(pack.begin(), pack.end());
        // "ACGT" would turn up about 20 times by chance in the 5000 letters of CD.tga (4997 places
        // / 256), so its absence shows that the contents are hidden as well as the names.
        for (const char* hidden : {"title_logo", "opening_story", "Vant/", "Texture", ".tga", "timetable", "ACGT"}) {
            EXPECT_EQ(bytes.find(hidden), std::string::npos) << hidden;
        }
    }
}

TEST(PackBuild, SameInputsGiveTheSameBytesAndAnyChangeANewSalt) {
    const std::vector<Content> contents = EdgeContents();
    const std::vector<u8> first = Build(contents, true);
    // Equal bytes mean that no clock or random value enters a pack, the salt included.
    EXPECT_EQ(Build(contents, true), first);

    std::vector<Content> changed = contents;
    // One flipped bit in the last entry has to be enough to change the salt.
    changed.back().bytes[100] ^= 1;
    const std::vector<u8> second = Build(changed, true);
    ASSERT_GE(second.size(), kHeaderSize);
    // Bytes 16..31 of the header are the salt.
    EXPECT_NE(std::vector<u8>(first.begin() + 16, first.begin() + 32),
              std::vector<u8>(second.begin() + 16, second.begin() + 32));
    // The contents are the same as in the first pack and only the compression setting differs, yet
    // the salt must differ too.
    const std::vector<u8> plain = Build(contents, false);
    EXPECT_NE(std::vector<u8>(first.begin() + 16, first.begin() + 32),
              std::vector<u8>(plain.begin() + 16, plain.begin() + 32));
}

TEST(PackBuild, RefusesBadAndRepeatedNames) {
    // Four refusals: an empty name, a NUL inside a name, a repeat that is not adjacent, and one
    // byte over kMaxNameSize. The length 3 is needed because a string made from the bare literal
    // would stop at the NUL.
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
             {""}, {std::string("a\0b", 3)}, {"a", "b", "a"}, {std::string(kMaxNameSize + 1, 'n')}}) {
        std::vector<PackInput> inputs;
        for (const std::string& name : names) {
            inputs.push_back(BytesInput(name, {1, 2}));
        }
        std::vector<u8> pack;
        std::string error;
        EXPECT_FALSE(BuildPack(std::move(inputs), kPassword, {}, pack, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PackBuild, UnreadableInputFailsWithoutLeavingAFile) {
    TempFolder temp;
    std::string error;
    const fs::path pack = temp.Path() / "out.pak";
    EXPECT_FALSE(WritePack(pack.string(), {FileInput("a", (temp.Path() / "missing").string())}, kPassword, {}, error));
    EXPECT_FALSE(error.empty());
    // Covers the pack itself and any temporary file written beside it.
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

// The game's way: a pack file in the data folder, mounted with the password, files opened by
// their cp932 names relative to the current folder.
class PackMountTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loose files sit below "source", so there is no Vant/a.bin directly under the folder
        // given to FileAccess, and what the tests read can only come from the pack.
        const fs::path source = m_Temp.Path() / "source";
        WriteFile(source / "Vant" / "a.bin", TextBytes("0123456789"));
        WriteFile(source / "Vant" / "Img" / "b.tga", CompressibleBytes(200000, 10));
        WriteFile(source / "Vant" / "empty.dat", {});
        // UTF-8 on disk, cp932 in the pack: the second byte of "表" is 0x5C.
        WriteFile(source / u8"日本" / u8"表.txt", TextBytes("jp"));
        std::vector<PackInput> inputs;
        std::string error;
        ASSERT_TRUE(CollectFolder(source.string(), inputs, error)) << error;
        // Four files; the folders get no entries of their own.
        ASSERT_EQ(inputs.size(), 4u);
        PackWriteOptions options;
        options.compress = true;
        ASSERT_TRUE(WritePack((m_Temp.Path() / "Vant_Data").string(), std::move(inputs), kPassword, options, error))
            << error;
    }
    // A missing file gives a marker text instead of no bytes, so that it cannot be confused with
    // empty.dat.
    std::vector<u8> Read(FileAccess& access, const char* name) {
        IFileReader* reader = access.OpenFile(name);
        if (!reader) {
            return TextBytes("<missing>");
        }
        std::vector<u8> bytes = ReadAll(reader, 4096);
        reader->Release();
        return bytes;
    }

    TempFolder m_Temp;
};

TEST_F(PackMountTest, FileAccessMountsThePackFileAndOpensByName) {
    FileAccess* access = new FileAccess(m_Temp.Path().string());
    ASSERT_TRUE(access->MountPack(0, "Vant_Data", kPassword));
    access->SetCurrentFolder("Vant");
    EXPECT_EQ(Read(*access, "a.bin"), TextBytes("0123456789"));
    // FileAccess accepts a backslash as separator, whereas the archive's own Find matches names
    // exactly and would miss it.
    EXPECT_EQ(Read(*access, "Img\\b.tga"), CompressibleBytes(200000, 10));
    EXPECT_EQ(Read(*access, "empty.dat"), std::vector<u8>());
    EXPECT_EQ(Read(*access, "A.bin"), TextBytes("<missing>"));
    access->SetCurrentFolder("日本");
    // Turning separators around byte by byte would also change the 0x5C inside this name and lose
    // the entry.
    EXPECT_EQ(Read(*access, "表.txt"), TextBytes("jp"));
    access->Release();
}

TEST_F(PackMountTest, WrongPasswordOrMissingPackFailsToMount) {
    FileAccess* access = new FileAccess(m_Temp.Path().string());
    EXPECT_FALSE(access->MountPack(0, "Vant_Data", "Morlivec"));
    // A null password is a failed mount like a wrong one.
    EXPECT_FALSE(access->MountPack(0, "Vant_Data", nullptr));
    EXPECT_FALSE(access->MountPack(0, "Vant_Rpg", kPassword));
    access->SetCurrentFolder("Vant");
    // None of the three failed mounts may leave a pack behind that still serves files.
    EXPECT_EQ(Read(*access, "a.bin"), TextBytes("<missing>"));
    access->Release();
}

// An empty result means refusal. An empty, "." or ".." part is refused wherever it stands, even in
// "a/..", which would not climb out of the folder.
TEST(PackFolder, ExtractPathRefusesNamesThatLeaveTheFolder) {
    EXPECT_EQ(ExtractPath("Vant/Img/a.tga"), "Vant/Img/a.tga");
    EXPECT_EQ(ExtractPath("表.txt"), std::string(reinterpret_cast<const char*>(u8"表.txt")));
    for (const char* unsafe : {"../a", "a/../../b", "/etc/passwd", "a//b", "a/", "./a", "a/..", ".."}) {
        EXPECT_EQ(ExtractPath(unsafe), "") << unsafe;
    }
}

}  // namespace
