// Race replay files: the packed layout, what the reader refuses (leaving its destination as it
// was and saying so in one line), an event list that grows instead of filling up, paths that do
// not fit, and a writer that never leaves a half-written file, even when it is killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

#include "FormatTestFiles.h"
#include "ReplayText.h"
#include "Core/SaveFile.h"
#include "vant/ReplayFile.h"

namespace {

// The masks go in as pushed, held, released, the order in which the file stores them.
cReplayEvent Event(f32 time, s8 train, u32 pushed, u32 held, u32 released) {
    return cReplayEvent{time, train, {pushed, held, released}};
}

// Two trains, formations 3 and 10, and three events.
struct Sample {
    s32 trains = 2;
    s32 formations[kReplayTrainMax] = {3, 10};
    cReplayEventList events;

    Sample() {
        events.Add(Event(0.5f, 0, 0x10, 0x10, 0));
        events.Add(Event(10.0f, 1, 0, 0x20, 0x10));
        // It shares its time with the event before, which is allowed: times may repeat but not go
        // back. Bit 30 in the released mask reaches the top byte of that field.
        events.Add(Event(10.0f, 0, 0x800, 0x810, 0x40000000u));
    }
    // 64 bytes: 1 for the train count, 2 * 4 for the formations, 4 for the event count and 3 * 17
    // for the events.
    std::vector<u8> Bytes() const { return EncodeReplay(trains, formations, events); }
};

// The ASSERT macros return from this helper alone, so a mismatch fails the test but the caller
// runs on.
void ExpectSameEvents(const cReplayEventList& a, const cReplayEventList& b) {
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (s32 k = 0; k < a.GetCount(); ++k) {
        const cReplayEvent& x = *a.GetAt(k);
        const cReplayEvent& y = *b.GetAt(k);
        // Times are compared by their bits, which also tells 0.0f from -0.0f and needs no
        // tolerance.
        const bool same = std::memcmp(&x.m_fTime, &y.m_fTime, sizeof(f32)) == 0 && x.m_nTrain == y.m_nTrain &&
                          x.m_Masks.m_nPushed == y.m_Masks.m_nPushed && x.m_Masks.m_nHeld == y.m_Masks.m_nHeld &&
                          x.m_Masks.m_nReleased == y.m_Masks.m_nReleased;
        ASSERT_TRUE(same) << "event " << k;
    }
}

// A destination that a refused read must leave exactly as it was.
cReplayFile Untouched() {
    cReplayFile file;
    // Five trains, formation 7 and a single event all differ from the sample, so a partly copied
    // result would show.
    file.m_nTrainCount = 5;
    for (s32 i = 0; i < kReplayTrainMax; ++i) file.m_nFormation[i] = 7;
    file.m_Events.Add(Event(1.0f, 4, 1, 2, 3));
    return file;
}

void ExpectUntouched(const cReplayFile& file) {
    EXPECT_EQ(file.m_nTrainCount, 5);
    for (s32 i = 0; i < kReplayTrainMax; ++i) EXPECT_EQ(file.m_nFormation[i], 7);
    ExpectSameEvents(file.m_Events, Untouched().m_Events);
}

class ReplayFileTest : public ::testing::Test {
protected:
    // The name belongs to story 0 and is 18 characters long, which the path length tests count on.
    std::string Path() const { return folder.File("Replay_VS_8200.dat"); }

