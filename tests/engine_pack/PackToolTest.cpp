// The vantpack program: build, list and extract, where the password comes from, unsafe names,
// and the password never showing in its output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "DefaultPassword.h"
#include "PackTestUtil.h"

namespace {

using namespace PackTest;
using VantPack::DefaultPassword;

// Runs the built vantpack program through a shell and judges it by its exit code, its printed text
// and the files it leaves. The fixture lays out a small source tree and a password file in a
// temporary folder; each test names or makes a pack there and runs commands on it through Run,
// which also searches the output for two passwords. Some tests mount the pack in-process to
// compare or to find an entry. The password variable belongs to the whole process, so the fixture
// clears it before and after each test.
struct Result {
    int code;
    std::string output;  // standard output and error together
};

// The code stays -1 if the pipe cannot open or the program dies by a signal, so neither can pass
// for the 0, 1 or 2 that the tests expect.
Result RunTool(const std::string& args) {
    const std::string command = std::string(VANT_BIN_DIR) + "/vantpack " + args + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    Result result{-1, {}};
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps the shell from splitting or expanding the path, which must itself hold no single quote.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("VANT_PACK_PASSWORD");
        m_Source = m_Temp.Path() / "source";
        WriteFile(m_Source / "Vant" / "a.bin", TextBytes("0123456789"));
        WriteFile(m_Source / "Vant" / "Img" / "b.tga", CompressibleBytes(300000, 31));
        // Three full chunks and five bytes more, 196613 in all, so the entry ends in a short
        // chunk.
        WriteFile(m_Source / "Vant" / "big.bin", RandomBytes(3 * kChunkSize + 5, 32));
        WriteFile(m_Source / "empty.dat", {});
        WriteFile(m_Source / u8"日本" / u8"表.txt", TextBytes("jp"));
        m_PasswordFile = m_Temp.Path() / "password.txt";
        // The newline is not part of the password: the tool has to drop it before the file can
        // open a pack made with kSecret.
        WriteFile(m_PasswordFile, TextBytes(std::string(kSecret) + "\n"));
    }
    void TearDown() override { ::unsetenv("VANT_PACK_PASSWORD"); }

    // Every run's output is checked for the password.
    Result Run(const std::string& args) {
        Result result = RunTool(args);
        EXPECT_EQ(result.output.find(kSecret), std::string::npos) << "password shown by: " << args;
        EXPECT_EQ(result.output.find(DefaultPassword()), std::string::npos) << "password shown by: " << args;
        return result;
    }

    static constexpr char kSecret[] = "Tr4ckSwitch";
    TempFolder m_Temp;
    fs::path m_Source;
    fs::path m_PasswordFile;
};

TEST_F(PackToolTest, BuildListExtractRoundTrip) {
    const fs::path pack = m_Temp.Path() / "Vant_Data";
    ::setenv("VANT_PACK_PASSWORD", kSecret, 1);
    // The password comes from the environment here and from the file below, so the round trip also
    // shows that both sources give the same one.
    ASSERT_EQ(Run("build " + Quote(m_Source) + " " + Quote(pack) + " --compress").code, 0);
    ::unsetenv("VANT_PACK_PASSWORD");

    const Result list = Run("list " + Quote(pack) + " --password-file " + Quote(m_PasswordFile));
    ASSERT_EQ(list.code, 0) << list.output;
    // Names are listed in byte order: 'I' sorts before 'a', and the UTF-8 name comes last. Even
    // under --compress the random, tiny and empty files stay plain, and the stored size leaves out
    // the tag that follows each chunk.
    EXPECT_EQ(list.output,
              "Vant/Img/b.tga\t300000\t" + std::to_string(Mount(ReadFile(pack), kSecret)->Find("Vant/Img/b.tga")->storedSize) +
                  "\tzstd\n"
                  "Vant/a.bin\t10\t10\tplain\n"
                  "Vant/big.bin\t196613\t196613\tplain\n"
                  "empty.dat\t0\t0\tplain\n" +
                  std::string(reinterpret_cast<const char*>(u8"日本/表.txt")) + "\t2\t2\tplain\n");

    const fs::path out = m_Temp.Path() / "out";
    ASSERT_EQ(Run("extract " + Quote(pack) + " " + Quote(out) + " --password-file " + Quote(m_PasswordFile)).code, 0);
    size_t files = 0;
    for (const auto& item : fs::recursive_directory_iterator(m_Source)) {
        if (item.is_regular_file()) {
            ++files;
            EXPECT_EQ(ReadFile(out / item.path().lexically_relative(m_Source)), ReadFile(item.path())) << item.path();
        }
    }
    // Without this count, an empty source tree would let the loop pass with nothing compared.
    EXPECT_EQ(files, 5u);
}

