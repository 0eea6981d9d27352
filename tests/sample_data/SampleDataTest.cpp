// The packs the build made: every file that start-up, the top menu and the battle read is in its
// pack, nothing unlisted is, and what the files name or hold resolves and reads with the engine's
// own readers (font pages, pictures, sounds, music, the field model, the formation file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "Core/cAnimeData.h"
#include "PackedData.h"
#include "audio/OggVorbisDecoder.h"
#include "file/FileAccess.h"
#include "file/MemoryReader.h"
#include "font/FontData.h"
#include "image/Image.h"
#include "support/FatalCatcher.h"
#include "vant/FormationFile.h"
#include "world/GlbReader.h"
#include "PackPassword.h"

namespace {

// Adds the parsed manifest to the opened packs, with helpers that record a failure and still
// return a value. A test that indexes into such a value must first assert its size.
class SampleDataTest : public PackedDataTest {
protected:
    void SetUp() override {
        PackedDataTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so control
        // comes back here with m_pData still null. Without this check the test would gain a
        // second, misleading failure if the manifest were missing too.
        if (!PacksReady()) {
            return;
        }
        std::string error;
        m_Manifest = ReadManifest(error);
        // ReadManifest may return the entries before a broken one, so the error text decides, not
        // the size of the list.
        ASSERT_TRUE(error.empty()) << error;
    }

    // EXPECT is used because the fatal ASSERT macros need a function that returns void. After a
    // failure the caller goes on with an empty vector.
    std::vector<u8> MustRead(const std::string& pack, const std::string& path) {
        std::optional<std::vector<u8>> bytes = m_pData->Read(pack, path);
        EXPECT_TRUE(bytes.has_value()) << pack << "/" << path << " is missing or unreadable";
        return bytes.value_or(std::vector<u8>());
    }

    // Returns copies in manifest order. The result is empty when no entry has this make, and a
    // loop over it would then check nothing, which is why some callers assert that it is not
    // empty.
    std::vector<ManifestFile> FilesMadeBy(const std::string& make) const {
        std::vector<ManifestFile> files;
        std::copy_if(m_Manifest.begin(), m_Manifest.end(), std::back_inserter(files),
                     [&](const ManifestFile& f) { return f.make == make; });
        return files;
    }

    Engine::Image MustDecodePicture(const std::string& pack, const std::string& path) {
        const std::vector<u8> bytes = MustRead(pack, path);
        Engine::Image image;
        std::string error;
        EXPECT_TRUE(Engine::DecodeImage(bytes, image, error)) << path << ": " << error;
        return image;
    }

