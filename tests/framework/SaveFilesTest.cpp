// "System.dat" and "Pad.dat": the file layouts, the older System.dat form, files cut short,
// a folder that cannot be written, paths that do not fit, and a crash in the middle of a
// write, which must leave the previous file as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "FrameworkFakes.h"
#include "Platform/MessageBox.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

namespace {

// One message box as the hook received it. Both strings are copied, so a test can still read them
// after the call that showed the box has returned.
struct ShownBox {
    std::string caption;
    std::string text;
};
// Global because the hook is a plain function with nowhere else to put its results. The fixture's
// constructor empties it, so box counts in a test start from zero.
std::vector<ShownBox> g_boxes;

// Answers IDOK at once, so a save that reports a failure goes on without waiting for a user.
// Caption and text must not be null, since a std::string is built from both.
int RecordBox(HWND, const char* caption, const char* text, UINT) {
    g_boxes.push_back({caption, text});
    return IDOK;
}

// Writes the low byte first by shifting, whatever the byte order of the host: 0x401 becomes 01 04
// 00 00. The expected file contents therefore pin the byte order on disk.
std::vector<u8> Words(const std::vector<u32>& words) {
    std::vector<u8> bytes;
    for (u32 w : words) {
        for (int i = 0; i < 4; ++i) bytes.push_back(u8(w >> (8 * i)));
    }
    return bytes;
}

// The field is ten bytes, eight characters and two zeros, so the first word after it starts at
// offset 10 and not at a multiple of four.
std::vector<u8> Signature() {
    std::vector<u8> bytes = {'V', 'A', 'N', 'T', '_', 'S', 'Y', 'S', 0, 0};
    return bytes;
}

// The first argument is taken by value so it can be extended and returned while the caller's
// vector stays as it was. Nested calls build a file field by field.
std::vector<u8> Concat(std::vector<u8> a, const std::vector<u8>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Returns bare names, not paths. Directory iteration has no defined order, so the sort is what
// lets tests compare with a fixed list. A temporary file left behind would show up as an extra
// name.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a folder and an application that saves into it, with message boxes diverted to
// g_boxes. The folder is declared before the application, so it is destroyed after it and outlives
// its use as the start folder.
class SaveFilesTest : public ::testing::Test {
protected:
    SaveFilesTest() {
        app.SetStartFolder(folder.Path());
        g_boxes.clear();
        m_PreviousHook = Platform::SetMessageBoxHook(RecordBox);
    }
    // The hook is shared by the whole process, so the previous one is put back; otherwise later
    // tests would go on recording here.
    ~SaveFilesTest() override { Platform::SetMessageBoxHook(m_PreviousHook); }

    cVant_Mgr* Manager() { return app.GetGameManager(); }
    // This and Keys() reach the records through the manager, so a change a test makes to them
    // directly is what the manager's next save writes.
    cSystemData* Data() { return Manager()->GetSystemData(); }
    cKeyConfig* Keys() { return Manager()->GetKeyConfig(); }
    std::string SystemPath() const { return folder.File("System.dat"); }
    std::string PadPath() const { return folder.File("Pad.dat"); }

    TempFolder folder;
    TestApp app;

private:
    Platform::MessageBoxHook m_PreviousHook;
};

TEST_F(SaveFilesTest, MissingFilesAreWrittenWithTheDefaults) {
    Manager()->LoadSystem();
    Manager()->LoadKeyConfig();

    // The layout is 10 bytes of signature, four words for characters, stories, modes and courses,
    // and 32 zero bytes, 58 in total. The defaults open index 0 of each set except the modes.
    const std::vector<u8> system = Concat(Concat(Signature(), Words({1, 1, 0, 1})), std::vector<u8>(32, 0));
    EXPECT_EQ(ReadFileBytes(SystemPath()), system);

    // The pad file has no header: 2 pads of 16 words make 128 bytes, pad 0 first. Both pads
    // default to 0x10 plus the action number.
    std::vector<u32> codes;
    for (int pad = 0; pad < 2; ++pad) {
        for (u32 k = 0; k < 16; ++k) codes.push_back(0x10 + k);
    }
    std::vector<u8> pad;
    for (u32 code : codes) pad = Concat(pad, Words({code}));
    EXPECT_EQ(ReadFileBytes(PadPath()), pad);

    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"Pad.dat", "System.dat"}));
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(SaveFilesTest, SavedUnlocksAndPadMapComeBackInTheNextRun) {
    Manager()->LoadSystem();
    Manager()->LoadKeyConfig();
    // The first call opens the character and returns true; the second finds it open already and
    // returns false.
    EXPECT_TRUE(Manager()->OpenChar(10));
    EXPECT_FALSE(Manager()->OpenChar(10));
    Manager()->OpenStory(6);
    Manager()->OpenMode(3);
    Manager()->OpenCourse(2);
    Keys()->m_nCode[0][0] = 0x15;
    Keys()->m_nCode[1][15] = 0x03;
    Manager()->SaveSystem();  // over the files written at start-up
    Manager()->SaveKeyConfig();

    // A second manager plays the next run and loads both files itself.
    cVant_Mgr next(app.GetGlobalAccess());
    next.LoadSystem();
    next.LoadKeyConfig();
    // An index is a bit number, added to the default bit 0: characters 1 | 1 << 10 = 0x401,
    // stories 1 | 1 << 6 = 0x41, courses 1 | 1 << 2 = 5. Modes start at 0, so 1 << 3 = 8.
    EXPECT_EQ(next.GetSystemData()->m_nChars, 0x401u);
    EXPECT_EQ(next.GetSystemData()->m_nStories, 0x41u);
    EXPECT_EQ(next.GetSystemData()->m_nModes, 0x8u);
    EXPECT_EQ(next.GetSystemData()->m_nCourses, 0x5u);
    EXPECT_EQ(next.GetKeyConfig()->Get(0, 0), 0x15);
    EXPECT_EQ(next.GetKeyConfig()->Get(1, 15), 0x03);
    // Not changed before the save, so it comes back as its default, 0x10 + 14.
    EXPECT_EQ(next.GetKeyConfig()->Get(1, 14), 0x1E);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"Pad.dat", "System.dat"}));
}

