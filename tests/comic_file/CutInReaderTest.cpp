// The cut-in list built from the loaded scripts and its files read into the items: ids in
// script and command order, every field of a file where playback reads it, the face and voice
// loads queued, and every faulty file a clear stop.
#include <gtest/gtest.h>

#include <cstring>

#include "ComicFakes.h"
#include "ComicScript.h"
#include "Core/cResRequest.h"
#include "CutInList.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

namespace {

// The cut-in part of a comic load as the game manager runs it: the list built from the sink's
// scripts, its files read, its faces and voices queued.
void LoadCutIns(Engine::IFileAccess* files, cFVT* list, cComicLoadSink* sink) {
    list->Init(sink);
    cVant_Mgr::LoadCutInFiles(files, list);
    cVant_Mgr::RequestCutInResources(list, sink);
}

// Two scripts naming cut-ins 4, 2 and 4 again, their list built and their files read.
class CutInReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pFirst = LoadScript(AssembleUtf8(u8"CutIn id=4\nCutIn id=2\nEnd\n"));
        m_pSecond = LoadScript(AssembleUtf8(u8"CutIn id=4.9\nEnd\n"));
        m_Sink.m_Scripts = {m_pFirst->data.get(), m_pSecond->data.get()};
        m_List.ResetCount();
        for (s32 i = 0; i < m_pFirst->sink.m_nCutIns + m_pSecond->sink.m_nCutIns; ++i) m_List.AddCount();
    }

    void PutList(const char8_t* source) {
        for (const auto& [name, bytes] : comic::WriteCutIns(Utf8(source))) m_Files.Put("Vant/Comic/" + name, bytes);
    }

    std::string LoadFails() {
        ScopedFatalThrow fatal;
        try {
            LoadCutIns(&m_Files, &m_List, &m_Sink);
        } catch (const FatalError& e) {
            return e.Message();
        }
        return "";
    }

    std::unique_ptr<LoadedScript> m_pFirst;
    std::unique_ptr<LoadedScript> m_pSecond;
    RecordingSink m_Sink;
    MemoryFiles m_Files;
    cFVT m_List{nullptr, nullptr};
};

TEST_F(CutInReaderTest, ItemsFollowTheScriptsAndTheirFilesFillThem) {
    PutList(u8R"(
cutin id=2 face=-1 kind=9 voice=15 text="やあ<BR>元気？"
cutin id=4 face=3 kind=4 voice=-1
)");
    ASSERT_EQ(LoadFails(), "");
    ASSERT_EQ(m_List.GetCount(), 3);
    EXPECT_EQ(m_List.GetId(0), 4);
    EXPECT_EQ(m_List.GetId(1), 2);
    EXPECT_EQ(m_List.GetId(2), 4);  // 4.9 truncated
    EXPECT_EQ(m_List.FindById(4), m_List.GetItem(0));  // the first of two with one id
    EXPECT_EQ(m_List.FindById(7), nullptr);

    cFVTItem* two = m_List.GetItem(1);
    EXPECT_EQ(two->GetFaceNo(), -1);
    EXPECT_EQ(two->GetKind(), 9);  // kinds above 6 are kept as they are
    EXPECT_EQ(two->GetVoiceNo(), 15);
    EXPECT_STREQ(two->GetText(), "やあ<BR>元気？");
    EXPECT_EQ(two->GetTextLength(), s16(std::strlen("やあ<BR>元気？")));
    cFVTItem* four = m_List.GetItem(2);
    EXPECT_EQ(four->GetFaceNo(), 3);
    EXPECT_EQ(four->GetKind(), 4);
    EXPECT_EQ(four->GetText(), nullptr);
    EXPECT_EQ(four->GetTextLength(), 0);
    EXPECT_EQ(m_Files.m_nOpened, 3);  // one read per item, also for a repeated id
    EXPECT_EQ(m_Files.m_nClosed, 3);

    // Faces of 0 and above as pictures, voices as one-channel sounds, in item order.
    const std::vector<SeenRequest>& requests = m_Sink.m_Requests;
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, cResRequest::kKindTexture);
    EXPECT_EQ(requests[0].file, "FACE003.bmp");
    EXPECT_EQ(requests[0].folder, "Vant/Comic");
    EXPECT_EQ(requests[0].renderMode, 1);
    EXPECT_EQ(requests[0].slot, m_List.GetItem(0)->GetFaceSlot());
    EXPECT_EQ(requests[1].kind, cResRequest::kKindSound);
    EXPECT_EQ(requests[1].file, "VO0015.wav");
    EXPECT_EQ(requests[1].channels, 1);
    EXPECT_EQ(requests[1].slot, two->GetVoiceSlot());
    EXPECT_EQ(requests[2].file, "FACE003.bmp");
}