    ScratchFolder folder;
};

TEST_F(ReplayFileTest, LayoutIsCountFormationsCountAndSeventeenByteEvents) {
    cReplayEventList one;
    // A different bit in each mask, so that swapped fields would change the bytes.
    one.Add(Event(10.0f, 0, 0x10, 0x20, 0x40));
    const s32 formations[] = {3};
    const std::vector<u8> expected = {
        0x01,                    // N
        0x03, 0x00, 0x00, 0x00,  // formation of train 0
        0x01, 0x00, 0x00, 0x00,  // M
        0x00, 0x00, 0x20, 0x41,  // 10.0f
        0x00,                    // train
        0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
    // 26 bytes: 1 + 4 + 4 and one event of 17, which is a 4-byte time, a 1-byte train and three
    // 4-byte masks with no padding between them. 10.0f is 0x41200000, stored low byte first.
    EXPECT_EQ(EncodeReplay(1, formations, one), expected);

    // A race in which no input changed: N, the formations and M = 0 (5 + 4N bytes).
    const Sample s;
    EXPECT_EQ(EncodeReplay(2, s.formations, cReplayEventList()).size(), 5u + 4u * 2u);
}

TEST_F(ReplayFileTest, WrittenReplayReadsBackWhole) {
    const Sample s;
    ASSERT_TRUE(WriteReplayFile(Path().c_str(), s.trains, s.formations, s.events));
    EXPECT_EQ(ReadBytes(Path()), s.Bytes());
    // The temporary file used for writing must be gone once the write has succeeded.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Replay_VS_8200.dat"});

    cReplayFile read;
    // The 2 is the number of trains in the race, which a full read compares with the file.
    ASSERT_EQ(ReadReplayFile(Path().c_str(), 2, &read), eReplayRead::kLoaded);
    EXPECT_EQ(read.m_nTrainCount, 2);
    EXPECT_EQ(read.m_nFormation[0], 3);
    EXPECT_EQ(read.m_nFormation[1], 10);
    ExpectSameEvents(read.m_Events, s.events);

    // A new recording replaces the old file.
    cReplayEventList none;
    ASSERT_TRUE(WriteReplayFile(Path().c_str(), s.trains, s.formations, none));
    // 1 + 8 + 4 bytes: nothing of the longer, 64-byte recording remains behind the new one.
    EXPECT_EQ(ReadBytes(Path()).size(), 13u);
}

TEST_F(ReplayFileTest, HeaderReadTakesOnlyTheTrainsAndFormations) {
    const Sample s;
    WriteBytes(Path(), s.Bytes());
    // Starts from a filled destination to show that a header read replaces the trains and
    // formations but leaves the event list alone.
    cReplayFile file = Untouched();
    ASSERT_EQ(ReadReplayHeader(Path().c_str(), &file), eReplayRead::kLoaded);
    EXPECT_EQ(file.m_nTrainCount, 2);
    EXPECT_EQ(file.m_nFormation[0], 3);
    EXPECT_EQ(file.m_nFormation[1], 10);
    ExpectSameEvents(file.m_Events, Untouched().m_Events);
}

TEST_F(ReplayFileTest, MissingFileIsSilentAndChangesNothing) {
    cReplayFile file = Untouched();
    // A file that is there but unusable earns a line on standard output; an absent one, or a null
    // path, prints nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadReplayFile(Path().c_str(), 2, &file), eReplayRead::kMissing);
    EXPECT_EQ(ReadReplayHeader(Path().c_str(), &file), eReplayRead::kMissing);
    EXPECT_EQ(ReadReplayFile(nullptr, 2, &file), eReplayRead::kMissing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ExpectUntouched(file);
}

TEST_F(ReplayFileTest, FileCutAtAnyByteIsRefusedWithOneLine) {
    const std::vector<u8> good = Sample().Bytes();
    // Every length from 0 to 63. The header read refuses cuts among the events as well, so it
    // checks the whole file even though it hands over just the first part.
    for (std::size_t size = 0; size < good.size(); ++size) {
        WriteBytes(Path(), {good.begin(), good.begin() + long(size)});
        for (bool header : {false, true}) {
            cReplayFile file = Untouched();
            // GoogleTest allows one capture of standard output at a time, so each one is ended
            // before the next round begins.
            testing::internal::CaptureStdout();
            const eReplayRead result = header ? ReadReplayHeader(Path().c_str(), &file) : ReadReplayFile(Path().c_str(), 2, &file);
            const std::string said = testing::internal::GetCapturedStdout();
            EXPECT_EQ(result, eReplayRead::kRefused) << "cut at " << size;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("Replay_VS_8200.dat"), std::string::npos) << said;
            ExpectUntouched(file);
        }
    }
}

TEST_F(ReplayFileTest, BadValuesAreRefusedWithTheirReason) {
    struct Case {
        std::string what;
        std::size_t offset;  // into the sample's bytes
        std::vector<u8> bytes;
        std::string reason;
    };
    // NaN needs a check of its own, since it compares false with every bound and would slip
    // through range tests.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Gives the float's bits low byte first, as the file stores them, whatever the byte order of
    // the machine.
    auto f32Bytes = [](float v) {
        u32 bits;
        std::memcpy(&bits, &v, 4);
        return std::vector<u8>{u8(bits), u8(bits >> 8), u8(bits >> 16), u8(bits >> 24)};
    };
    // The sample has two formations, so its events start at 13, 30 and 47, and the file ends at
    // 64. Within an event the train byte is at offset 4.
    const std::size_t event0 = 1 + 8 + 4;
    // Each case overwrites a few bytes of a good file and names the one reason expected, which
    // also fixes the order of the checks: minus infinity is "not finite" before it is "negative".
    // The huge count, 0x7FFFFFFF, times 17 does not fit in 32 bits, so the size comparison has to
    // withstand it. An hour is 216000 units, 60 to the second; 216000.5 is exact as a float and
    // just over.
    const Case cases[] = {
        {"no trains", 0, {0x00}, "the train count is not 1 to 6"},
        {"seven trains", 0, {0x07}, "the train count is not 1 to 6"},
        {"negative trains", 0, {0xFF}, "the train count is not 1 to 6"},
        {"formation -1", 1, {0xFF, 0xFF, 0xFF, 0xFF}, "a formation is not 0 to 10"},
        {"formation 11", 5, {0x0B}, "a formation is not 0 to 10"},
        {"negative event count", 9, {0xFF, 0xFF, 0xFF, 0xFF}, "the event count is negative"},
        {"more events than the file holds", 9, {0x04}, "the file ends before its last event"},
        {"huge event count", 9, {0xFF, 0xFF, 0xFF, 0x7F}, "the file ends before its last event"},
        {"train -1", event0 + 4, {0xFF}, "an event names a train outside the replay"},
        {"train 2 of 2", event0 + 4 + 17, {0x02}, "an event names a train outside the replay"},
        {"time NaN", event0, f32Bytes(nan), "an event time is not a finite number"},
        {"time infinite", event0 + 17, f32Bytes(-inf), "an event time is not a finite number"},
        {"time -5", event0, f32Bytes(-5.0f), "an event time is negative"},
        {"time 1e30", event0 + 17, f32Bytes(1e30f), "an event time is beyond an hour of race time"},
        {"time just past an hour", event0 + 34, f32Bytes(216000.5f), "an event time is beyond an hour of race time"},
        {"times out of order", event0 + 17, f32Bytes(0.25f), "an event time is earlier than the event before"},
        {"a byte after the last event", event0 + 3 * 17, {0x00}, "bytes follow the last event"},
        {"a whole event beyond the count", event0 + 3 * 17, std::vector<u8>(17, 0), "bytes follow the last event"},
    };
    const std::vector<u8> good = Sample().Bytes();
    for (const Case& c : cases) {
        std::vector<u8> bytes = good;
        // Grows the file only for the two cases that write at offset 64, to 65 and 81 bytes; the
        // others keep its length.
        bytes.resize(std::max(bytes.size(), c.offset + c.bytes.size()));
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.offset));
        // Both kinds of read must give the same reason, so a menu that reads just the header
        // cannot accept a file the race would refuse.
        for (bool header : {false, true}) {
            cReplayFile file = Untouched();
            const char* why = nullptr;
            EXPECT_FALSE(DecodeReplay(bytes.data(), bytes.size(), header, 2, &file, &why)) << c.what;
            // A std::string must not be built from a null pointer, which `why` still is if no
            // reason was set.
            EXPECT_EQ(std::string(why ? why : ""), c.reason) << c.what;
            ExpectUntouched(file);
        }
    }
}