TEST_F(SaveFilesTest, OlderShortAndDamagedSystemFilesKeepWhatTheyDoNotHoldWhole) {
    struct Row {
        std::string what;
        std::vector<u8> bytes;
        u32 chars, stories, modes, courses;
    };
    // The older form has neither signature nor courses word, so courses stay at their default 1. A
    // word that is not there in full counts as absent: with two of the four bytes of the stories,
    // they stay at 1 while the characters before them are taken.
    std::vector<Row> rows = {
        {"older form", Words({0x7FF, 0x7F, 0x7F}), 0x7FF, 0x7F, 0x7F, 1},
        {"ends after the stories", Concat(Signature(), Words({0x7, 0x3})), 0x7, 0x3, 0, 1},
        {"cut inside the stories", Concat(Concat(Signature(), Words({0x7})), {0x3, 0x0}), 0x7, 1, 0, 1},
        {"older form cut inside the first set", {0xFF, 0x07, 0x00}, 1, 1, 0, 1},
        {"older form cut inside the stories", {0xFF, 0x07, 0x00, 0x00, 0x7F, 0x00, 0x00}, 0x7FF, 1, 0, 1},
        {"empty", {}, 1, 1, 0, 1},
        {"new form in full", Concat(Concat(Signature(), Words({0x3, 0x2, 0x1, 0x6})), std::vector<u8>(32, 0)), 3, 2, 1, 6},
    };
    // A new-form file cut after 1 to 9 bytes of its signature field: never the older form's sets
    // (from 4 bytes on, "VANT" read as a character set would unlock characters).
    const std::vector<u8> full = Concat(Concat(Signature(), Words({0x7FF, 0x7F, 0x7F, 0x7})), std::vector<u8>(32, 0));
    for (std::size_t cut = 1; cut <= 9; ++cut) {
        rows.push_back({"cut after " + std::to_string(cut) + " bytes of the signature",
                        std::vector<u8>(full.begin(), full.begin() + std::ptrdiff_t(cut)), 1, 1, 0, 1});
    }
    for (const auto& row : rows) {
        // The file has to be in place before the load, because a load that finds none writes the
        // defaults.
        WriteFileBytes(SystemPath(), row.bytes);
        Data()->OpenChar(9);  // whatever the record held before is dropped by the read
        Manager()->LoadSystem();
        EXPECT_EQ(Data()->m_nChars, row.chars) << row.what;
        EXPECT_EQ(Data()->m_nStories, row.stories) << row.what;
        EXPECT_EQ(Data()->m_nModes, row.modes) << row.what;
        EXPECT_EQ(Data()->m_nCourses, row.courses) << row.what;
        EXPECT_EQ(ReadFileBytes(SystemPath()), row.bytes) << row.what << ": a file that exists is not rewritten";
    }
}

