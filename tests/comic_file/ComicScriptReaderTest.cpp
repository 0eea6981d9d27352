// The comic script reader on files from the assembler: every record lands where the runner
// reads it, the loads are queued in order, and every fault of a file stops the load with the
// game's fatal assertion instead of reading past the file, a record or a command's operands.
#include <gtest/gtest.h>

#include "ComicFakes.h"
#include "ComicScript.h"
#include "Core/ComicCodes.h"
#include "Core/ComicScriptFile.h"
#include "Core/cResRequest.h"
#include "support/FatalCatcher.h"

namespace {

const char8_t kFullScript[] = u8R"(
header 7
texture bg "背景01.bmp"
texture "CHAR.bmp"
sprite face texture=1 x=8 y=16 w=-1 h=-2.5
sprite texture=bg x=0 y=0 w=640 h=360
se bell "BELL.wav" channels=3
bgm "THEME.ogg" a=1.5 b=12.25 flag=-3
pad 200
ActorSprite actor=2 sprite=face
PlaySE effect=bell channel=2 flag=1 wait=0 noskip=0
CutIn id=12
End
)";

TEST(ComicScriptReader, EveryRecordLandsAndTheLoadsAreQueuedInOrder) {
    const auto loaded = LoadScript(AssembleUtf8(kFullScript), 42);
    COMIC_DATA& data = *loaded->data;

    EXPECT_EQ(data.GetNumber(), 42);
    EXPECT_EQ(data.GetHeader(), 7);
    ASSERT_EQ(data.GetTextureCount(), 2);
    EXPECT_STREQ(data.GetTextureName(0), "背景01.bmp");  // cp932 as the file holds it
    EXPECT_STREQ(data.GetTextureName(1), "CHAR.bmp");
    ASSERT_EQ(data.GetSpriteCount(), 2);
    EXPECT_EQ(data.GetSpriteTexture(0), 1);
    EXPECT_EQ(data.GetSprite(0)->m_fX, 8.0f);
    EXPECT_EQ(data.GetSprite(0)->m_fY, 16.0f);
    EXPECT_EQ(data.GetSprite(0)->m_fW, -1.0f);  // negative sizes are kept; showing replaces them
    EXPECT_EQ(data.GetSprite(0)->m_fH, -2.5f);
    EXPECT_EQ(data.GetSprite(1)->m_fW, 640.0f);
    ASSERT_EQ(data.GetSoundEffectCount(), 1);
    EXPECT_STREQ(data.GetSoundEffectName(0), "BELL.wav");
    EXPECT_EQ(data.GetSoundEffectChannels(0), 3);
    ASSERT_EQ(data.GetBgmCount(), 1);
    EXPECT_STREQ(data.GetBgmName(0), "THEME.ogg");

    // The music flag is dropped; the two play blocks come from a and b.
    FakeStream stream;
    *data.GetBgm(0)->GetStreamSlot() = &stream;
    data.GetBgm(0)->Play();
    ASSERT_EQ(stream.m_Blocks.size(), 2u);
    EXPECT_EQ(stream.m_Blocks[0].m_nLoop, 1);
    EXPECT_EQ(stream.m_Blocks[0].m_fStart, 1.5f);
    EXPECT_EQ(stream.m_Blocks[0].m_fEnd, -1.0f);
    EXPECT_EQ(stream.m_Blocks[1].m_nLoop, -1);
    EXPECT_EQ(stream.m_Blocks[1].m_fStart, 12.25f);
    EXPECT_EQ(stream.m_Blocks[1].m_fEnd, -1.0f);
    *data.GetBgm(0)->GetStreamSlot() = nullptr;

    ASSERT_EQ(data.GetCommandCount(), 4);
    const COMIC_CMD* sprite = data.GetCommand(0);
    EXPECT_EQ(sprite->GetCode(), ComicCode::ActorSprite);
    ASSERT_EQ(sprite->GetOperandCount(), 2);
    EXPECT_EQ(sprite->GetOperand(0), 2.0f);
    EXPECT_EQ(sprite->GetOperand(1), 0.0f);  // the sprite named face
    EXPECT_EQ(data.GetCommand(1)->GetIntOperand(1), 2);
    EXPECT_EQ(data.GetCommand(2)->GetOperand(0), 12.0f);
    EXPECT_EQ(data.GetCommand(3)->GetCode(), ComicCode::End);
    EXPECT_EQ(data.GetCommand(3)->GetOperands(), nullptr);  // no operands, no array
    EXPECT_EQ(loaded->sink.m_nCutIns, 1);

    const std::vector<SeenRequest>& requests = loaded->sink.m_Requests;
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].kind, cResRequest::kKindTexture);
    EXPECT_EQ(requests[0].folder, "Vant/Comic");
    EXPECT_EQ(requests[0].file, "背景01.bmp");
    EXPECT_EQ(requests[0].renderMode, 1);
    EXPECT_EQ(requests[0].slot, data.GetTextureSlot(0));
    EXPECT_EQ(requests[1].file, "CHAR.bmp");
    EXPECT_EQ(requests[2].kind, cResRequest::kKindSound);
    EXPECT_EQ(requests[2].folder, "Vant/Comic");
    EXPECT_EQ(requests[2].channels, 3);
    EXPECT_EQ(requests[2].slot, &data.GetSoundEffect(0)->m_pSound);
    EXPECT_EQ(requests[3].kind, cResRequest::kKindStream);
    EXPECT_EQ(requests[3].folder, "Vant/BGM");
    EXPECT_EQ(requests[3].file, "THEME.ogg");
    EXPECT_EQ(requests[3].slot, data.GetBgm(0)->GetStreamSlot());

    EXPECT_EQ(loaded->files.m_nOpened, 1);
    EXPECT_EQ(loaded->files.m_nClosed, 1);
    EXPECT_EQ(loaded->files.m_nRefs, 1);  // the reference taken for the load is given back
}