TEST_F(ReplayFileTest, FullReadWantsTheRaceTrainCountHeaderReadDoesNot) {
    WriteBytes(Path(), Sample().Bytes());
    cReplayFile file = Untouched();
    testing::internal::CaptureStdout();
    // The file is sound but has two trains where the race has three. The header read takes no
    // expected count and so accepts it.
    EXPECT_EQ(ReadReplayFile(Path().c_str(), 3, &file), eReplayRead::kRefused);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("the train count is not the race's"), std::string::npos);
    ExpectUntouched(file);
    EXPECT_EQ(ReadReplayHeader(Path().c_str(), &file), eReplayRead::kLoaded);
    EXPECT_EQ(file.m_nTrainCount, 2);
}

TEST_F(ReplayFileTest, BytesAfterTheEventsAreRefusedWithOneLine) {
    std::vector<u8> bytes = Sample().Bytes();
    // Five bytes are less than one event. Unlike a CPU route file, a replay must end exactly where
    // its count says.
    bytes.insert(bytes.end(), 5, 0xEE);
    WriteBytes(Path(), bytes);
    for (bool header : {false, true}) {
        cReplayFile file = Untouched();
        testing::internal::CaptureStdout();
        const eReplayRead result = header ? ReadReplayHeader(Path().c_str(), &file) : ReadReplayFile(Path().c_str(), 2, &file);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, eReplayRead::kRefused);
        // The whole output is compared: the path, the reason and a single line end.
        EXPECT_EQ(said, "cReplay : " + Path() + " not read: bytes follow the last event\n");
        ExpectUntouched(file);
    }
}