TEST_F(SaveFilesTest, ShortPadFileLeavesTheEntriesItDoesNotHoldWhole) {
    // A marker that differs from the defaults of the entries checked below. Entry 5 must stay
    // 0x1F; 0x15 would mean that the load had reset it first.
    for (int pad = 0; pad < 2; ++pad) {
        for (int k = 0; k < 16; ++k) Keys()->m_nCode[pad][k] = 0x1F;
    }
    // Five whole words fill bytes 0 to 19, and entry 5 gets only bytes 20 and 21 of the four it
    // needs.
    std::vector<u8> bytes = Words({0x11, 0x12, 0x13, 0x14, 0x15});
    bytes.push_back(0x16);  // half an entry
    bytes.push_back(0x00);
    WriteFileBytes(PadPath(), bytes);

    Manager()->LoadKeyConfig();
    const s32 expected[] = {0x11, 0x12, 0x13, 0x14, 0x15, 0x1F, 0x1F};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(Keys()->Get(0, k), expected[k]) << "entry " << k;
    }
    EXPECT_EQ(Keys()->Get(1, 0), 0x1F);
}

TEST_F(SaveFilesTest, UnwritableFolderIsReportedAndTheGameGoesOnWithTheValuesInMemory) {
    WriteFileBytes(folder.File("plain"), {1, 2, 3});
    app.SetStartFolder(folder.File("plain") + "/");  // a file, not a folder: nothing can be created in it

    Manager()->LoadSystem();
    Manager()->LoadKeyConfig();
    // Each load finds no file, tries to write the defaults and reports the failure in one box. The
    // assertion ends the test here if a box is missing, before the lines below index the vector.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].caption, "err");
    EXPECT_NE(g_boxes[0].text.find("System.dat"), std::string::npos);
    EXPECT_EQ(g_boxes[0].text.substr(g_boxes[0].text.size() - 2), "\r\n");
    EXPECT_NE(g_boxes[1].text.find("Pad.dat"), std::string::npos);

    // A failed save does not undo the unlock: the third box appears, and character 4 stays open in
    // memory.
    Manager()->OpenChar(4);
    Manager()->SaveSystem();
    EXPECT_EQ(g_boxes.size(), 3u);
    EXPECT_TRUE(Manager()->IsCharOpen(4));
    EXPECT_EQ(Keys()->Get(0, 0), 0x10);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"plain"});
}