TEST_F(PackToolTest, WithoutAPasswordTheBuiltInOneIsUsed) {
    const fs::path pack = m_Temp.Path() / "Vant_Rpg";
    ASSERT_EQ(Run("build " + Quote(m_Source) + " " + Quote(pack)).code, 0);
    const auto archive = Mount(ReadFile(pack), DefaultPassword());
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(ReadEntry(archive, "Vant/a.bin", 100), TextBytes("0123456789"));
    EXPECT_EQ(Mount(ReadFile(pack), kSecret), nullptr);
}

TEST_F(PackToolTest, WrongPasswordFailsWithoutShowingIt) {
    const fs::path pack = m_Temp.Path() / "Vant_Data";
    ASSERT_EQ(Run("build " + Quote(m_Source) + " " + Quote(pack) + " --password-file " + Quote(m_PasswordFile)).code, 0);
    const Result list = Run("list " + Quote(pack));
    EXPECT_EQ(list.code, 1);
    EXPECT_NE(list.output.find("wrong password or damaged pack index"), std::string::npos) << list.output;
    ::setenv("VANT_PACK_PASSWORD", "Wr0ngPassword", 1);
    const Result extract = Run("extract " + Quote(pack) + " " + Quote(m_Temp.Path() / "out"));
    EXPECT_EQ(extract.code, 1);
    // Run looks only for kSecret and the built-in password, so this third one needs its own check.
    EXPECT_EQ(extract.output.find("Wr0ngPassword"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_Temp.Path() / "out"));
}

TEST_F(PackToolTest, PasswordOnTheCommandLineIsRefusedAndNotEchoed) {
    const fs::path pack = m_Temp.Path() / "Vant_Data";
    // Code 2 marks a refused command line, as against 1 for a failed run. The last case holds no
    // password: it lacks the pack's path.
    for (const std::string& args : {"build " + Quote(m_Source) + " " + Quote(pack) + " --password=" + kSecret,
                                    "list " + Quote(pack) + " --password " + kSecret,
                                    std::string("list")}) {
        const Result result = Run(args);
        EXPECT_EQ(result.code, 2) << args;
    }
    EXPECT_FALSE(fs::exists(pack));
}

TEST_F(PackToolTest, ExtractRefusesNamesThatLeaveTheOutputFolder) {
    // From deep/out, the first and third names both resolve to deep/evil.txt: the third enters
    // Vant, then climbs twice. The extra "deep" level keeps such an escape inside the temporary
    // folder.
    for (const char* unsafe : {"../evil.txt", "/tmp/evil.txt", "Vant/../../evil.txt"}) {
        const fs::path pack = m_Temp.Path() / "bad.pak";
        WriteFile(pack, Build({{"Vant/ok.txt", TextBytes("ok")}, {unsafe, TextBytes("evil")}}, false, kSecret));
        const fs::path out = m_Temp.Path() / "deep" / "out";
        const Result result = Run("extract " + Quote(pack) + " " + Quote(out) + " --password-file " + Quote(m_PasswordFile));
        EXPECT_EQ(result.code, 1) << unsafe;
        EXPECT_NE(result.output.find("refusing"), std::string::npos) << result.output;
        // Not even the harmless Vant/ok.txt may be written: one bad name stops the extraction
        // before the output folder is made.
        EXPECT_FALSE(fs::exists(out)) << unsafe;
        EXPECT_FALSE(fs::exists(m_Temp.Path() / "deep" / "evil.txt"));
        EXPECT_FALSE(fs::exists(m_Temp.Path() / "evil.txt"));
    }
}

TEST_F(PackToolTest, ExtractOfADamagedEntryFailsAndLeavesNoFile) {
    const fs::path pack = m_Temp.Path() / "Vant_Data";
    ASSERT_EQ(Run("build " + Quote(m_Source) + " " + Quote(pack) + " --password-file " + Quote(m_PasswordFile)).code, 0);
    std::vector<u8> bytes = ReadFile(pack);
    const PackEntry entry = *Mount(bytes, kSecret)->Find("Vant/big.bin");
    // Skips two chunks with their tags and flips a bit in byte 5 of the third. The index stays
    // intact, so the pack still opens and only this entry fails, after two good chunks that must
    // not remain as a partial file.
    bytes[size_t(entry.offset + 2 * (kChunkSize + kTagSize) + 5)] ^= 1;
    WriteFile(pack, bytes);
    const fs::path out = m_Temp.Path() / "out";
    const Result result = Run("extract " + Quote(pack) + " " + Quote(out) + " --password-file " + Quote(m_PasswordFile));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.output.find("cannot extract Vant/big.bin"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(out / "Vant" / "big.bin"));
}

}  // namespace