TEST_F(ReplayFileTest, EventListGrowsPastWhatWasReserved) {
    cReplayEventList list;
    ASSERT_TRUE(list.Reserve(6 * 1024));
    const s32 reserved = list.GetCapacity();
    // Past three times the capacity, so growing once by a fixed small step would not do. A
    // capacity of 6144 gives 18433 events, enough for the look at index 12345 below.
    const s32 count = reserved * 3 + 1;
    for (s32 k = 0; k < count; ++k) {
        // Times rise by one and trains stay within 0 to 5, so the list also meets the rules for
        // writing it as a file of six trains.
        ASSERT_TRUE(list.Add(Event(f32(k), s8(k % 6), u32(k), 0, 0)));
    }
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_GT(list.GetCapacity(), reserved);
    EXPECT_EQ(list.GetAt(count - 1)->m_Masks.m_nPushed, u32(count - 1));
    EXPECT_EQ(list.GetAt(12345)->m_fTime, 12345.0f);
    // An index outside the list gives null, at either end, and does not stop the program.
    EXPECT_EQ(list.GetAt(count), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);

    // And a file with all of them reads back whole.
    const s32 formations[] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(WriteReplayFile(Path().c_str(), 6, formations, list));
    cReplayFile file;
    ASSERT_EQ(ReadReplayFile(Path().c_str(), 6, &file), eReplayRead::kLoaded);
    ExpectSameEvents(file.m_Events, list);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // A fresh event carries a train and a time that no replay file may hold, so an event not yet
    // filled in cannot pass for a real one.
    EXPECT_EQ(cReplayEvent::Fresh().m_nTrain, -1);
    EXPECT_EQ(cReplayEvent::Fresh().m_fTime, -1.0f);
}

TEST_F(ReplayFileTest, PathsNameTheStoryAndAreRefusedRatherThanCut) {
    const char* const names[] = {"VS_8200.dat", "VS_223.dat", "VS_UV.dat", "VS_K800.dat", "VS_7001.dat", "VS_86.dat", "VS_DEKI.dat"};
    char path[kReplayPathSize];
    // The story number is an index into the names, from 0 to kReplayStoryCount - 1; 7 and -1 just
    // outside are refused.
    for (s32 story = 0; story < kReplayStoryCount; ++story) {
        ASSERT_TRUE(BuildReplayPath(path, sizeof path, "/start/", story));
        EXPECT_EQ(std::string(path), std::string("/start/Replay_") + names[story]);
    }
    EXPECT_FALSE(BuildReplayPath(path, sizeof path, "/start/", 7));
    EXPECT_FALSE(BuildReplayPath(path, sizeof path, "/start/", -1));
    EXPECT_FALSE(BuildReplayPath(path, sizeof path, "", 0));  // no start folder
    // A refused path is emptied, so no cut-off name is left that could be opened by mistake.
    EXPECT_STREQ(path, "");

    // "Replay_VS_8200.dat" is 18 characters: a 241-character folder fits, a 242-character one not.
    const std::string fits = "/" + std::string(239, 'f') + "/";
    const std::string long_ = "/" + std::string(240, 'f') + "/";
    EXPECT_TRUE(BuildReplayPath(path, sizeof path, fits.c_str(), 0));
    // 241 + 18 = 259 characters, and the terminator fills the 260th place.
    EXPECT_EQ(std::strlen(path), 259u);
    EXPECT_FALSE(BuildReplayPath(path, sizeof path, long_.c_str(), 0));
    EXPECT_STREQ(path, "");
}

