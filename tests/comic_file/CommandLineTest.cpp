// vantcomic as a developer runs it: the example script and cut-in list written to files and
// shown again, and a refused script leaving no file behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ComicScript.h"
#include "CutInList.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(VANT_BIN_DIR) + "/vantcomic";
const std::string kExamples = std::string(VANT_SAMPLE_DATA_DIR) + "/comic/examples";

// Binary mode keeps the bytes as they are, since this reads .bin files as well as text. A file
// that does not open gives an empty string.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool with its output into a file; returns the exit code.
int RunTool(const std::string& args, const fs::path& output) {
    const int status = std::system((kTool + " " + args + " >" + output.string() + " 2>&1").c_str());
    // A tool that did not exit by itself, for instance one ended by a signal, gives -1, which
    // matches none of the codes 0, 1 and 2 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vant_comic_XXXXXX").string();
        // mkdtemp writes the real name over the six X characters in place, so the folder is taken
        // from the pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed clean-up cannot fail a test.
        std::error_code error;
        fs::remove_all(m_Dir, error);
    }

    fs::path m_Dir;
};

TEST_F(CommandLineTest, TheExamplesGoToFilesAndBack) {
    const fs::path bin = m_Dir / "Comic001.bin";
    ASSERT_EQ(RunTool("asm " + kExamples + "/example.txt " + bin.string(), m_Dir / "asm.txt"), 0) << ReadWholeFile(m_Dir / "asm.txt");
    const std::string bytes = ReadWholeFile(bin);
    // The tool's file must equal what the library makes of the same source in this process.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), comic::Assemble(ReadWholeFile(kExamples + "/example.txt")));
    ASSERT_EQ(RunTool("dis " + bin.string(), m_Dir / "dis.txt"), 0);
    EXPECT_EQ(ReadWholeFile(m_Dir / "dis.txt"), comic::Disassemble(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));

    ASSERT_EQ(RunTool("fvt " + kExamples + "/cutins.txt " + m_Dir.string(), m_Dir / "fvt.txt"), 0);
    ASSERT_TRUE(fs::exists(m_Dir / "001.fvt"));
    ASSERT_TRUE(fs::exists(m_Dir / "002.fvt"));
    ASSERT_EQ(RunTool("disfvt " + (m_Dir / "001.fvt").string() + " " + (m_Dir / "002.fvt").string(), m_Dir / "list.txt"), 0);
    comic::CutInList list = comic::ParseCutIns(ReadWholeFile(kExamples + "/cutins.txt"));
    // The .fvt files do not carry the readings, so they are cleared before the comparison.
    for (comic::CutIn& cutIn : list.cutIns) cutIn.reading.clear();
    EXPECT_EQ(ReadWholeFile(m_Dir / "list.txt"), comic::FormatCutIns(list));
}

TEST_F(CommandLineTest, ARefusedScriptWritesNothingAndSaysWhy) {
    const fs::path source = m_Dir / "bad.txt";
    // The temporary stream closes at the end of this statement, so the source is fully written
    // before the tool opens it.
    std::ofstream(source) << "CutIn id=-1\nEnd\n";
    const fs::path bin = m_Dir / "Comic002.bin";
    EXPECT_EQ(RunTool("asm " + source.string() + " " + bin.string(), m_Dir / "out.txt"), 1);
    EXPECT_FALSE(fs::exists(bin));
    EXPECT_NE(ReadWholeFile(m_Dir / "out.txt").find("a negative cut-in id"), std::string::npos);
    // Wrong usage has its own exit code, 2, apart from the 1 of a refused script.
    EXPECT_EQ(RunTool("help", m_Dir / "usage.txt"), 2);
}

}  // namespace
