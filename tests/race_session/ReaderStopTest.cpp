// Every reader of a game file names the file in the stops it makes while it reads it, and so do
// the checks of the file's data after the read (a script's commands as they run, the rails as
// they are placed): one damaged file per reader, each stop the check's own message followed by
// " : <folder>/<file>". The race's readers run as the race build runs them, on the game manager.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AnimeWriter.h"
#include "Core/ComicCodes.h"
#include "Core/ComicScriptFile.h"
#include "Core/cAnimeData.h"
#include "Core/cComicScript.h"
#include "Core/cFVT.h"
#include "Core/cResRequest.h"
#include "FormationWriter.h"
#include "SessionFixture.h"
#include "vant/CpuRouteFile.h"
#include "vant/VoiceTableFile.h"
#include "vant/cCPUTrain.h"

namespace {

// Little-endian fields of a file written by hand.
class ReaderStopBytes {
public:
    ReaderStopBytes& Raw(const std::string& text) {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    ReaderStopBytes& U8(u8 value) {
        m_Bytes.push_back(value);
        return *this;
    }
    ReaderStopBytes& S16(s16 value) { return U8(u8(u16(value) & 0xFF)).U8(u8(u16(value) >> 8)); }
    ReaderStopBytes& F32(f32 value) {
        u32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (s32 k = 0; k < 4; ++k) U8(u8(bits >> (8 * k)));
        return *this;
    }
    // A length byte and the text.
    ReaderStopBytes& Text(const std::string& text) { return U8(u8(text.size())).Raw(text); }
    const std::vector<u8>& Get() const { return m_Bytes; }

private:
    std::vector<u8> m_Bytes;
};

struct ReaderStopCommand {
    s16 code;
    std::vector<f32> operands;
};

// A comic script with one sound effect and no pictures, sprites or music: the command count as
// written, then the commands.
std::vector<u8> ReaderStopScript(s16 count, const std::vector<ReaderStopCommand>& commands) {
    ReaderStopBytes b;
    b.Raw(ComicScriptFile::kSignature).U8(0);
    b.U8(0).U8(0);
    b.U8(1).Text("se.wav").U8(1);
    b.U8(0);
    b.U8(0).S16(count);
    for (const ReaderStopCommand& command : commands) {
        b.S16(command.code).U8(u8(command.operands.size()));
        for (f32 operand : command.operands) b.F32(operand);
    }
    return b.Get();
}

// What the comic readers hand their owner: every cut-in of the scripts is cut-in 4.
class ReaderStopSink final : public cComicLoadSink {
public:
    void CountCutIn() override {}
    void CollectCutInIds(s32 n, s32* out) override {
        for (s32 i = 0; i < n; ++i) out[i] = 4;
    }
    void PushRequest(cResRequest* request) override { delete request; }
};

// Map 2 with two trains of formation 0, their stream slots and their CPU routes ready to read.
class ReaderStopTest : public SessionFixture {
protected:
    ReaderStopTest() {
        m_pManager->SetMapNo(2);
        m_pManager->SetTrainCount(2);
        m_pManager->CreateTrainStreams();
        m_pManager->CreateCpuRouteMgr();
        m_pManager->GetCpuRouteMgr()->Init();
    }

