#include <gtest/gtest.h>

#include <ostream>

#include "Platform/StringCompare.h"

namespace {

struct CompareCase {
    const char* name;
    const char* a;
    int lengthA;
    const char* b;
    int lengthB;
    DWORD flags;
    int expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareStringTable : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareStringTable, GivesTheOrderOfTheTwoStrings) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, c.flags, c.a, c.lengthA, c.b, c.lengthB), c.expected)
        << '"' << c.a << "\" (" << c.lengthA << ") vs \"" << c.b << "\" (" << c.lengthB << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareStringTable,
    testing::Values(
        // The wave reader's chunk ids, compared without case.
        CompareCase{"chunk_id_same", "RIFF", -1, "RIFF", -1, NORM_IGNORECASE, CSTR_EQUAL},
        CompareCase{"chunk_id_lower_vs_upper", "riff", -1, "RIFF", -1, NORM_IGNORECASE, CSTR_EQUAL},
        CompareCase{"fmt_lower_vs_upper", "fmt ", -1, "FMT ", -1, NORM_IGNORECASE, CSTR_EQUAL},
        CompareCase{"data_before_fmt", "data", -1, "fmt ", -1, NORM_IGNORECASE, CSTR_LESS_THAN},
        CompareCase{"list_after_data", "LIST", -1, "data", -1, NORM_IGNORECASE, CSTR_GREATER_THAN},
        // Case counts without the flag.
        CompareCase{"lower_after_upper_with_case", "riff", -1, "RIFF", -1, 0, CSTR_GREATER_THAN},
        CompareCase{"upper_before_lower_with_case", "RIFF", -1, "riff", -1, 0, CSTR_LESS_THAN},
        // Only ASCII letters are folded: '_' keeps its place after the capitals.
        CompareCase{"underscore_after_capitals", "A_", -1, "AA", -1, 0, CSTR_GREATER_THAN},
        CompareCase{"underscore_before_folded_letters", "a_", -1, "aa", -1, NORM_IGNORECASE, CSTR_LESS_THAN},
        // Bytes above 0x7F compare as unsigned and are never folded.
        CompareCase{"high_bytes_unsigned_and_unfolded", "\x82\xA0", -1, "A", -1, NORM_IGNORECASE, CSTR_GREATER_THAN},
        // Lengths: a prefix is less; explicit lengths cut the strings; negative means terminated.
        CompareCase{"prefix_is_less", "WAV", -1, "WAVE", -1, 0, CSTR_LESS_THAN},
        CompareCase{"explicit_length_cuts_first", "WAVEfmt", 4, "WAVE", -1, 0, CSTR_EQUAL},
        CompareCase{"explicit_lengths_both", "WAVE", 4, "wavex", 4, NORM_IGNORECASE, CSTR_EQUAL},
        CompareCase{"shorter_explicit_is_less", "WAVE", 2, "WAVE", 3, 0, CSTR_LESS_THAN},
        CompareCase{"any_negative_length_is_terminated", "abc", -2, "abc", -1, 0, CSTR_EQUAL},
        CompareCase{"empty_equals_empty", "", -1, "", 0, 0, CSTR_EQUAL},
        CompareCase{"empty_before_letter", "", 0, "a", -1, 0, CSTR_LESS_THAN},
        // An embedded terminator inside an explicit length is compared like any byte.
        CompareCase{"embedded_terminator_compared", "a\0b", 3, "a\0c", 3, 0, CSTR_LESS_THAN}));

TEST(CompareString, FailsWithZeroForNullStringsAndUnknownFlags) {
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "a", -1, nullptr, -1), 0);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0x2, "a", -1, "a", -1), 0);
}

}  // namespace