// The temporary name is never longer than the final one: a replay whose path just fits the
// 260-character limit (a start folder of about 240 characters) is written, and only it stays.
TEST_F(ReplayFileTest, APathThatJustFitsIsWrittenWithNothingBeside) {
    const Sample s;
    const std::string name = "Replay_VS_8200.dat";
    // The path is filled up to exactly 259: a scratch path of 30 characters needs 259 - 30 - 2 -
    // 18 = 209 letters. The 2 are the slashes around the folder; the scratch path already ends in
    // one, and the doubled slash counts as a character but names the same place.
    const std::string deep = folder.Path() + "/" + std::string(259 - folder.Path().size() - 2 - name.size(), 'd');
    std::filesystem::create_directory(deep);
    const std::string path = deep + "/" + name;
    ASSERT_EQ(path.size(), 259u);
    ASSERT_TRUE(WriteReplayFile(path.c_str(), s.trains, s.formations, s.events));
    EXPECT_EQ(ReadBytes(path), s.Bytes());
    EXPECT_EQ(FolderEntries(deep), std::vector<std::string>{name});
    char temp[260];
    ASSERT_TRUE(BuildTempPath(temp, sizeof temp, path.c_str()));
    // The first character of the file name is replaced, not added to, so the length and the folder
    // stay the same. Staying in the same folder is also what lets a rename put the finished file
    // in place.
    EXPECT_EQ(std::string(temp), deep + "/~eplay_VS_8200.dat");
    ASSERT_TRUE(BuildTempPath(temp, sizeof temp, "~x.dat"));
    EXPECT_STREQ(temp, "#x.dat") << "never the final name itself";
    // Without a file name there is no character to replace.
    EXPECT_FALSE(BuildTempPath(temp, sizeof temp, "folder/"));
}

TEST_F(ReplayFileTest, WriteThatCannotHappenKeepsTheOldFile) {
    const Sample s;
    // Three bytes that are no replay stand for the old file, so any write to it would be seen.
    WriteBytes(Path(), {1, 2, 3});

    // The temporary file cannot be created where a folder of its name stands.
    const std::string temp = folder.File("~eplay_VS_8200.dat");
    std::filesystem::create_directory(temp);
    EXPECT_FALSE(WriteReplayFile(Path().c_str(), s.trains, s.formations, s.events));
    EXPECT_EQ(ReadBytes(Path()), (std::vector<u8>{1, 2, 3}));
    std::filesystem::remove(temp);

    // A folder that is a file; a path that does not fit.
    WriteBytes(folder.File("plain"), {9});
    EXPECT_FALSE(WriteReplayFile((folder.File("plain") + "/Replay_VS_8200.dat").c_str(), s.trains, s.formations, s.events));
    // One character too many: 260 before the terminator.
    const std::string deep = folder.Path() + "/" + std::string(260 - folder.Path().size() - 1, 'd');
    EXPECT_FALSE(WriteReplayFile(deep.c_str(), s.trains, s.formations, s.events));

    // Values no reader would take are not written either.
    const s32 bad[] = {3, 11};
    EXPECT_FALSE(WriteReplayFile(Path().c_str(), 2, bad, s.events));
    EXPECT_EQ(ReadBytes(Path()), (std::vector<u8>{1, 2, 3}));
    // "plain" is the test's own file; no temporary is left by the failed writes. Capitals sort
    // before small letters.
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"Replay_VS_8200.dat", "plain"}));
}