    void Put(const std::string& path, const std::vector<u8>& bytes) const {
        const std::filesystem::path file = std::filesystem::path(m_Root) / "Vant_Data" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Engine::IFileAccess* Files() const { return m_pApp->GetFileAccess(); }

    ReaderStopSink m_Sink;
};

TEST_F(ReaderStopTest, EveryReaderNamesItsFileInTheStopsOfItsReadAndOfTheChecksAfterIt) {
    struct Case {
        const char* what;
        std::string path;          // below "Vant_Data"
        std::vector<u8> bytes;     // put there first, when there are any
        std::function<void()> read;
        std::string message;       // the check's own
    };
    formation::Formation sixNotches;
    sixNotches.notches.assign(6, {10.0f, 1.0f});
    std::vector<u8> newerAnime = anime::WriteAnime({});
    newerAnime[0] = 2;
    const Case cases[] = {
        {"a comic script with a negative command count", "Vant/Comic/Comic001.bin", ReaderStopScript(-1, {}),
         [&] {
             COMIC_DATA data;
             ComicScriptFile::Load(Files(), 0, 1, &data, &m_Sink);
         },
         "ファイルが読み込めませんでした"},
        {"a comic script command with sixteen operands", "Vant/Comic/Comic001.bin",
         ReaderStopScript(1, {{ComicCode::End, std::vector<f32>(16, 0.0f)}}),
         [&] {
             COMIC_DATA data;
             ComicScriptFile::Load(Files(), 0, 1, &data, &m_Sink);
         },
         "オーバーロード"},
        {"a comic script's command the runner does not know, when it runs", "Vant/Comic/Comic001.bin",
         ReaderStopScript(1, {{55, {}}}),
         [&] {
             cComicScript runner;
             runner.Init(m_pManager);
             ComicScriptFile::Load(Files(), 0, 1, runner.GetData(), &m_Sink);
             runner.Restart(1)->Update(1.0f);
         },
         "コマンドがありません"},
        {"a comic script playing a sound effect it does not have, when it runs", "Vant/Comic/Comic001.bin",
         ReaderStopScript(1, {{ComicCode::PlaySE, {3, 0, 0, 0, 0}}}),
         [&] {
             cComicScript runner;
             runner.Init(m_pManager);
             ComicScriptFile::Load(Files(), 0, 1, runner.GetData(), &m_Sink);
             runner.Restart(1)->Update(1.0f);
         },
         "既にパラメーターが異常です"},
        {"a cut-in file without its signature", "Vant/Comic/004.fvt", ReaderStopBytes().Raw("VANT_FVX").S16(0).Get(),
         [&] {
             cFVT list(nullptr, nullptr);
             list.AddCount();
             list.Init(&m_Sink);
             cVant_Mgr::LoadCutInFiles(Files(), &list);
         },
         "ファイルが開けませんでした"},
        {"a formation with six notches", "Vant/train_data.bin", formation::Encode({sixNotches}),
         [&] {
             cFormationInfo table[kFormationCount];
             for (cFormationInfo& info : table) info.Init();
             m_pManager->LoadFormationInfo(table);
         },
         "オーバーフローになります"},
        {"a course file of another signature", "Vant/Rail002.bin", ReaderStopBytes().Raw("VANT_MAP_VEX0101").Get(),
         [&] { m_pManager->LoadCourse(); }, "古いマップです"},
        {"a course whose rail follows one outside it, when the rails are placed", "Vant/Rail002.bin", {},
         [&] {
             MakeCourse({{"rail", RailModel({.lanes = 2}), 8, 1, {}}}, 2);
             SetRail(0, 0, 2, {{-1, -1, -1, -1}, {-1, -1, -1, -1}});
             SetRail(1, 0, 2, {{-1, -1, 99, 7}, {-1, -1, 99, 107}})->m_nPrevRail = 99;
             NewSession()->BuildRails();
         },
         "レールがつながりません"},
        {"a CPU route shorter than its count", "Vant/cpu_root02_01.bin",
         ReaderStopBytes().Raw(kCpuRouteSignature).S16(3).S16(40).F32(-1.0f).Get(),
         [&] { m_pManager->LoadCpuRoute(1); }, "ファイルが異常です"},
        {"a stream table of another signature", "Vant/SE/TrainStream000.sst",
         ReaderStopBytes().Raw("VANT_SSX").U8(0).Get(), [&] { m_pManager->LoadTrainStreams(); },
         "ファイルが異常です"},
        {"a voice table of another signature", "Vant/char_sel_vo_tbl.bin",
         ReaderStopBytes().Raw("VANT_VO_TBL_0099").U8(0).Get(),
         [&] {
             cCharVoiceTbl table;
             LoadVoiceTableFile(Files(), &table);
         },
         "ファイルが違います"},
        {"an anime file of a newer version", "Vant/count.bin", newerAnime,
         [&] {
             cAnimeData data;
             data.Load(Files(), "Vant", "count.bin");
         },
         "バージョンが異なります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.empty()) Put(c.path, c.bytes);
        EXPECT_EQ(FatalOf(c.read), c.message + " : " + c.path);
    }
    // Outside every read a stop names no file.
    EXPECT_EQ(FatalOf([&] { m_pManager->GetTrainStreamSlot(0, 9); }), "パラメーターが異常です");
}

}  // namespace