TEST(ComicScriptReader, OperandCountsAtTheLimits) {
    // n = 0 and n = 15 are read; extra operands beyond what a code reads are kept.
    const auto loaded = LoadScript(AssembleUtf8(u8"unchecked\nraw 57\nraw 57 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14\n"));
    EXPECT_EQ(loaded->data->GetCommand(0)->GetOperandCount(), 0);
    ASSERT_EQ(loaded->data->GetCommand(1)->GetOperandCount(), 15);
    EXPECT_EQ(loaded->data->GetCommand(1)->GetOperand(14), 14.0f);

    EXPECT_EQ(LoadScriptFails(AssembleUtf8(u8"unchecked\nraw 57 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n")),
              InScriptFile("オーバーロード"));
}

TEST(ComicScriptReader, ACommandWithFewerOperandsThanItsCodeReadsStopsTheLoad) {
    const char8_t* cases[] = {
        u8"unchecked\nraw 68\n",               // a cut-in start without its id
        u8"unchecked\nraw 51 1 2 3 4\n",       // ActorMove reads five
        u8"unchecked\nraw 82 0 1 2 3 4 5 6 7 8\n",  // CpuBehaviour reads ten
    };
    for (const char8_t* source : cases) {
        EXPECT_EQ(LoadScriptFails(AssembleUtf8(source)), InScriptFile("引数の数が足りません")) << Utf8(source);
    }
    // A code the runner does not know reads nothing: it stops the runner only when it runs.
    const auto loaded = LoadScript(AssembleUtf8(u8"unchecked\nraw 55\nraw -1 3\nEnd\n"));
    EXPECT_EQ(loaded->data->GetCommand(0)->GetCode(), 55);
    EXPECT_EQ(loaded->data->GetCommand(1)->GetCode(), -1);
}