TEST_F(SaveFilesTest, PathsThatDoNotFitAreRefusedNotCut) {
    // A real folder whose path fits, but not with "System.dat" after it.
    const std::string deep = folder.Path() + std::string(259 - folder.Path().size() - 8, 'd') + "/";
    // The folder's own length cancels out, so deep is 259 - 8 + 1 = 252 characters. "System.dat"
    // makes 262, too many for 260; "Pad.dat" makes 259, which leaves room for the terminating
    // zero.
    ASSERT_LT(deep.size(), 260u);
    ASSERT_GE(deep.size() + std::string("System.dat").size(), 260u);
    std::filesystem::create_directory(deep);
    app.SetStartFolder(deep);

    Manager()->SaveSystem();
    EXPECT_EQ(g_boxes.size(), 1u);
    // A path cut to fit would have created a file under a shortened name, and the folder would not
    // be empty.
    EXPECT_TRUE(std::filesystem::is_empty(deep));
    // "Pad.dat" fits, and so does its temporary name, which is never longer.
    Manager()->SaveKeyConfig();
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(FolderEntries(deep), std::vector<std::string>{"Pad.dat"});

    // An empty start folder must be refused as well, since the bare file name would otherwise be
    // written to the current directory.
    app.SetStartFolder("");  // the start folder could not be read
    Manager()->SaveSystem();
    EXPECT_EQ(g_boxes.size(), 2u);
}

TEST_F(SaveFilesTest, PadNumbersThatAreNoButtonTakeTheirDefaultSaidOnce) {
    // The rows sit on both sides of the accepted ranges: 0x03 is kept and 0x04 replaced, 0x0F
    // replaced and 0x10 kept, 0x1F kept and 0x20 replaced. The last two have the top bit set and
    // are negative when read as signed.
    struct Row {
        u32 stored;
        s32 expected;  // for action 0 of pad 0, whose default is 0x10
    } rows[] = {{0x10, 0x10}, {0x1F, 0x1F}, {0x00, 0x00}, {0x03, 0x03}, {0x04, 0x10}, {0x0F, 0x10},
                {0x20, 0x10}, {0xFFFFFFFFu, 0x10}, {0x80000000u, 0x10}};
    for (const Row& row : rows) {
        std::vector<u32> words;
        // 7 and 16 share no factor, so each pad gets sixteen different codes. Action 1 gets 0x17
        // where its default is 0x11, which shows whether a bad entry makes the load reset its
        // neighbours.
        for (u32 i = 0; i < 32; ++i) words.push_back(0x10 + (i * 7) % 16);  // a valid map, not the default
        words[0] = row.stored;
        words[16 + 5] = 0xDEADBEEF;  // pad 1's action 5: no button either
        WriteFileBytes(PadPath(), Words(words));

        testing::internal::CaptureStderr();
        Manager()->LoadKeyConfig();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Keys()->Get(0, 0), row.expected) << std::hex << row.stored;
        EXPECT_EQ(Keys()->Get(1, 5), 0x15);
        for (s32 k = 1; k < 16; ++k) EXPECT_EQ(Keys()->Get(0, k), 0x10 + (k * 7) % 16) << k;
        // One line per load, not per entry: a row with a bad first word has two bad entries and
        // still prints a single line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("Pad.dat"), std::string::npos) << said;
        EXPECT_EQ(ReadFileBytes(PadPath()), Words(words)) << "the file is left as it is";
    }
}

TEST_F(SaveFilesTest, StartFolderIsTheCurrentDirectoryWithASeparatorOrNothing) {
    // The current directory belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that follow.
    const std::filesystem::path before = std::filesystem::current_path();
    {
        // A bare application is used because the fixture's one had its start folder set by hand;
        // this one finds its own when it is constructed.
        CApplication plain;
        EXPECT_EQ(std::string(plain.GetStartFolder()), before.string() + "/");
    }

    // A directory too deep for the folder buffer leaves no start folder at all.
    std::filesystem::path deep = folder.Path();
    while (deep.string().size() < 300) deep /= std::string(60, 'n');
    // Names of 60 characters stay within the usual limit for one name while the whole path grows
    // to at least 300.
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    {
        CApplication plain;
        EXPECT_STREQ(plain.GetStartFolder(), "");
    }
    std::filesystem::current_path(before);
}