// The child sets a file-size limit on itself below the size of the new file.
void LimitFileSize(rlim_t bytes) {
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

cReplayEventList ManyEvents(s32 count) {
    cReplayEventList list;
    // Times rise by half a unit up to 999.5 and trains alternate between 0 and 1, so the list is
    // valid for the sample's two trains. With 2000 events the file is 13 + 34000 = 34013 bytes.
    for (s32 k = 0; k < count; ++k) list.Add(Event(f32(k) * 0.5f, s8(k % 2), u32(k), u32(k), 0));
    return list;
}

TEST_F(ReplayFileTest, WriterKilledMidWriteLeavesTheOldFileByteIdentical) {
    // In this style the child is a new start of the test program that runs this test again up to
    // EXPECT_EXIT, so everything before that point happens in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Sample s;
    ASSERT_TRUE(WriteReplayFile(Path().c_str(), s.trains, s.formations, s.events));
    const std::vector<u8> before = ReadBytes(Path());
    const cReplayEventList many = ManyEvents(2000);  // 34 kB, past the child's limit

    // Writing past the limit raises SIGXFSZ, whose default action ends the process on the spot,
    // with no chance to tidy up. The default is restored first because an ignored signal stays
    // ignored in a newly started program.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            LimitFileSize(1000);
            WriteReplayFile(Path().c_str(), s.trains, s.formations, many);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(ReadBytes(Path()), before);

    // The next write goes through despite what the killed one left behind.
    ASSERT_TRUE(WriteReplayFile(Path().c_str(), s.trains, s.formations, many));
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Replay_VS_8200.dat"});
}

TEST_F(ReplayFileTest, WriteThatFailsMidWayIsReportedAndLeavesTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Sample s;
    ASSERT_TRUE(WriteReplayFile(Path().c_str(), s.trains, s.formations, s.events));
    const std::vector<u8> before = ReadBytes(Path());
    const cReplayEventList many = ManyEvents(2000);

    // The child does the checking itself and packs three results into its exit code: 0 means that
    // the write reported failure, the old file kept its bytes and no temporary was left. Here the
    // writer is still alive after the error and has to remove its own temporary file.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);  // the write then fails instead of stopping the program
            LimitFileSize(1000);
            const bool written = WriteReplayFile(Path().c_str(), s.trains, s.formations, many);
            const bool intact = ReadBytes(Path()) == before;
            const bool noTemporary = FolderEntries(folder.Path()) == std::vector<std::string>{"Replay_VS_8200.dat"};
            _exit(!written && intact && noTemporary ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(Path()), before);
}

// ---- the text form and the tool ----

TEST(ReplayText, TextAndFileFormsCarryTheSameReplay) {
    const Sample s;
    cReplayFile file;
    const std::vector<u8> bytes = s.Bytes();
    // An expected train count of 0 accepts whatever the file holds, and a null last argument is
    // allowed when the reason is not wanted.
    ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), false, 0, &file, nullptr));
    const std::string text = replaytext::ToText(file);
    EXPECT_NE(text.find("trains 2\nformations 3 10\n"), std::string::npos) << text;
    // Times are written as short as they can be and masks in hexadecimal, a zero included.
    EXPECT_NE(text.find("event 10 1 0x0 0x20 0x10\n"), std::string::npos) << text;

    const cReplayFile back = replaytext::FromText(text);
    // Comparing the encoded bytes covers the count, the formations and every field of the events
    // at once.
    EXPECT_EQ(EncodeReplay(back.m_nTrainCount, back.m_nFormation, back.m_Events), bytes);

    // Times keep every bit through the text.
    cReplayEventList odd;
    odd.Add(Event(1.0e-30f, 0, 0, 0, 0));
    odd.Add(Event(0.1f, 0, 0, 0, 0));
    // Three values that a text with few digits would change: a tiny one, one with no exact binary
    // form, and a quotient of about 55924.05. They rise and stay below 216000, as the decoder
    // demands.
    odd.Add(Event(16777217.0f / 300.0f, 0, 0, 0, 0));
    const s32 one[] = {0};
    const std::vector<u8> oddBytes = EncodeReplay(1, one, odd);
    cReplayFile oddFile;
    ASSERT_TRUE(DecodeReplay(oddBytes.data(), oddBytes.size(), false, 0, &oddFile, nullptr));
    const cReplayFile oddBack = replaytext::FromText(replaytext::ToText(oddFile));
    EXPECT_EQ(EncodeReplay(1, one, oddBack.m_Events), oddBytes);
}