TEST(ComicScriptReader, ACountOfZeroLeavesNoListAndANegativeCountIsAReadError) {
    const auto loaded = LoadScript(AssembleUtf8(u8"unchecked\n"));
    EXPECT_EQ(loaded->data->GetCommandList(), nullptr);
    EXPECT_EQ(loaded->data->GetCommandCount(), 0);
    {
        ScopedFatalThrow fatal;
        try {
            loaded->data->GetCommand(0);
            ADD_FAILURE() << "a command of an empty script";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), "設定番号が異常です");
        }
    }
    // Taken as no commands, a negative count would leave a story waiting for ever for its script.
    for (const char8_t* source : {u8"unchecked\ncount -1\n", u8"unchecked\ncount -32768\nEnd\n"}) {
        EXPECT_EQ(LoadScriptFails(AssembleUtf8(source), 4), InScriptFile("ファイルが読み込めませんでした", 4)) << Utf8(source);
    }
}

TEST(ComicScriptReader, EveryCutInStartIsCountedWhetherTheScriptRunsOrNot) {
    // The second 68 stands after End and is never run; 68 with extra operands counts too.
    const auto loaded = LoadScript(AssembleUtf8(u8"CutIn id=3\nraw 68 4 1 1\nEnd\n"));
    EXPECT_EQ(loaded->sink.m_nCutIns, 2);
    const auto after = LoadScript(AssembleUtf8(u8"unchecked\nEnd\nCutIn id=5\n"));
    EXPECT_EQ(after->sink.m_nCutIns, 1);
}

TEST(ComicScriptReader, NamesOf63BytesAreReadAndOf64Stop) {
    const std::string name63(63, 'a');
    const std::string name64(64, 'a');
    for (const char* kind : {"texture", "se", "bgm"}) {
        const auto source = [&](const std::string& name) {
            std::string text = std::string("unchecked\n") + kind + " \"" + name + "\"";
            if (std::string(kind) == "se") text += " channels=1";
            if (std::string(kind) == "bgm") text += " a=0 b=0";
            return comic::Assemble(text + "\nEnd\n");
        };
        const auto loaded = LoadScript(source(name63));
        const COMIC_DATA& data = *loaded->data;
        const char* read = std::string(kind) == "texture" ? data.GetTextureName(0)
                           : std::string(kind) == "se"    ? data.GetSoundEffectName(0)
                                                          : data.GetBgmName(0);
        EXPECT_EQ(std::string(read), name63) << kind;
        EXPECT_EQ(LoadScriptFails(source(name64)), InScriptFile("ファイル名が長すぎます")) << kind;
    }
}

TEST(ComicScriptReader, AFileCutAtAnyByteStopsWithItsName) {
    const std::vector<std::uint8_t> whole = AssembleUtf8(kFullScript);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        ASSERT_EQ(LoadScriptFails(cut, 7), InScriptFile("Comic007.bin が途中で切れています", 7)) << "cut at byte " << size;
    }
    EXPECT_EQ(LoadScriptFails(whole, 7), "");
}

TEST(ComicScriptReader, AMissingFileOrAWrongSignatureStops) {
    {
        ScopedFatalThrow fatal;
        MemoryFiles files;
        RecordingSink sink;
        COMIC_DATA data;
        try {
            ComicScriptFile::Load(&files, 0, 3, &data, &sink);
            ADD_FAILURE() << "a missing file was read";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), "ファイルが読み込めませんでした : Vant/Comic/Comic003.bin");
        }
    }
    std::vector<std::uint8_t> bytes = AssembleUtf8(u8"End\n");
    bytes[15] = 'X';
    EXPECT_EQ(LoadScriptFails(bytes, 5), InScriptFile("0 5 Comic005.bin 読み込めません", 5));
}

TEST(ComicScriptReader, ASpriteOnAMissingTextureIsKeptForTheRunnerToRefuse) {
    const auto loaded = LoadScript(AssembleUtf8(u8"unchecked\nsprite texture=9 x=0 y=0 w=1 h=1\nEnd\n"));
    EXPECT_EQ(loaded->data->GetSpriteTexture(0), 9);
}

}  // namespace
