// The file access over plain folders: current folder per thread, short reads, separators.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "file/FileAccess.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine;

// Checks file lookup and reading against real files in a temporary folder. SetUp writes a small
// tree and mounts its data folder, the tests set a current folder and open names relative to it,
// and TearDown releases the access and deletes the tree. The current folder belongs to the calling
// thread, so a test must set it on the thread that opens the file.
class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        m_Root = fs::temp_directory_path() / ("vant_files_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Root / "Vant_Data" / "Vant" / "Img");
        Write("Vant_Data/Vant/a.bin", "0123456789");
        Write("Vant_Data/Vant/Img/b.tga", "img");
        Write("Vant_Data/top.txt", "top");
        // Lies beside the mounted folder, not in it, so a name that climbs out with ".." would
        // find a real file.
        Write("secret.txt", "outside");
        m_pAccess = new FileAccess(m_Root.string());
        ASSERT_TRUE(m_pAccess->MountPack(0, "Vant_Data", "pw"));
    }
    void TearDown() override {
        m_pAccess->Release();
        fs::remove_all(m_Root);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(m_Root / rel, std::ios::binary) << text;
    }
    std::string ReadAll(const char* name) {
        IFileReader* r = m_pAccess->OpenFile(name);
        if (!r) {
            return "<missing>";
        }
        std::string out(r->GetSize(), '\0');
        // Cut to the bytes actually read, so a short read shows up as a mismatch.
        out.resize(r->Read(out.data(), u32(out.size())));
        r->Release();
        return out;
    }

    fs::path m_Root;
    FileAccess* m_pAccess = nullptr;
};

TEST_F(FileAccessTest, OpensRelativeToTheCurrentFolder) {
    m_pAccess->SetCurrentFolder("");
    EXPECT_EQ(ReadAll("top.txt"), "top");
    m_pAccess->SetCurrentFolder("Vant");
    EXPECT_EQ(ReadAll("a.bin"), "0123456789");
    EXPECT_EQ(ReadAll("Img/b.tga"), "img");
    EXPECT_EQ(ReadAll("Img\\b.tga"), "img");
    m_pAccess->SetCurrentFolder("Vant/Img/");
    EXPECT_EQ(ReadAll("b.tga"), "img");
    EXPECT_EQ(ReadAll("missing.tga"), "<missing>");
}

TEST_F(FileAccessTest, ReadGivesFewerBytesAtTheEndAndNeverMore) {
    m_pAccess->SetCurrentFolder("Vant");
    IFileReader* r = m_pAccess->OpenFile("a.bin");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSize(), 10u);
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(r->Read(buf, 4), 4u);
    // Four of the ten bytes are gone, so a request for 16 gives six; the '#' at index 6 shows that
    // nothing was written past them.
    EXPECT_EQ(r->Read(buf, 16), 6u);
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(buf[6], '#');
    EXPECT_EQ(r->Read(buf, 16), 0u);
    r->Release();
}

TEST_F(FileAccessTest, NamesCannotLeaveTheMountedFolder) {
    m_pAccess->SetCurrentFolder("");
    EXPECT_EQ(ReadAll("../secret.txt"), "<missing>");
    // Resolved as a plain path this is the mounted folder itself, from which "../secret.txt" would
    // reach the outside file.
    m_pAccess->SetCurrentFolder("Vant/..");
    EXPECT_EQ(ReadAll("../secret.txt"), "<missing>");
}

TEST_F(FileAccessTest, EachThreadKeepsItsOwnCurrentFolder) {
    m_pAccess->SetCurrentFolder("Vant");
    std::string seenByLoader;
    std::thread loader([&] {
        m_pAccess->SetCurrentFolder("Vant/Img");
        seenByLoader = ReadAll("b.tga");
    });
    loader.join();
    EXPECT_EQ(seenByLoader, "img");
    // a.bin exists only in Vant, so it would be missing here if the loader's folder had carried
    // over to this thread.
    EXPECT_EQ(ReadAll("a.bin"), "0123456789");
}

TEST_F(FileAccessTest, MissingPackFailsToMount) {
    EXPECT_FALSE(m_pAccess->MountPack(0, "Vant_Rpg", "pw"));
    // An empty name joined to the root is the root itself, which exists, yet it must be refused.
    EXPECT_FALSE(m_pAccess->MountPack(0, "", "pw"));
}

TEST(JoinGamePath, KeepsTheSecondByteOfDoubleByteCharactersThatLookLikeBackslashes) {
    // "表" is 0x95 0x5C in cp932: its second byte must not become a separator.
    const std::string hyou = "\x95\x5C";
    // Only the backslash after Vant turns into a slash. A folder name ending in byte 0x5C still
    // gets a separator after it.
    EXPECT_EQ(JoinGamePath("Vant\\" + hyou, hyou + ".bin"), "Vant/" + hyou + "/" + hyou + ".bin");
    EXPECT_EQ(JoinGamePath("", "a.bin"), "a.bin");
    EXPECT_EQ(JoinGamePath("Font/", "/Font.sff"), "Font/Font.sff");
}

}  // namespace