TEST(ReplayText, TextTheGameCouldNotReadIsRefused) {
    // The rows without a note have a time that is not a number, a mask one past 32 bits, an event
    // with two masks instead of three, an event with no formations line before it, and an unknown
    // word.
    const char* const bad[] = {
        "formations 1\n",                          // no trains line
        "trains 7\nformations 0 0 0 0 0 0 0\n",   // too many trains
        "trains 2\nformations 1\n",               // one formation short
        "trains 1\nformations 11\n",              // formation out of range
        "trains 1\nformations 0\nevent 1 1 0 0 0\n",  // train outside the replay
        "trains 1\nformations 0\nevent nan 0 0 0 0\n",
        "trains 1\nformations 0\nevent 1 0 0x100000000 0 0\n",
        "trains 1\nformations 0\nevent 1 0 0 0\n",
        "trains 1\nevent 1 0 0 0 0\n",
        "trains 1\nformations 0\nwait 5\n",
    };
    for (const char* text : bad) {
        EXPECT_THROW(replaytext::FromText(text), replaytext::FormatError) << text;
    }
    // Comments may fill a line or follow values, blank lines are skipped, and masks may be decimal
    // or hexadecimal: 16 and 0x10 are the same mask.
    const cReplayFile ok = replaytext::FromText("# hand-written\ntrains 1\nformations 4 # E7001\n\nevent 2.5 0 16 0x10 0\n");
    EXPECT_EQ(ok.m_nFormation[0], 4);
    ASSERT_EQ(ok.m_Events.GetCount(), 1);
    EXPECT_EQ(ok.m_Events.GetAt(0)->m_Masks.m_nHeld, 0x10u);
}

TEST(ReplayTool, CommandTurnsTextIntoTheFileAndBack) {
    ScratchFolder folder;
    const std::string text = "trains 2\nformations 3 10\nevent 0.5 0 0x10 0x10 0x0\nevent 10 1 0x0 0x20 0x10\n";
    WriteBytes(folder.File("in.txt"), std::vector<u8>(text.begin(), text.end()));
    ASSERT_EQ(RunTool("vantreplay", {"todat", folder.File("in.txt"), folder.File("Replay_VS_86.dat")}), 0);
    // 47 bytes: the 13-byte header part for two trains and two events of 17.
    EXPECT_EQ(ReadBytes(folder.File("Replay_VS_86.dat")).size(), 1u + 8u + 4u + 2u * 17u);

    ASSERT_EQ(RunTool("vantreplay", {"totext", folder.File("Replay_VS_86.dat"), folder.File("out.txt")}), 0);
    const std::vector<u8> out = ReadBytes(folder.File("out.txt"));
    const cReplayFile back = replaytext::FromText(std::string(out.begin(), out.end()));
    // The round trip is judged by the file bytes, so the tool is free to lay out its text
    // differently from the input.
    EXPECT_EQ(EncodeReplay(back.m_nTrainCount, back.m_nFormation, back.m_Events),
              ReadBytes(folder.File("Replay_VS_86.dat")));

    // The first byte promises two trains, eight bytes of formations, but one byte follows. The
    // tool has to exit with 1 and give the reason on standard error.
    WriteBytes(folder.File("cut.dat"), {0x02, 0x03});
    std::string errors;
    EXPECT_EQ(RunTool("vantreplay", {"totext", folder.File("cut.dat"), "-"}, &errors), 1);
    EXPECT_NE(errors.find("ends inside its header"), std::string::npos) << errors;
}

}  // namespace
