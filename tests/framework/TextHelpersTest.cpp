// The text utilities of cGlobalAccess: thousands commas, cp932 byte counting, line clean-up,
// replacement and inverted text files, each kept inside its buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "GlobalAccess.h"
#include "support/FatalCatcher.h"

namespace {

// Checks the static text functions of cGlobalAccess, which write into buffers the caller owns and
// take the buffer's size or a byte count beside them. Most tests walk a table of inputs and
// expected results; the inverted-text test instead sends one string through a temporary file and
// back, then through an in-memory reader. Where a refusal is expected, a ScopedFatalThrow is
// created first so that the fatal error arrives as a FatalError exception. The Japanese literals
// must be cp932 at run time, because the expected byte counts depend on two bytes per character.
std::string Thousands(s32 value) {
    char out[cGlobalAccess::kThousandsSize];
    return cGlobalAccess::FormatThousands(out, sizeof out, value);
}

}  // namespace

TEST(FormatThousands, CommasEveryThreeDigitsAndTheSignInFront) {
    // INT_MIN is in the table because its magnitude, 2147483648, does not fit in an s32, so a
    // formatter that simply negates the value would overflow on it.
    const struct {
        s32 value;
        const char* text;
    } rows[] = {
        {0, "0"},           {7, "7"},           {999, "999"},         {1000, "1,000"},
        {-1000, "-1,000"},  {-5, "-5"},         {100000, "100,000"},  {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"}, {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Thousands(row.value), row.text) << row.value;
    }
}

TEST(FormatThousands, BufferTooSmallForTheTextIsRefused) {
    ScopedFatalThrow fatal;
    // "-1,000" is six characters and the terminator makes seven, so this is the smallest buffer
    // that must be accepted.
    char exact[7];
    EXPECT_STREQ(cGlobalAccess::FormatThousands(exact, sizeof exact, -1000), "-1,000");
    // The call is told 5 bytes while the array has 8, and the 'x' filling shows whether anything
    // was written before the refusal.
    char guard[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_THROW(cGlobalAccess::FormatThousands(guard, 5, -1000), FatalError);
    EXPECT_EQ(guard[0], 'x');
}

TEST(CountTextBytes, DoubleByteCharactersCountOnceAndTheLimitStopsTheWalk) {
    const std::string kana = "あいう";  // three double-byte characters in cp932
    // In UTF-8 the same literal would be nine bytes, and the expected counts below would no longer
    // apply.
    ASSERT_EQ(kana.size(), 6u);
    const std::string mixed = kana + "ab";
    const std::string longText(300, 'x');
    // A limit of 0 means no limit apart from the 256 cap. The walk checks the limit between
    // characters and never splits one: with limit 3 it takes two bytes, then two more, and stops
    // at 4. A lead byte followed by the terminator counts as a single, since it has no second
    // byte.
    const struct {
        const char* what;
        std::string text;
        s32 limit;
        s32 bytes;
        s32 doubles;
    } rows[] = {
        {"three double, two single", mixed, 0, 8, 3},
        {"limit inside the second character", mixed, 3, 4, 2},
        {"limit on a boundary", mixed, 2, 2, 1},
        {"limit beyond the text", mixed, 100, 8, 3},
        {"half-width katakana is single", "\xB1\xB2", 0, 2, 0},
        {"lead byte before the terminator", "a\x82", 0, 2, 0},
        {"at most 256 characters", longText, 0, 256, 0},
        {"empty", "", 0, 0, 0},
    };
    for (const auto& row : rows) {
        // Starting from -1 makes the rows that expect 0 prove that the count is really written.
        s32 doubles = -1;
        EXPECT_EQ(cGlobalAccess::CountTextBytes(row.text.c_str(), &doubles, row.limit), row.bytes) << row.what;
        EXPECT_EQ(doubles, row.doubles) << row.what;
    }
    // The count of double-byte characters is optional, so null is accepted for it.
    EXPECT_EQ(cGlobalAccess::CountTextBytes(mixed.c_str(), nullptr, 0), 8);
}

TEST(IsLeadByte, ShiftJisLeadRanges) {
    // The rows sit on both edges of the two lead ranges, 0x81 to 0x9F and 0xE0 to 0xFE. The gap
    // between them holds the half-width katakana, which are single bytes.
    const struct {
        u8 c;
        bool lead;
    } rows[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                {0xDF, false}, {0xE0, true}, {0xFE, true}, {0xFF, false}, {'A', false}};
    for (const auto& row : rows) {
        EXPECT_EQ(cGlobalAccess::IsLeadByte(row.c), row.lead) << int(row.c);
    }
}

TEST(LineCleanUp, CutCommentEndsAtTheFirstCommentOrLineEnd) {
    // A lone slash does not start a comment, and a line end at position 0 leaves an empty string.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"value 12 // note", "value 12 "},
        {"value\r\n// next", "value"},
        {"a/b/c", "a/b/c"},
        {"\r\n", ""},
        {"no end", "no end"},
    };
    for (const auto& row : rows) {
        char line[64];
        // The clean-up functions edit the text in place, so each literal is first copied into a
        // writable array.
        std::strcpy(line, row.in);
        cGlobalAccess::CutComment(line);
        EXPECT_STREQ(line, row.out) << row.in;
    }

    // Only the first 256 positions are looked at.
    std::string longLine(256, 'x');
    // The two slashes land at indices 256 and 257, just past the last position examined, so all
    // 258 characters survive.
    longLine += "//";
    std::string copy = longLine;
    cGlobalAccess::CutComment(copy.data());
    // The cut writes a terminator into the characters without changing the size of the
    // std::string, so the length has to be measured with strlen.
    EXPECT_EQ(std::strlen(copy.c_str()), longLine.size());
}

TEST(LineCleanUp, RemoveTabsDropsRunsOfTabs) {
    // firstOnly stops after the first run of tabs, not after the first tab, so two adjacent tabs
    // go and the later one stays. The line end is dropped as well.
    const struct {
        const char* in;
        bool firstOnly;
        const char* out;
    } rows[] = {
        {"a\t\tb\tc", false, "abc"},
        {"a\t\tb\tc", true, "ab\tc"},
        {"\t\tlead", false, "lead"},
        {"x\ty\r\n", false, "xy"},
        {"tail\t\t", false, "tail"},
        {"none", false, "none"},
    };
    for (const auto& row : rows) {
        char line[64];
        std::strcpy(line, row.in);
        cGlobalAccess::RemoveTabs(line, row.firstOnly);
        EXPECT_STREQ(line, row.out) << row.in;
    }
}

TEST(ReplaceText, EveryOccurrenceWithinTheOutputBuffer) {
    char out[32];
    // The replacement contains the search text, so this also shows that inserted text is not
    // searched again.
    cGlobalAccess::ReplaceText("a-b-c", out, sizeof out, "-", "--");
    EXPECT_STREQ(out, "a--b--c");
    cGlobalAccess::ReplaceText("%NAME% wins", out, sizeof out, "%NAME%", "特急");
    EXPECT_STREQ(out, "特急 wins");
    cGlobalAccess::ReplaceText("abcabc", out, sizeof out, "bc", "");
    EXPECT_STREQ(out, "aa");

    // An empty source or an empty search text returns before the output is touched; not even a
    // terminator is written.
    std::strcpy(out, "untouched");
    cGlobalAccess::ReplaceText("", out, sizeof out, "a", "b");
    cGlobalAccess::ReplaceText("abc", out, sizeof out, "", "b");
    EXPECT_STREQ(out, "untouched");

    ScopedFatalThrow fatal;
    // Three replacements need six characters and a terminator, one byte more than there is; two
    // need only five bytes.
    char small[6];
    EXPECT_THROW(cGlobalAccess::ReplaceText("aaa", small, sizeof small, "a", "xy"), FatalError);
    cGlobalAccess::ReplaceText("aa", small, sizeof small, "a", "xy");
    EXPECT_STREQ(small, "xyxy");
}

namespace {

// A reader over a fixed byte string that hands out at most what it holds.
class BytesReader : public Engine::IFileReader {
public:
    explicit BytesReader(std::string bytes) : m_Bytes(std::move(bytes)) {}
    // The reader lives on the test's stack, so the reference calls return fixed numbers and delete
    // nothing.
    s32 Release() override { return 0; }
    s32 AddRef() override { return 1; }
    u32 GetSize() override { return u32(m_Bytes.size()); }
    u32 Read(void* dst, u32 n) override {
        // A request beyond the end is shortened to what is left, and the smaller count is
        // returned; at the end it is 0.
        const u32 count = std::min<u32>(n, u32(m_Bytes.size() - m_nPos));
        std::memcpy(dst, m_Bytes.data() + m_nPos, count);
        m_nPos += count;
        return count;
    }

private:
    std::string m_Bytes;
    size_t m_nPos = 0;
};

}  // namespace

TEST(InvertedText, WrittenComplementedAndReadBack) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // The three characters take six bytes, so a length of 8 adds two zero bytes of padding.
    EXPECT_EQ(cGlobalAccess::WriteInvertedText("東海道", 8, file), 1u);
    std::rewind(file);
    u8 raw[8];
    ASSERT_EQ(std::fread(raw, 1, 8, file), 8u);
    const std::string plain = "東海道";
    EXPECT_EQ(raw[0], u8(~u8(plain[0])));
    EXPECT_EQ(raw[7], 0xFF);  // the padding zero, complemented

    std::rewind(file);
    char out[16];
    cGlobalAccess::ReadInvertedText(out, sizeof out, 8, file);
    EXPECT_STREQ(out, "東海道");

    // A short file gives the text it holds, not complemented padding.
    std::rewind(file);
    cGlobalAccess::ReadInvertedText(out, sizeof out, 4, file);
    EXPECT_EQ(std::string(out), plain.substr(0, 4));
    std::rewind(file);
    // Offset 6 is where the padding starts. Its 0xFF bytes turn back into zeros, so the text is
    // empty although 16 bytes were asked for and only two remain.
    std::fseek(file, 6, SEEK_SET);
    cGlobalAccess::ReadInvertedText(out, sizeof out, 16, file);
    EXPECT_STREQ(out, "");

    ScopedFatalThrow fatal;
    std::rewind(file);
    char tiny[4];
    EXPECT_THROW(cGlobalAccess::ReadInvertedText(tiny, sizeof tiny, 8, file), FatalError);
    EXPECT_THROW(cGlobalAccess::WriteInvertedText("x", 1025, file), FatalError);
    std::fclose(file);

    std::string stored = "Vantrek";
    // The complement is computed as an int, so it is cast back to keep just the low byte.
    for (char& c : stored) c = char(~c);
    BytesReader reader(stored);
    // The request of 32 is larger than both the output buffer and the seven stored bytes; the text
    // ends where the reader ran out.
    cGlobalAccess::ReadInvertedTextFromReader(out, sizeof out, 32, &reader);
    EXPECT_STREQ(out, "Vantrek");
}

TEST(FileDialogs, CancelledDialogsLeaveTheBuffersAlone) {
    char path[cGlobalAccess::kDialogPathSize] = "keep";
    char name[cGlobalAccess::kDialogPathSize] = "keep";
    s32 index = 7;
    // The filter is a list of strings that ends with an empty one; the literal's own terminator
    // supplies the second zero.
    EXPECT_EQ(cGlobalAccess::OpenFileDialog("All\0*.*\0", path, name), 0);
    EXPECT_EQ(cGlobalAccess::SaveFileDialog("Route\0*.bin\0", "bin", path, &index), 0);
    EXPECT_STREQ(path, "keep");
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(index, 7);
}