TEST_F(CutInReaderTest, TextLengthsAndZeroBytes) {
    // A text is kept up to its first zero byte; a length of 0 or below keeps none.
    comic::CutIn early;
    early.id = 4;
    early.text = std::string("AB\0CD", 5);
    comic::CutIn negative;
    negative.id = 2;
    negative.length = -5;
    m_Files.Put("Vant/Comic/004.fvt", comic::EncodeFvt(early));
    m_Files.Put("Vant/Comic/002.fvt", comic::EncodeFvt(negative));
    ASSERT_EQ(LoadFails(), "");
    EXPECT_STREQ(m_List.GetItem(0)->GetText(), "AB");
    EXPECT_EQ(m_List.GetItem(0)->GetTextLength(), 5);
    EXPECT_EQ(m_List.GetItem(1)->GetText(), nullptr);
    EXPECT_EQ(m_List.GetItem(1)->GetTextLength(), -5);
}

TEST_F(CutInReaderTest, AFileThatDoesNotOpenIsRefusedBeforeAnyRead) {
    PutList(u8"cutin id=4\n");  // 002.fvt is missing
    EXPECT_EQ(LoadFails(), "ファイルが開けませんでした : Vant/Comic/002.fvt");
    EXPECT_EQ(m_Files.m_nOpened, m_Files.m_nClosed);
}

TEST_F(CutInReaderTest, AWrongSignatureOrACutFileStops) {
    PutList(u8"cutin id=2 face=1 kind=0 voice=2 text=\"ok\"\n");
    std::vector<std::uint8_t> bytes = comic::EncodeFvt({4, 1, 0, 2, "text", "", std::nullopt});
    bytes[7] = '_';
    m_Files.Put("Vant/Comic/004.fvt", bytes);
    EXPECT_EQ(LoadFails(), "ファイルが開けませんでした : Vant/Comic/004.fvt");

    const std::vector<std::uint8_t> whole = comic::EncodeFvt({4, 1, 0, 2, "text", "", std::nullopt});
    const auto one = LoadScript(AssembleUtf8(u8"CutIn id=4\nEnd\n"));
    for (std::size_t size = 0; size < whole.size(); ++size) {
        cFVT list(nullptr, nullptr);
        list.AddCount();
        RecordingSink sink;
        sink.m_Scripts = {one->data.get()};
        m_Files.Put("Vant/Comic/004.fvt", std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        ScopedFatalThrow fatal;
        try {
            LoadCutIns(&m_Files, &list, &sink);
            ADD_FAILURE() << "a file cut at byte " << size << " was read";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), "004.fvt が途中で切れています : Vant/Comic/004.fvt") << "cut at byte " << size;
        }
    }
}

TEST(CutInList, IdsAndCountsAreGuarded) {
    ScopedFatalThrow fatal;
    cFVT list(nullptr, nullptr);
    list.AddCount();
    EXPECT_THROW(list.ResetCount(), FatalError);  // counting again before the list is freed
    const auto negative = LoadScript(AssembleUtf8(u8"unchecked\nCutIn id=-1\nEnd\n"));
    RecordingSink sink;
    sink.m_Scripts = {negative->data.get()};
    try {
        list.Init(&sink);
        ADD_FAILURE() << "a negative cut-in id was taken";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "データが異常です");
    }
    EXPECT_THROW(list.GetItem(1), FatalError);
    EXPECT_THROW(list.GetId(-1), FatalError);
    list.Free();
    EXPECT_EQ(list.GetCount(), 0);
    list.ResetCount();
}

}  // namespace