// The crash tests run in a child process that a file-size limit stops in the middle of the
// write: the bytes of the new file exceed the limit the child sets on itself.
void LimitFileSize(rlim_t bytes) {
    // Both the soft and the hard limit are lowered, and an unprivileged process cannot raise a
    // hard limit again. Call this only in a child that is about to end.
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(SaveFilesTest, CrashDuringAWriteLeavesThePreviousFileIntact) {
    // In this style the child starts the test program anew and runs this test from its beginning
    // up to the exit check, so the steps before that check run there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Manager()->LoadSystem();
    Manager()->OpenChar(5);
    Manager()->SaveSystem();
    const std::vector<u8> before = ReadFileBytes(SystemPath());
    ASSERT_EQ(before.size(), 58u);

    // The default action of SIGXFSZ ends the process, and the signal must be set up before the
    // save. The new file needs 58 bytes and the limit is 20, so the child dies inside SaveSystem.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            Manager()->OpenChar(6);
            LimitFileSize(20);
            Manager()->SaveSystem();
        },
        ::testing::KilledBySignal(SIGXFSZ), "");

    EXPECT_EQ(ReadFileBytes(SystemPath()), before);
    cVant_Mgr next(app.GetGlobalAccess());
    next.LoadSystem();
    EXPECT_TRUE(next.IsCharOpen(5));
    // Character 6 was opened only in the child's memory, and its save did not complete.
    EXPECT_FALSE(next.IsCharOpen(6));

    // The next save goes through despite what the crash left behind.
    Manager()->SaveSystem();
    next.LoadSystem();
    EXPECT_TRUE(next.IsCharOpen(5));
    // A single name in the folder means that the save left no temporary file beside the finished
    // one.
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"System.dat"});
}

TEST_F(SaveFilesTest, WriteThatFailsIsReportedAndLeavesThePreviousFileIntact) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Manager()->LoadKeyConfig();
    const std::vector<u8> before = ReadFileBytes(PadPath());

    // The boxes and the changed key exist only in the child, so the checks run there and the exit
    // code carries the result: 0 when the failure was reported, the old file is unchanged and no
    // temporary remains. The file needs 128 bytes and the limit is 64. _exit leaves without
    // running destructors.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);  // the write then fails instead of stopping the program
            Keys()->m_nCode[0][0] = 0x1F;
            LimitFileSize(64);
            Manager()->SaveKeyConfig();
            const bool reported = g_boxes.size() == 1 && g_boxes[0].caption == "err";
            const bool intact = ReadFileBytes(PadPath()) == before;
            const bool noTemporary = FolderEntries(folder.Path()) == std::vector<std::string>{"Pad.dat"};
            _exit(reported && intact && noTemporary ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFileBytes(PadPath()), before);
}

TEST_F(SaveFilesTest, UnlockIndicesAndStorySixGuests) {
    // In story 6 the manager reports character 7 as closed although the record has it open. The
    // record itself knows nothing of the story, so the two answers differ until the story number
    // changes.
    Manager()->SetStoryNo(6);
    Data()->OpenChar(7);
    EXPECT_FALSE(Manager()->IsCharOpen(7));
    EXPECT_TRUE(Data()->IsCharOpen(7));
    Manager()->SetStoryNo(5);
    EXPECT_TRUE(Manager()->IsCharOpen(7));

    // Turns a fatal error into an exception while it is in scope, so it must exist before the
    // first bad index. Most indices here are one past the end: characters run to 10, stories to 6,
    // courses to 2, pads to 1 and actions to 15.
    ScopedFatalThrow fatal;
    EXPECT_THROW(Manager()->IsCharOpen(11), FatalError);
    EXPECT_THROW(Manager()->OpenStory(7), FatalError);
    EXPECT_THROW(Manager()->IsCourseOpen(3), FatalError);
    EXPECT_THROW(Manager()->IsModeOpen(-1), FatalError);
    EXPECT_THROW(Keys()->Get(2, 0), FatalError);
    EXPECT_THROW(Keys()->Get(0, 16), FatalError);
}

}  // namespace
