#pragma once
// The two packs the build made, opened with the engine's pack reader, and the lists under data/
// that say what they must hold.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Types.h"
#include "pack/PackArchive.h"

struct RequiredFile {
    std::string pack;
    std::string path;
    std::string pending;  // why the file cannot be made yet ("" when it must be there)
};

struct ManifestFile {
    std::string pack;
    std::string path;
    std::string make;
    bool gameChars = false;
};

class PackedData {
public:
    // Opens both packs once; null with `error` set when one cannot be opened.
    static const PackedData* Get(std::string& error);

    // The bytes of `path` in `pack`; nullopt when the pack has no such entry or it cannot be read.
    std::optional<std::vector<u8>> Read(const std::string& pack, const std::string& path) const;
    bool Has(const std::string& pack, const std::string& path) const;
    std::vector<std::string> Names(const std::string& pack) const;

private:
    std::map<std::string, std::shared_ptr<const Engine::Pack::PackArchive>> m_Packs;
};

// A test of the generated packs: skipped where the build makes no sample data, failed where the
// packs cannot be opened.
class PackedDataTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
        std::string error;
        m_pData = PackedData::Get(error);
        ASSERT_NE(m_pData, nullptr) << error;
    }

    // Whether a derived fixture's SetUp may go on to read the packs.
    bool PacksReady() const { return !IsSkipped() && !HasFatalFailure(); }

    const PackedData* m_pData = nullptr;
};

// data/required_files.txt: "<pack> <path>" a line, optionally followed by "pending <reason>".
std::vector<RequiredFile> ReadRequiredFiles(std::string& error);
// data/sample_data.json.
std::vector<ManifestFile> ReadManifest(std::string& error);
// The characters of the game's texts the build gathered for the fonts, as cp932 codes.
std::vector<u16> ReadGameCharCodes(std::string& error);

// The page file name of a font page: "Font/Font.sff", 2 -> "Font/Font_2.tga".
std::string FontPagePath(const std::string& fontPath, u32 page);
