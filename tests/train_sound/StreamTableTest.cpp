// The play-block tables of a race's train streams: read in order for every train from
// "Vant/SE", each into its own stream, and every missing or malformed table stops the load.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "GlobalAccess.h"

#include "SoundFixture.h"

namespace {

class StreamTables : public SoundFixture {};

TEST_F(StreamTables, EveryTrainReadsItsNineTablesInOrder) {
    BuildRace({SoundFormation("E223", 2), SoundFormation("DEKI", 1)});
    WriteTables();
    // Drops anything logged while the race was built, leaving only the load.
    app->GetRecordingFiles()->m_Log.clear();
    manager->LoadTrainStreams();

    // The folder is set once for both trains, and the shared tables are opened again for each: 1 +
    // 2 * 9 = 19 entries.
    std::vector<std::string> want = {"folder Vant/SE"};
    for (const char* own : {"E223_Brake.sst", "DEKI_Brake.sst"}) {
        want.push_back("open TrainStream000.sst");
        want.push_back(std::string("open ") + own);
        for (s32 k = 2; k <= 8; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "open TrainStream%03d.sst", k);
            want.push_back(name);
        }
    }
    EXPECT_EQ(app->GetRecordingFiles()->m_Log, want);

    for (s32 t = 0; t < 2; ++t) {
        // Block counts as WriteTables wrote them, by stream: 30 segments for 0 and 7, three
        // compressor blocks for 1, two for each of 2 to 6, one for 8.
        const s32 counts[9] = {30, 3, 2, 2, 2, 2, 2, 30, 1};
        for (s32 k = 0; k < 9; ++k) {
            EXPECT_EQ(manager->GetTrainStreamSlot(t, k)->m_nBlockCount, counts[k]) << t << " " << k;
        }
        const cStreamBlock* run = manager->GetTrainStreamSlot(t, 0)->m_pBlock;
        EXPECT_EQ(run[29].m_nLoop, -1);
        EXPECT_EQ(run[29].m_fStart, 29.0f);
        EXPECT_EQ(run[29].m_fEnd, 30.0f);
        const cStreamBlock* brake = manager->GetTrainStreamSlot(t, 1)->m_pBlock;
        EXPECT_EQ(brake[0].m_nLoop, 1);
        EXPECT_EQ(brake[2].m_fStart, 1.4f);
        EXPECT_EQ(brake[2].m_fEnd, -1.0f);
    }
}

TEST_F(StreamTables, AMissingOrMalformedTableStopsTheLoad) {
    const std::string notFound = "ファイルが読み込めませんでした";
    const struct {
        const char* what;
        std::function<void()> spoil;
        std::string message;
    } cases[] = {
        {"a shared table missing", [this] { RemoveTable("TrainStream005.sst"); }, notFound + " : Vant/SE/TrainStream005.sst"},
        {"the compressor table missing", [this] { RemoveTable("T0_Brake.sst"); }, notFound + " : Vant/SE/T0_Brake.sst"},
        {"a wrong signature",
         [this] { WriteFile("Vant/SE/TrainStream008.sst", {'V', 'A', 'N', 'T', '_', 'S', 'S', 'X', 0}); },
         "ファイルが異常です : Vant/SE/TrainStream008.sst"},
        {"a cut table",
         [this] {
             // The signature is right here, unlike in the case above, so the load has to notice
             // that the data after it ends too early.
             WriteFile("Vant/SE/TrainStream002.sst", {'V', 'A', 'N', 'T', '_', 'S', 'S', 'T', 2, 0, 0, 0, 0});
         },
         "ファイルが異常です : Vant/SE/TrainStream002.sst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new manager, because a stream table can be filled only once.
        manager.reset();
        cGlobalAccess::SetGameManager(nullptr);
        BuildRace(1);
        // Writes every table anew, which undoes the previous case's damage; spoiling therefore has
        // to come after it.
        WriteTables();
        c.spoil();
        EXPECT_EQ(FatalOf([&] { manager->LoadTrainStreams(); }), c.message);
    }
}

TEST_F(StreamTables, AFormationWithoutACompressorTableOpensNothing) {
    formation::Formation f = SoundFormation("H2300", 2);
    // WriteTables still writes "H2300_Brake.sst", as it goes by the formation's name, so a file on
    // disk does not help. The expected message carries no path because the formation names no
    // table.
    f.stream1Blocks.clear();
    BuildRace({f});
    WriteTables();
    EXPECT_EQ(FatalOf([&] { manager->LoadTrainStreams(); }), "ファイルが読み込めませんでした");
}

TEST_F(StreamTables, TheTableIsBuiltAndFilledOnce) {
    BuildRace(1);
    WriteTables();
    // BuildRace has already called CreateTrainStreams, so this is the second call.
    EXPECT_EQ(FatalOf([&] { manager->CreateTrainStreams(); }), "既に構築されています");
    manager->LoadTrainStreams();
    // A second load stops at the very first table of train 0, and the blocks from the first load
    // stay in place.
    EXPECT_EQ(FatalOf([&] { manager->LoadTrainStreams(); }), "既に実体があります : Vant/SE/TrainStream000.sst");
    EXPECT_EQ(manager->GetTrainStreamSlot(0, 0)->m_nBlockCount, 30);

    // An empty table is an empty list: every jump into it is refused.
    cTrainStream empty;
    empty.CreateBlocks();
    EXPECT_EQ(empty.m_nBlockCount, 0);
    // Refused although the count is 0, so a built but empty list still counts as built.
    EXPECT_EQ(FatalOf([&] { empty.CreateBlocks(); }), "既に実体があります");
    cTrainStream three;
    // The count is set first because CreateBlocks takes its size from it; new blocks start with -1
    // in all three fields.
    three.m_nBlockCount = 3;
    three.CreateBlocks();
    for (s32 i = 0; i < 3; ++i) {
        EXPECT_EQ(three.m_pBlock[i].m_nLoop, -1);
        EXPECT_EQ(three.m_pBlock[i].m_fStart, -1.0f);
        EXPECT_EQ(three.m_pBlock[i].m_fEnd, -1.0f);
    }
    // Release clears the count along with the pointer, so no stale length is left behind.
    three.Release();
    EXPECT_EQ(three.m_pBlock, nullptr);
    EXPECT_EQ(three.m_nBlockCount, 0);
}

TEST_F(StreamTables, NoTableNoLoad) {
    BuildRace(1);
    WriteTables();
    // The manager from BuildRace already has its stream table, so it is replaced by one set up by
    // hand without CreateTrainStreams.
    manager.reset();
    cGlobalAccess::SetGameManager(nullptr);
    manager = std::make_unique<cVant_Mgr>(app->GetGlobalAccess());
    cGlobalAccess::SetGameManager(manager.get());
    manager->Create();
    manager->SetTrainCount(1);
    // The block tables are on disk, so the stop comes from the stream table that was not created
    // and not from a file.
    EXPECT_EQ(FatalOf([&] { manager->LoadTrainStreams(); }), "パラメーターがNULLです");
}

}  // namespace
