/*
 * Exercises the Imm calls against one shared ImeState: a test sets the state and reads it back
 * through the calls, or makes the calls and looks at the state. As that state is global, the
 * fixture resets it before and after each test. Calls with a foreign context are refused.
 * Composition and candidate data are fetched in two steps, first with a null buffer to learn the
 * size in bytes, then with a buffer of at least that size.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Ime.h"

namespace {

class ImeTest : public testing::Test {
protected:
    void SetUp() override { Platform::GetImeState().Reset(); }
    void TearDown() override { Platform::GetImeState().Reset(); }

    Platform::ImeState& State() { return Platform::GetImeState(); }

    // A non-null handle is enough to get a context; these tests create no window for it. It must
    // stay declared before m_context, which is initialised from it.
    HWND m_window = reinterpret_cast<HWND>(0x100);
    // Fetched while the fixture is constructed, before SetUp runs, so a context has to stay valid
    // across Reset().
    HIMC m_context = ImmGetContext(m_window);
};

TEST_F(ImeTest, OnlyAWindowHasAContextAndOnlyThatContextAnswers) {
    EXPECT_NE(m_context, nullptr);
    EXPECT_EQ(ImmGetContext(nullptr), nullptr);
    EXPECT_EQ(ImmReleaseContext(m_window, m_context), TRUE);

    HIMC stranger = reinterpret_cast<HIMC>(0x200);
    // Set to open so that the FALSE below can only mean a refused context, not a closed IME.
    State().open = true;
    EXPECT_EQ(ImmGetOpenStatus(stranger), FALSE);
    EXPECT_EQ(ImmSetOpenStatus(nullptr, TRUE), FALSE);
    EXPECT_EQ(ImmGetCompositionStringA(stranger, GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmNotifyIME(stranger, NI_CLOSECANDIDATE, 0, 0), FALSE);
    // A refused notification is not recorded either.
    EXPECT_TRUE(State().notifications.empty());
}

TEST_F(ImeTest, OpenAndConversionStatusFollowTheState) {
    EXPECT_EQ(ImmGetOpenStatus(m_context), FALSE);
    EXPECT_EQ(ImmSetOpenStatus(m_context, TRUE), TRUE);
    EXPECT_TRUE(State().open);
    EXPECT_EQ(ImmGetOpenStatus(m_context), TRUE);

    // Two different values, so that swapped output parameters would show.
    EXPECT_EQ(ImmSetConversionStatus(m_context, 0x19, 0x8), TRUE);
    DWORD conversion = 0;
    DWORD sentence = 0;
    EXPECT_EQ(ImmGetConversionStatus(m_context, &conversion, &sentence), TRUE);
    EXPECT_EQ(conversion, 0x19u);
    EXPECT_EQ(sentence, 0x8u);

    EXPECT_EQ(ImmIsIME(GetKeyboardLayout(0)), TRUE);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)), 0x04110411u);
    EXPECT_EQ(ImmConfigureIMEA(GetKeyboardLayout(0), m_window, 1, nullptr), FALSE);
}

TEST_F(ImeTest, CompositionStringIsSizedThenCopiedWithoutTerminator) {
    State().composition = "きしゃ";  // cp932: six bytes
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPSTR, nullptr, 0), 6);

    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPSTR, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "きしゃ");
    // No terminator is written, so a caller must take the end of the text from the returned
    // length.
    EXPECT_EQ(buffer[6], 'x');

    // Too small: nothing partial is handed out.
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPSTR, buffer, 5), IMM_ERROR_GENERAL);
    EXPECT_EQ(ImmGetCompositionStringA(m_context, 0x4000, buffer, sizeof buffer), IMM_ERROR_GENERAL);
}

TEST_F(ImeTest, ClausesAndAttributesDefaultToOneUnconvertedClause) {
    State().composition = "abcd";
    DWORD clauses[8] = {};
    // Clauses are given as boundaries, one more than there are clauses: with none set, "abcd" is
    // one clause from 0 to 4, so two DWORDs or 8 bytes.
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPCLAUSE, clauses, sizeof clauses), 8);
    EXPECT_EQ(clauses[0], 0u);
    EXPECT_EQ(clauses[1], 4u);
    BYTE attributes[8];
    // Filled with another value first, so that ATTR_INPUT in the result proves a write. There is
    // one attribute for each byte of the composition.
    std::memset(attributes, 0xFF, sizeof attributes);
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPATTR, attributes, sizeof attributes), 4);
    EXPECT_EQ(std::vector<BYTE>(attributes, attributes + 4), std::vector<BYTE>(4, ATTR_INPUT));

    // Two clauses, 0 to 2 and 2 to 4: three boundaries, hence 12 bytes.
    State().clauses = {0, 2, 4};
    State().attributes = {ATTR_CONVERTED, ATTR_CONVERTED, ATTR_TARGET_CONVERTED, ATTR_TARGET_CONVERTED};
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPCLAUSE, clauses, sizeof clauses), 12);
    EXPECT_EQ(clauses[2], 4u);
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPATTR, attributes, sizeof attributes), 4);
    EXPECT_EQ(attributes[2], ATTR_TARGET_CONVERTED);

    State().composition.clear();
    State().clauses.clear();
    // An empty composition has no clause at all, so the result is 0 bytes and not a pair of zero
    // boundaries.
    EXPECT_EQ(ImmGetCompositionStringA(m_context, GCS_COMPCLAUSE, clauses, sizeof clauses), 0);
}

TEST_F(ImeTest, CandidateListIsLaidOutAsImm32Does) {
    EXPECT_EQ(ImmGetCandidateListA(m_context, 0, nullptr, 0), 0u);  // no list open

    for (int i = 0; i < 12; ++i) State().candidates.push_back("c" + std::to_string(i));
    // With nine candidates to a page, selection 10 lies on the second page, which starts at 10 / 9
    // * 9 = 9.
    State().candidateSelection = 10;
    const DWORD size = ImmGetCandidateListA(m_context, 0, nullptr, 0);
    ASSERT_GT(size, sizeof(CANDIDATELIST));
    // Only list 0 exists; another index answers 0, as a closed list does.
    EXPECT_EQ(ImmGetCandidateListA(m_context, 1, nullptr, 0), 0u);

    std::vector<std::byte> block(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(block.data());
    // One byte short is refused with 0 rather than filled in part.
    EXPECT_EQ(ImmGetCandidateListA(m_context, 0, list, size - 1), 0u);
    ASSERT_EQ(ImmGetCandidateListA(m_context, 0, list, size), size);
    EXPECT_EQ(list->dwSize, size);
    EXPECT_EQ(list->dwCount, 12u);
    EXPECT_EQ(list->dwSelection, 10u);
    EXPECT_EQ(list->dwPageStart, 9u);
    EXPECT_EQ(list->dwPageSize, 9u);
    // CANDIDATELIST declares dwOffset with a single element, but dwCount entries follow in the
    // block, so they are reached from the block's start. Each entry is itself a byte offset from
    // that start.
    const auto* offsets = reinterpret_cast<const DWORD*>(block.data() + offsetof(CANDIDATELIST, dwOffset));
    for (DWORD i = 0; i < list->dwCount; ++i) {
        ASSERT_LT(offsets[i], size);
        EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + offsets[i]), ("c" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(block.back(), std::byte{0});
}

TEST_F(ImeTest, NotifyIsRecordedAndActsOnCompositionAndCandidates) {
    State().composition = "abc";
    State().candidates = {"x", "y", "z"};

    EXPECT_EQ(ImmNotifyIME(m_context, NI_SELECTCANDIDATESTR, 0, 2), TRUE);
    EXPECT_EQ(State().candidateSelection, 2u);
    // Still returns TRUE and is still recorded, although the selection does not move.
    EXPECT_EQ(ImmNotifyIME(m_context, NI_SELECTCANDIDATESTR, 0, 3), TRUE);  // past the list: kept
    EXPECT_EQ(State().candidateSelection, 2u);

    // Completing moves the composition into the result; cancelling, further down, drops it and
    // leaves the earlier result "abc" alone.
    EXPECT_EQ(ImmNotifyIME(m_context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0), TRUE);
    EXPECT_EQ(State().result, "abc");
    EXPECT_TRUE(State().composition.empty());

    State().composition = "def";
    EXPECT_EQ(ImmNotifyIME(m_context, NI_COMPOSITIONSTR, CPS_CANCEL, 0), TRUE);
    EXPECT_TRUE(State().composition.empty());
    EXPECT_EQ(State().result, "abc");

    EXPECT_EQ(ImmNotifyIME(m_context, NI_CLOSECANDIDATE, 0, 0), TRUE);
    EXPECT_TRUE(State().candidates.empty());

    // The five calls above in order: two selections, complete, cancel, close. Entry 2 is therefore
    // the completion, and entry 0 holds the first selected index.
    ASSERT_EQ(State().notifications.size(), 5u);
    EXPECT_EQ(State().notifications[2].action, NI_COMPOSITIONSTR);
    EXPECT_EQ(State().notifications[2].index, CPS_COMPLETE);
    EXPECT_EQ(State().notifications[0].value, 2u);
}

}  // namespace
