/*
 * Packs are built in memory from pairs of name and bytes, mounted and read back, so tests can
 * compare bytes without touching the disk. Build makes the pack, Mount opens it as a shared
 * archive, and ReadEntry finds an entry, drains its reader through ReadAll and releases it. A
 * failed build is reported to gtest at once, while a failed mount or open comes back as null or no
 * bytes for the test to judge. TempFolder and WriteFile serve the tests that need real files.
 */
#pragma once
// Shared helpers of the pack tests: test bytes, packs built in memory, whole-entry reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "pack/PackArchive.h"
#include "pack/PackEntryReader.h"
#include "pack/PackWriter.h"

namespace PackTest {

using namespace Engine;
using namespace Engine::Pack;
namespace fs = std::filesystem;

inline constexpr char kPassword[] = "Morlivek";

inline std::vector<u8> RandomBytes(size_t n, u32 seed) {
    // The C++ standard fixes this generator's output, so a seed gives the same bytes on every
    // platform.
    std::mt19937 random(seed);
    std::vector<u8> bytes(n);
    for (u8& b : bytes) {
        b = u8(random());
    }
    return bytes;
}

// Bytes from a four-letter alphabet: zstd shrinks them to about a quarter.
inline std::vector<u8> CompressibleBytes(size_t n, u32 seed) {
    std::mt19937 random(seed);
    std::vector<u8> bytes(n);
    for (u8& b : bytes) {
        // The two low bits give 0 to 3, which never reaches the literal's closing NUL.
        b = u8("ACGT"[random() & 3]);
    }
    return bytes;
}

inline std::vector<u8> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

struct Content {
    std::string name;
    std::vector<u8> bytes;
};

inline std::vector<u8> Build(const std::vector<Content>& contents, bool compress,
                             const std::string& password = kPassword) {
    std::vector<PackInput> inputs;
    for (const Content& content : contents) {
        inputs.push_back(BytesInput(content.name, content.bytes));
    }
    std::vector<u8> pack;
    std::string error;
    PackWriteOptions options;
    options.compress = compress;
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions returning
    // void.
    EXPECT_TRUE(BuildPack(std::move(inputs), password, options, pack, error)) << error;
    return pack;
}

inline std::shared_ptr<const PackArchive> Mount(std::vector<u8> pack, const std::string& password = kPassword) {
    std::string error;
    // The reason for a failure is dropped; tests that check it call PackArchive::Open themselves.
    return PackArchive::Open(MakeMemorySource(std::move(pack)), password, error);
}

// Reads a reader to its end in pieces of `step` bytes, stopping at the first short read.
inline std::vector<u8> ReadAll(IFileReader* reader, u32 step) {
    std::vector<u8> out(reader->GetSize());
    size_t done = 0;
    while (done < out.size()) {
        // Clips the last piece: 10 bytes with step 7 are read as 7 and 3. step must be above 0, or
        // want and got would both stay 0 and the loop would not end.
        const u32 want = u32(std::min<size_t>(step, out.size() - done));
        const u32 got = reader->Read(out.data() + done, want);
        done += got;
        if (got < want) {
            break;
        }
    }
    // After a short read only the bytes really delivered remain.
    out.resize(done);
    return out;
}

// The entry's bytes, or nullopt-like empty with `opened` false when the reader did not open.
inline std::vector<u8> ReadEntry(const std::shared_ptr<const PackArchive>& archive, const std::string& name,
                                 u32 step, bool* opened = nullptr) {
    const PackEntry* entry = archive->Find(name);
    IFileReader* reader = entry ? OpenEntryReader(archive, *entry) : nullptr;
    if (opened) {
        *opened = reader != nullptr;
    }
    if (!reader) {
        return {};
    }
    std::vector<u8> bytes = ReadAll(reader, step);
    reader->Release();
    return bytes;
}

inline void WriteFile(const fs::path& path, const std::vector<u8>& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    // No bytes still makes an empty file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<u8> ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A scratch folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // Null outside a running test, so create this only in a test body or fixture.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised suites have a slash in their name, as in Steps/PackRoundTrip, which would
        // make nested folders.
        std::replace(name.begin(), name.end(), '/', '_');
        m_Path = fs::temp_directory_path() / ("vant_pack_" + std::to_string(::getpid()) + "_" + name);
        // Process ids are reused, so an earlier run may have left a folder of this name.
        fs::remove_all(m_Path);
        fs::create_directories(m_Path);
    }
    ~TempFolder() { fs::remove_all(m_Path); }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
};

}  // namespace PackTest