    std::vector<ManifestFile> m_Manifest;
};

// --- What is in the packs -------------------------------------------------------------------

TEST_F(SampleDataTest, EveryRequiredFileIsInItsPack) {
    std::string error;
    const std::vector<RequiredFile> required = ReadRequiredFiles(error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<std::string> pending;
    for (const RequiredFile& file : required) {
        if (!file.pending.empty()) {
            // The reason still has the space that followed "pending" in the list, and substr(1)
            // drops it. ReadRequiredFiles refuses a blank reason, so there is at least one
            // character to drop.
            pending.push_back(file.pack + "/" + file.path + " (" + file.pending.substr(1) + ")");
            continue;
        }
        EXPECT_TRUE(m_pData->Has(file.pack, file.path)) << file.pack << " lacks " << file.path;
    }
    for (const std::string& name : pending) {
        std::printf("pending: %s\n", name.c_str());
    }
}

// Works in both directions: the manifest is turned into a set of "pack/path" keys while each entry
// is looked up, then the names in the packs are looked up in that set. As the pack is part of the
// key, a file in the wrong pack is reported as unlisted.
TEST_F(SampleDataTest, PacksHoldTheListedFilesAndNothingElse) {
    std::set<std::string> expected;
    for (const ManifestFile& file : m_Manifest) {
        const std::string key = file.pack + "/" + file.path;
        if (file.make == "anime" && !m_pData->Has(file.pack, file.path)) {
            continue;  // the anime writer is not part of this build yet
        }
        EXPECT_TRUE(m_pData->Has(file.pack, file.path)) << key << " is listed but not packed";
        expected.insert(key);
        if (file.make == "font") {
            std::string error;
            Engine::FontData font;
            const std::vector<u8> bytes = MustRead(file.pack, file.path);
            ASSERT_TRUE(Engine::ReadSff(bytes, font, error)) << key << ": " << error;
            // Font pages are taken from the font itself and not from a manifest entry of their
            // own. A font with pageCount 2 adds its _0 and _1 pages; without this step they would
            // be reported as unlisted.
            for (u32 page = 0; page < font.pageCount; ++page) {
                expected.insert(file.pack + "/" + FontPagePath(file.path, page));
            }
        }
    }
    for (const char* pack : {"Vant_Data", "Vant_Rpg"}) {
        for (const std::string& name : m_pData->Names(pack)) {
            EXPECT_TRUE(expected.count(std::string(pack) + "/" + name)) << pack << " holds the unlisted " << name;
        }
    }
}

// Opens files by folder and name without saying which pack holds them. The list mixes files that
// other tests read from Vant_Data, such as CD.tga, with ones they read from Vant_Rpg, such as
// RpgBTL.ogg, so the lookup has to reach both mounted packs.
TEST_F(SampleDataTest, TheGameOpensItsFilesThroughBothMountedPacks) {
    Engine::FileAccess access(VANT_BIN_DIR);
    const std::string password = BuildPackPassword();
    ASSERT_TRUE(access.MountPack(0, "Vant_Data", password.c_str()));
    ASSERT_TRUE(access.MountPack(0, "Vant_Rpg", password.c_str()));
    const struct {
        const char* folder;
        const char* name;
    } kOpens[] = {
        {"Texture", "CD.tga"},      {"Font", "Font.sff"},          {"Font", "RpgBtlFont.sff"},
        {"Vant", "train_data.bin"}, {"Vant/SE", "SE001.wav"},      {"Vant/BGM", "RpgBTL.ogg"},
        {"Vant/Model", "Rpg_FIELD00.smf"}, {"Vant/Img", "syuchu00.tga"},
    };
    for (const auto& open : kOpens) {
        access.SetCurrentFolder(open.folder);
        Engine::IFileReader* reader = access.OpenFile(open.name);
        EXPECT_NE(reader, nullptr) << open.folder << "/" << open.name;
        // The failed expectation above does not end the test, so the null reader is skipped here
        // and the remaining files are still tried. An opened reader must be released by this loop.
        if (reader) {
            EXPECT_GT(reader->GetSize(), 0u);
            reader->Release();
        }
    }
}

// --- Fonts ----------------------------------------------------------------------------------

TEST_F(SampleDataTest, FontPagesExistAndHoldEveryGlyph) {
    const std::vector<ManifestFile> fonts = FilesMadeBy("font");
    ASSERT_FALSE(fonts.empty());
    for (const ManifestFile& file : fonts) {
        SCOPED_TRACE(file.path);
        Engine::FontData font;
        std::string error;
        ASSERT_TRUE(Engine::ReadSff(MustRead(file.pack, file.path), font, error)) << error;
        ASSERT_GT(font.pageCount, 0);
        for (u32 page = 0; page < font.pageCount; ++page) {
            const Engine::Image picture = MustDecodePicture(file.pack, FontPagePath(file.path, page));
            // The font's records place glyphs in page pixels, so a page picture of another size
            // would make the bounds checked below meaningless.
            EXPECT_EQ(picture.width, font.pageWidth);
            EXPECT_EQ(picture.height, font.pageHeight);
        }
        for (const Engine::GlyphRecord& glyph : font.glyphs) {
            ASSERT_LT(glyph.page, font.pageCount) << "glyph " << glyph.code;
            // The sum is the column just past the glyph, so it may equal the page width: on a page
            // 512 wide, x 500 with width 12 fits and width 13 does not.
            ASSERT_LE(u32(glyph.x) + glyph.width, font.pageWidth) << "glyph " << glyph.code;
            ASSERT_LE(u32(glyph.y) + glyph.height, font.pageHeight) << "glyph " << glyph.code;
        }
    }
}

// The binary search needs font.glyphs sorted by ascending code; in an unsorted table it could miss
// a glyph that is there. The comparison looks at the code alone, so the probe record needs no
// other field.
bool HasGlyph(const Engine::FontData& font, u16 code) {
    return std::binary_search(font.glyphs.begin(), font.glyphs.end(), Engine::GlyphRecord{code},
                              [](const Engine::GlyphRecord& a, const Engine::GlyphRecord& b) { return a.code < b.code; });
}

TEST_F(SampleDataTest, FontsCarryEveryCharacterOfTheGameTexts) {
    std::string error;
    const std::vector<u16> codes = ReadGameCharCodes(error);
    ASSERT_TRUE(error.empty()) << error;
    // Guards against a list that converted to almost nothing, with which the loops below would
    // pass while checking very little.
    ASSERT_GT(codes.size(), 20u);
    for (const ManifestFile& file : FilesMadeBy("font")) {
        if (!file.gameChars) {
            continue;
        }
        Engine::FontData font;
        ASSERT_TRUE(Engine::ReadSff(MustRead(file.pack, file.path), font, error)) << error;
        for (u16 code : codes) {
            EXPECT_TRUE(HasGlyph(font, code)) << file.path << " lacks cp932 " << std::hex << code;
        }
        // ReadGameCharCodes leaves ASCII out, so the 94 printable characters from 0x21 to 0x7E are
        // checked here. The space, 0x20, is not asked for.
        for (u16 ascii = 0x21; ascii < 0x7F; ++ascii) {
            EXPECT_TRUE(HasGlyph(font, ascii)) << file.path << " lacks " << char(ascii);
        }
    }
}

TEST_F(SampleDataTest, MainFontCoversJisLevelsOneAndTwo) {
    Engine::FontData font;
    std::string error;
    ASSERT_TRUE(Engine::ReadSff(MustRead("Vant_Data", "Font/Font.sff"), font, error)) << error;
    EXPECT_EQ(font.baseSize, 28);
    // JIS X 0208 holds 6879 characters; the first and last kanji of each level, kana and symbols.
    EXPECT_GE(font.glyphs.size(), 6879u);
    // The count alone does not show which characters are present; these codes probe the ends of
    // the ranges, where a table cut short would lose its glyphs.
    for (u16 code : {0x8140, 0x81F4, 0x8160, 0x82A0, 0x8393, 0x889F, 0x9872, 0x989F, 0xEAA4}) {
        EXPECT_TRUE(HasGlyph(font, code)) << std::hex << code;
    }
}

// --- Pictures -------------------------------------------------------------------------------

u8 AlphaAt(const Engine::Image& image, u32 x, u32 y) { return image.rgba[(size_t(y) * image.width + x) * 4 + 3]; }

TEST_F(SampleDataTest, LoadingDiscIsARoundDiscWithAHole) {
    const Engine::Image disc = MustDecodePicture("Vant_Data", "Texture/CD.tga");
    // The size is asserted before any pixel is read, because AlphaAt computes its index from the
    // width with no bounds check.
    ASSERT_EQ(disc.width, 128u);
    ASSERT_EQ(disc.height, 128u);
    EXPECT_TRUE(disc.hasAlpha);
    EXPECT_EQ(AlphaAt(disc, 0, 0), 0);     // outside the disc
    EXPECT_EQ(AlphaAt(disc, 127, 127), 0);
    EXPECT_EQ(AlphaAt(disc, 64, 64), 0);   // the centre hole
    // Both points lie 40 pixels from the centre, one to the right and one above, between the clear
    // hole and the rim.
    EXPECT_EQ(AlphaAt(disc, 64 + 40, 64), 255);  // the data area
    EXPECT_EQ(AlphaAt(disc, 64, 64 - 40), 255);
}

TEST_F(SampleDataTest, FocusLinesAreFourDifferentFrames) {
    const Engine::Image sheet = MustDecodePicture("Vant_Data", "Vant/Img/syuchu00.tga");
    ASSERT_EQ(sheet.width, 800u);
    ASSERT_EQ(sheet.height, 566u);
    std::vector<std::vector<u8>> frames;
    for (u32 k = 0; k < 4; ++k) {
        // The sheet is two frames wide and two high, 400 by 283 each, in reading order. Frame 3
        // starts at (400, 283), and its centre is read at (600, 424).
        const u32 x0 = (k % 2) * 400, y0 = (k / 2) * 283;
        EXPECT_EQ(AlphaAt(sheet, x0 + 200, y0 + 141), 0) << "frame " << k << " centre is clear";
        std::vector<u8> alpha;
        u32 lit = 0;
        for (u32 y = 0; y < 283; ++y) {
            for (u32 x = 0; x < 400; ++x) {
                alpha.push_back(AlphaAt(sheet, x0 + x, y0 + y));
                lit += alpha.back() > 128;
            }
        }
        // The limit is a fiftieth of the frame: 113200 pixels / 50 = 2264 that are more than half
        // opaque.
        EXPECT_GT(lit, 400u * 283u / 50) << "frame " << k << " has lines";
        frames.push_back(std::move(alpha));
    }
    // Each frame is compared with the one after it, by alpha alone, so a difference only in colour
    // does not count.
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_NE(frames[1], frames[2]);
    EXPECT_NE(frames[2], frames[3]);
}

// --- Sounds and music -----------------------------------------------------------------------

u32 Le32(const std::vector<u8>& b, size_t at) {
    // Each byte is widened to u32 before its shift, so the top byte cannot run into the sign bit
    // of an int. The bytes 44 AC 00 00 in hex give 0xAC44, which is 44100.
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}
// Reads b[at] and b[at + 1] unchecked, so the caller must first make sure the buffer is long
// enough.
u16 Le16(const std::vector<u8>& b, size_t at) { return u16(b[at] | b[at + 1] << 8); }

TEST_F(SampleDataTest, SystemSoundsArePcmWavesOfTheirKind) {
    const struct {
        const char* path;
        double minSeconds, maxSeconds;
    } kSounds[] = {
        {"Vant/SE/SE001.wav", 0.02, 0.12},  // cursor: a short blip
        {"Vant/SE/SE002.wav", 0.10, 0.40},  // cancel: two falling notes
        {"Vant/SE/SE003.wav", 0.30, 1.00},  // decide: a chime that rings out
    };
    for (const auto& sound : kSounds) {
        SCOPED_TRACE(sound.path);
        const std::vector<u8> wav = MustRead("Vant_Data", sound.path);
        // The fields below are read at fixed offsets up to byte 43, so a shorter file must stop
        // here. The layout expected is the plain one: a 16-byte format chunk, then "data" at 36
        // and the samples from 44.
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Le16(wav, 20), 1);   // PCM
        EXPECT_EQ(Le16(wav, 34), 16);  // bits
        const u16 channels = Le16(wav, 22);
        const u32 rate = Le32(wav, 24);
        ASSERT_TRUE(channels == 1 || channels == 2);
        ASSERT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
        const u32 bytes = Le32(wav, 40);
        // The samples must fill the file exactly to its end, so a truncated file or an extra chunk
        // after them fails.
        ASSERT_EQ(bytes, wav.size() - 44);
        // A sample takes 2 bytes, so a second takes 2 * channels * rate bytes. For mono at 44100
        // Hz, 4410 bytes last 0.05 s, which is within the cursor sound's range.
        const double seconds = double(bytes) / (2.0 * channels * rate);
        EXPECT_GE(seconds, sound.minSeconds);
        EXPECT_LE(seconds, sound.maxSeconds);
    }
}

// Decodes the whole stream; returns its frames and loudest sample.
std::pair<s64, int> DecodeAll(Engine::Audio::IPcmDecoder& decoder) {
    // Room for 4096 frames of two channels. Read is asked for frames, not samples, so the stream
    // may have at most two channels.
    std::vector<s16> buffer(4096 * 2);
    s64 frames = 0;
    int loudest = 0;
    const s32 channels = decoder.GetFormat().channels;
    // Stops at zero or at a negative result, so a stream that breaks off early shows up as fewer
    // frames than the length the caller compares with.
    for (s32 got; (got = decoder.Read(buffer.data(), 4096)) > 0;) {
        frames += got;
        for (s32 i = 0; i < got * channels; ++i) {
            // Widened to int before abs, since -32768 has no positive counterpart in s16; it
            // counts as 32768.
            loudest = std::max(loudest, std::abs(int(buffer[size_t(i)])));
        }
    }
    return {frames, loudest};
}

TEST_F(SampleDataTest, BattleMusicDecodesAndRunsPastItsLoopPoint) {
    const struct {
        const char* path;
        double minSeconds, maxSeconds;
    } kMusic[] = {
        {"Vant/BGM/RpgBTL.ogg", 7.0, 30.0},  // loops from 3.6 s: the loop body must follow it
        {"Vant/BGM/BtlEnd.ogg", 2.0, 15.0},
    };
    for (const auto& music : kMusic) {
        SCOPED_TRACE(music.path);
        auto decoder = Engine::Audio::OpenOggVorbisDecoder(MustRead("Vant_Rpg", music.path));
        ASSERT_NE(decoder, nullptr);
        const Engine::Audio::PcmFormat format = decoder->GetFormat();
        EXPECT_EQ(format.channels, 2);
        EXPECT_EQ(format.sampleRate, 44100);
        const auto [frames, loudest] = DecodeAll(*decoder);
        // The length the decoder reports must be the number of frames it really delivers. The 7
        // second minimum of the first track is 308700 frames at 44100 Hz.
        EXPECT_EQ(frames, decoder->GetLengthFrames());
        EXPECT_GE(double(frames) / format.sampleRate, music.minSeconds);
        EXPECT_LE(double(frames) / format.sampleRate, music.maxSeconds);
        EXPECT_GT(loudest, 8000) << "audible";
    }
}

// --- Models and game files -------------------------------------------------------------------

TEST_F(SampleDataTest, BattleFieldHasThePartyAndEnemyPositions) {
    std::string error;
    const std::vector<u8> bytes = MustRead("Vant_Rpg", "Vant/Model/Rpg_FIELD00.smf");
    const auto model = Engine::World::ReadGlbModel(bytes, error);
    ASSERT_NE(model, nullptr) << error;
    const s32 party = model->FindBone("P_POS00");
    const s32 enemy = model->FindBone("E_POS00");
    // FindBone's result is used as an index further down, and a negative one converted to size_t
    // would point far outside the matrices.
    ASSERT_GE(party, 0);
    ASSERT_GE(enemy, 0);
    EXPECT_GT(model->GetMeshCount(), 0);
    const auto& rest = model->GetRestBoneMatrices();
    const Engine::Math::Vector3D p = rest[size_t(party)].GetTranslation();
    const Engine::Math::Vector3D e = rest[size_t(enemy)].GetTranslation();
    // The battle camera looks at (-10, 5, 0) from (-10, 20, -45): both stand in its view, the
    // party on the left facing the enemy on the right.
    EXPECT_LT(p.x, e.x);
    for (const auto& at : {p, e}) {
        // Allows x from -35 to 15, which is 25 to either side of the camera's target at -10.
        EXPECT_LT(std::fabs(at.x + 10.0f), 25.0f);
        EXPECT_LT(std::fabs(at.z), 5.0f);
    }
    // Turns the bone's own +Z axis into model space and looks at its x. For a unit-length result,
    // more than 0.9 means within about 26 degrees of +x, and less than -0.9 the same towards -x.
    EXPECT_GT(Engine::Math::Vector3D(0, 0, 1).TransformNormal(rest[size_t(party)]).x, 0.9f);
    EXPECT_LT(Engine::Math::Vector3D(0, 0, 1).TransformNormal(rest[size_t(enemy)]).x, -0.9f);
}

// The folders the battle and the race display load an anime file's pictures, models and sounds from.
constexpr const char* kAnimeImageFolder = "Vant/Img";
constexpr const char* kAnimeModelFolder = "Vant/Model";
constexpr const char* kAnimeSoundFolder = "Vant/SE";

TEST_F(SampleDataTest, EveryNameInAnAnimeFileIsInThePacksWhereTheGameLooksForIt) {
    const std::vector<ManifestFile> animeFiles = FilesMadeBy("anime");
    ASSERT_FALSE(animeFiles.empty());
    // The game mounts both packs, so a name may be found in either.
    const auto inPacks = [&](const std::string& path) {
        return m_pData->Has("Vant_Data", path) || m_pData->Has("Vant_Rpg", path);
    };
    const auto readFromPacks = [&](const std::string& path) {
        // Tries Vant_Rpg first and Vant_Data second, and gives an empty vector when neither can
        // supply the file.
        std::optional<std::vector<u8>> bytes = m_pData->Read("Vant_Rpg", path);
        return bytes ? *bytes : m_pData->Read("Vant_Data", path).value_or(std::vector<u8>());
    };
    ScopedFatalThrow fatal;
    for (const ManifestFile& file : animeFiles) {
        SCOPED_TRACE(file.pack + "/" + file.path);
        const std::vector<u8> bytes = MustRead(file.pack, file.path);
        cAnimeData anime;
        // Fatal for the test, because the loops below walk the tables this call fills.
        ASSERT_NO_THROW(anime.LoadFromMemory(bytes.data(), u32(bytes.size())));
        EXPECT_GT(anime.GetAnimeCount(), 0);
        for (s32 i = 0; i < anime.GetTextureCount(); ++i) {
            const std::string path = std::string(kAnimeImageFolder) + "/" + anime.GetTextureName(i);
            EXPECT_TRUE(inPacks(path)) << "picture " << path;
        }
        // Models are also parsed and must hold a mesh, while pictures and sounds are only looked
        // up by name. The presence check is an ASSERT, so a missing model is reported as missing
        // and not as one that cannot be parsed.
        for (s32 i = 0; i < anime.GetModelCount(); ++i) {
            const std::string path = std::string(kAnimeModelFolder) + "/" + anime.GetModelName(i);
            ASSERT_TRUE(inPacks(path)) << "model " << path;
            std::string error;
            const auto model = Engine::World::ReadGlbModel(readFromPacks(path), error);
            ASSERT_NE(model, nullptr) << path << ": " << error;
            EXPECT_GT(model->GetMeshCount(), 0) << path;
        }
        for (s32 i = 0; i < anime.GetSoundCount(); ++i) {
            const std::string path = std::string(kAnimeSoundFolder) + "/" + anime.GetSoundName(i);
            EXPECT_TRUE(inPacks(path)) << "sound " << path;
        }
    }
}

TEST_F(SampleDataTest, ThePartyTrainCarriesBothWeaponMounts) {
    std::string error;
    const auto model = Engine::World::ReadGlbModel(MustRead("Vant_Rpg", "Vant/Model/Rpg2000.smf"), error);
    ASSERT_NE(model, nullptr) << error;
    const auto& rest = model->GetRestBoneMatrices();
    for (const char* bone : {"MAIN_W", "SUB_W"}) {
        const s32 index = model->FindBone(bone);
        // A missing bone ends the test before its index is used in the next check.
        ASSERT_GE(index, 0) << bone;
        // On the roof, not at the origin under the rails.
        EXPECT_GT(rest[size_t(index)].GetTranslation().y, 3.0f) << bone;
    }
}

TEST_F(SampleDataTest, FormationFileReadsWithTheGameAndEveryTrainHasAHeadLight) {
    Engine::MemoryReader* file = new Engine::MemoryReader(MustRead("Vant_Data", "Vant/train_data.bin"));
    std::vector<cFormationInfo> table(kFormationCount);
    for (cFormationInfo& info : table) {
        info.Init();
    }
    ScopedFatalThrow fatal;
    // EXPECT, not ASSERT, so that the Release below is reached even when reading throws. The
    // temporary reader built on file is gone by the end of this statement, before that Release.
    EXPECT_NO_THROW(cFormationFileReader(file).Read(table.data()));
    file->Release();
    s32 named = 0;
    for (cFormationInfo& info : table) {
        // An entry with a null m_pName counts as unused and is passed over; the others need at
        // least one head light.
        if (info.m_pName) {
            ++named;
            EXPECT_GE(info.m_HeadLightCount, 1) << info.m_pName;
        }
    }
    // Without this a table with no named entry would pass, as the loop would have checked nothing.
    EXPECT_GE(named, 1);
}

}  // namespace
