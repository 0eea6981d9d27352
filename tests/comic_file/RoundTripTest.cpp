// Sources and fixtures go to files and back: the disassembler gives the fixture's text again,
// that text assembles to the same bytes, and the game's reader returns every record of them.
#include <gtest/gtest.h>

#include <cstring>

#include <fstream>
#include <sstream>

#include "ComicFakes.h"
#include "ComicScript.h"
#include "Core/cFVT.h"
#include "Core/cFileBytes.h"
#include "CutInList.h"
#include "vant/cVant_Mgr.h"

namespace {

// Fixtures in the disassembler's own form.
const char8_t* const kScriptFixtures[] = {
    u8"End\n",
    u8"header 9\ntexture \"絵.bmp\"\ntexture \"\\x81\\x7F\\\"q\\\\.bmp\"\n"
    u8"sprite texture=1 x=-0 y=1.5 w=-1 h=1e+10\n"
    u8"se \"SE.wav\" channels=255\nbgm \"曲.ogg\" a=inf b=-inf flag=-128\npad 17\n\n"
    u8"ActorSprite actor=0 sprite=0\nFadeOverlay alpha=%7FC00001 time=0.1 ease=0 priority=-1\nEnd\n",
    u8"WaitSpeed id=2 train=0 kmh=120 timeout=600\nCutIn id=1\nEndWaitSpeed id=2\n"
    u8"IfCounter counter=0 value=3\nElseIfCounter counter=0 value=2\nElseCounter counter=0\nEndIfCounter counter=0\n"
    u8"RandomIf id=1\nRandomElse id=1\nRandomEnd id=1\nGotoRandom count=2\nLabel label=0\nLabel label=1\nEnd\n",
    // Fixtures of what the game must refuse or survive.
    u8"unchecked\n",
    u8"unchecked\ncount -2\n",
    u8"End\nraw 57 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14\n",
    u8"unchecked\n\nraw 57 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n",
    u8"unchecked\n\nraw 68\nraw 51 1 2 3 4\nraw 55\nraw -1\n",
    u8"unchecked\ntexture \"0123456789012345678901234567890123456789012345678901234567890123\"\n"
    u8"sprite texture=4 x=0 y=0 w=-1 h=-1\n\nCutIn id=-1\nWaitFrames frames=1\n",
};

// In the last fixture the stated length disagrees with the text: -3 with no text, and 6 for the
// two bytes of "ab". The explicit length has to survive the trip, as it cannot be worked out from
// the text.
const char8_t* const kCutInFixtures[] = {
    u8"cutin id=0 face=-1 kind=0 voice=-1\n",
    u8"cutin id=12 face=3 kind=6 voice=1200 text=\"やあ<BR>元気？<WAIT030>x\"\n",
    u8"unchecked\ncutin id=5 face=-7 kind=200 voice=-1 length=-3\ncutin id=6 face=0 kind=0 voice=0 length=6 text=\"ab\"\n",
};

std::string ReadExample(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of a script as the game's reader holds them, against the tool's decoding.
void ExpectGameRecords(const comic::Script& script, const std::vector<std::uint8_t>& bytes) {
    // Both conditions are needed to skip a fixture. One that the checker complains about but the
    // game still loads is compared like the others, and one that the checker accepts but the game
    // refuses goes on to LoadScript and shows up as a failure.
    if (comic::CheckScript(script).size() > 0 && !LoadScriptFails(bytes).empty()) return;  // a refused fixture
    const auto loaded = LoadScript(bytes);
    const COMIC_DATA& data = *loaded->data;
    ASSERT_EQ(data.GetTextureCount(), script.textures.size());
    // The expected side is a std::string, so the characters are compared and not the pointers.
    for (std::size_t i = 0; i < script.textures.size(); ++i) EXPECT_EQ(data.GetTextureName(s32(i)), script.textures[i]);
    ASSERT_EQ(data.GetSpriteCount(), script.sprites.size());
    for (std::size_t i = 0; i < script.sprites.size(); ++i) {
        const SPRITE_INFO* sprite = data.GetSprite(s32(i));
        EXPECT_EQ(sprite->m_nTexture, script.sprites[i].texture);
        // The bits are compared, not the values: a fixture has x=-0, which == would take as equal
        // to 0.
        EXPECT_EQ(std::memcmp(&sprite->m_fX, &script.sprites[i].x, 4), 0);
        EXPECT_EQ(std::memcmp(&sprite->m_fH, &script.sprites[i].h, 4), 0);
    }
    ASSERT_EQ(data.GetSoundEffectCount(), script.soundEffects.size());
    for (std::size_t i = 0; i < script.soundEffects.size(); ++i) {
        EXPECT_EQ(loaded->data->GetSoundEffectName(s32(i)), script.soundEffects[i].name);
        EXPECT_EQ(loaded->data->GetSoundEffectChannels(s32(i)), script.soundEffects[i].channels);
    }
    ASSERT_EQ(data.GetBgmCount(), script.music.size());
    for (std::size_t i = 0; i < script.music.size(); ++i) EXPECT_EQ(loaded->data->GetBgmName(s32(i)), script.music[i].name);
    // A script with an explicit count is held to that number; otherwise the number of decoded
    // commands is expected.
    EXPECT_EQ(data.GetCommandCount(), script.count.value_or(s16(script.commands.size())));
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const COMIC_CMD* command = data.GetCommand(s32(i));
        EXPECT_EQ(command->GetCode(), script.commands[i].code);
        // This has to stop the function on a mismatch, because the loop below indexes the game's
        // operands by the tool's count. For a command without operands the game's array is null
        // and the loop does not run.
        ASSERT_EQ(command->GetOperandCount(), script.commands[i].operands.size());
        for (std::size_t k = 0; k < script.commands[i].operands.size(); ++k) {
            // One fixture has the operand %7FC00001, a NaN, which is unequal even to itself, so
            // only a comparison of the bytes can confirm it.
            EXPECT_EQ(std::memcmp(&command->GetOperands()[k], &script.commands[i].operands[k], 4), 0);
        }
    }
}

TEST(RoundTrip, ScriptFixturesComeBackAsTheSameTextAndBytes) {
    for (const char8_t* fixture : kScriptFixtures) {
        const std::string text = Utf8(fixture);
        const std::vector<std::uint8_t> bytes = comic::Assemble(text);
        const std::string back = comic::Disassemble(bytes);
        // The text can be compared exactly because the fixtures are already written the way the
        // disassembler writes them.
        EXPECT_EQ(back, text);
        EXPECT_EQ(comic::Assemble(back), bytes) << text;
        // The expected records are decoded from the bytes, so the tool's decoder and the game's
        // reader are checked against each other on the same input.
        ExpectGameRecords(comic::DecodeScript(bytes), bytes);
    }
}

TEST(RoundTrip, TheExamplesAssembleAndComeBackToTheSameBytes) {
    const std::string source = ReadExample(VANT_SAMPLE_DATA_DIR "/comic/examples/example.txt");
    const std::vector<std::uint8_t> bytes = comic::Assemble(source);
    const std::string text = comic::Disassemble(bytes);
    // The example is written by hand, so its own text is not compared. Its disassembly must give
    // the same bytes, and going round once more must leave that text unchanged.
    EXPECT_EQ(comic::Assemble(text), bytes);
    EXPECT_EQ(comic::Disassemble(comic::Assemble(text)), text);
    ExpectGameRecords(comic::DecodeScript(bytes), bytes);

    const std::string list = ReadExample(VANT_SAMPLE_DATA_DIR "/comic/examples/cutins.txt");
    comic::CutInList decoded;
    for (const auto& [name, file] : comic::WriteCutIns(list)) {
        // The id is passed in from the file name: std::stoi stops at the dot and reads base ten,
        // so "012.fvt" gives 12.
        decoded.cutIns.push_back(comic::DecodeFvt(std::stoi(name), file));
        EXPECT_EQ(comic::EncodeFvt(decoded.cutIns.back()), file) << name;
    }
    ASSERT_EQ(decoded.cutIns.size(), 2u);
    // The list without its readings, which stay in the source for the voices.
    comic::CutInList original = comic::ParseCutIns(list);
    // Makes sure the example does have a reading; without one, clearing the readings below would
    // prove nothing.
    EXPECT_FALSE(original.cutIns[0].reading.empty());
    for (comic::CutIn& cutIn : original.cutIns) cutIn.reading.clear();
    EXPECT_EQ(comic::FormatCutIns(decoded), comic::FormatCutIns(original));
}

TEST(RoundTrip, CutInFixturesComeBackAsTheSameTextAndBytes) {
    for (const char8_t* fixture : kCutInFixtures) {
        const std::string text = Utf8(fixture);
        comic::CutInList decoded;
        for (const auto& [name, file] : comic::WriteCutIns(text)) {
            decoded.cutIns.push_back(comic::DecodeFvt(std::stoi(name), file));
            EXPECT_EQ(comic::EncodeFvt(decoded.cutIns.back()), file) << name;
            // The game's reader keeps every field.
            cFileBytes bytes;
            MemoryFiles files;
            // The file is stored under its full path but opened by its bare name, so the current
            // folder has to be set before OpenFile.
            files.Put("Vant/" + name, file);
            files.SetCurrentFolder("Vant");
            Engine::IFileReader* reader = files.OpenFile(name.c_str());
            bytes.Load(reader, name.c_str());
            // ReadCutInFile works from the loaded bytes, so the reader is given back before the
            // item is filled.
            reader->Release();
            cFVTItem item;
            cVant_Mgr::ReadCutInFile(&item, bytes);
            const comic::CutIn& cutIn = decoded.cutIns.back();
            EXPECT_EQ(item.GetFaceNo(), cutIn.face);
            EXPECT_EQ(item.GetKind(), cutIn.kind);
            EXPECT_EQ(item.GetVoiceNo(), cutIn.voice);
            // Without an explicit length the size of the text is expected. In the last fixture the
            // items keep -3 and 6 as they stand.
            EXPECT_EQ(item.GetTextLength(), cutIn.length.value_or(s16(cutIn.text.size())));
            // An item without text returns null, which a std::string must not be built from, so it
            // is compared as an empty string.
            EXPECT_EQ(std::string(item.GetText() ? item.GetText() : ""), cutIn.text);
        }
        EXPECT_EQ(comic::FormatCutIns(decoded), text);
    }
}

TEST(RoundTrip, TheDisassemblerRefusesWhatTheTextCannotHold) {
    std::vector<std::uint8_t> bytes = comic::Assemble("End\n");
    // One byte too many after the last record is refused, because the text has no way to show it.
    bytes.push_back(0);
    EXPECT_THROW(comic::Disassemble(bytes), comic::FormatError);
    bytes.pop_back();
    // The first pop_back takes the extra byte off again; this one cuts the last byte of the script
    // itself.
    bytes.pop_back();
    EXPECT_THROW(comic::Disassemble(bytes), comic::FormatError);
    std::vector<std::uint8_t> fvt = comic::EncodeFvt({1, 0, 0, 0, "ab", "", std::nullopt});
    fvt[fvt.size() - 1] = 'x';  // no terminator
    EXPECT_THROW(comic::DecodeFvt(1, fvt), comic::FormatError);
}

}  // namespace
