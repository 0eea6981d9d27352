// The text-entry processor: keys of a Japanese keyboard into characters, the caret over single-
// and double-byte characters, Enter, the 1023-byte limit; the input method's composition, clauses
// and candidate pages read through the platform's input method; and the feeder that hands the
// processor the engine's key messages and the input method's changes once per frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dlg/ImeFeeder.h"
#include "Dlg/ImeProc.h"
#include "Dlg/cDialogBase.h"
#include "Engine/Headless.h"
#include "Platform/Ime.h"

namespace {

// A target dialog that counts what it is told.
class EnterTarget : public cDialogBase {
public:
    // Only the id and the code are kept, since the tests compare nothing else of a notification.
    void OnNotify(s32 id, s32 code, s32, s32, f32, f32) override { codes.push_back({id, code}); }
    std::vector<std::pair<s32, s32>> codes;
};

// Any non-null handle is a window to the platform's input method.
char g_Window;
HWND Window() { return reinterpret_cast<HWND>(&g_Window); }

// The platform's input method state is global, so it is reset before and after each test.
// Otherwise a result or composition left by one test would show up in the next.
class ImeProcTest : public testing::Test {
protected:
    ImeProcTest() {
        Platform::GetImeState().Reset();
        m_pProc = std::make_unique<ImeProc>();
        m_pProc->Attach(Window(), &m_Target);
    }
    ~ImeProcTest() override {
        // The current target is kept outside the processor object, so it has to be forgotten
        // before the target member is destroyed.
        ImeProc::ForgetTarget(&m_Target);
        Platform::GetImeState().Reset();
    }

    // Only presses are sent. A Shift given here, code 16, stays down for the following calls until
    // OnKeyUp or Enter releases it.
    void Keys(const std::vector<s32>& codes) {
        for (s32 code : codes) m_pProc->OnKeyDown(code);
    }
    std::string Text() const { return m_pProc->GetText(); }

    // The target is declared before the processor and so is destroyed after it, which keeps the
    // processor's target alive for as long as the processor exists.
    EnterTarget m_Target;
    std::unique_ptr<ImeProc> m_pProc;
};

TEST_F(ImeProcTest, KeysPrintAsAJapaneseKeyboardPrintsThem) {
    Keys({65, 90, 48, 57});
    EXPECT_EQ(Text(), "az09");
    // Shift stays down for all three keys: the letter becomes a capital, while 49 and 57 add
    // nothing.
    Keys({16, 65, 49, 57});
    EXPECT_EQ(Text(), "az09A") << "a digit with Shift prints nothing";
    m_pProc->OnKeyUp(16);
    Keys({96, 105, 106, 107, 108, 109, 110, 111});
    EXPECT_EQ(Text(), "az09A09*+-./") << "108 prints nothing";
    Keys({16, 96, 111});
    m_pProc->OnKeyUp(16);
    EXPECT_EQ(Text(), "az09A09*+-./0/") << "the keypad ignores Shift";
    // Four characters, one capital, seven from the first eight keypad codes and two more under
    // Shift make 14. All are single bytes, so the caret has the same value.
    EXPECT_EQ(m_pProc->GetCharCount(), 14);
    EXPECT_EQ(m_pProc->GetCaret(), 14);
}

TEST_F(ImeProcTest, ThePunctuationRowOfAJisKeyboard) {
    const struct {
        s32 code;
        char plain, shifted;
    } rows[] = {{186, ':', '*'}, {187, ';', '+'}, {188, ',', '<'}, {189, '-', '='},  {190, '.', '>'}, {191, '/', '?'},
                {192, '@', '`'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'}, {222, '^', '~'}, {226, '\\', '_'}};
    for (const auto& row : rows) {
        EXPECT_EQ(ImeProc::UnshiftedChar(row.code), row.plain) << row.code;
        EXPECT_EQ(ImeProc::ShiftedChar(row.code), row.shifted) << row.code;
    }
    // Keys without a character give -1, and so do codes outside the range of a byte such as 1000
    // and -5, which must not be used to index a table.
    for (s32 code : {13, 17, 27, 200, 1000, -5}) {
        EXPECT_EQ(ImeProc::UnshiftedChar(code), -1) << code;
        EXPECT_EQ(ImeProc::ShiftedChar(code), -1) << code;
    }
    Keys({189, 16, 189, 226});
    EXPECT_EQ(Text(), "-=_");
}

TEST_F(ImeProcTest, TheCaretStopsAtBothEndsAndPassesADoubleByteCharacterWhole) {
    // Backspace, delete and left in turn, all on an empty text, where none of them has anything to
    // act on.
    Keys({8, 46, 37});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_pProc->GetCaret(), 0);
    // The literal is split before the b because b is a hexadecimal digit and would otherwise be
    // read as part of the escape \xA0. Four bytes make three characters.
    m_pProc->InsertText("a\x82\xA0" "b", 4);  // a, the kana あ, b
    EXPECT_EQ(m_pProc->GetCharCount(), 3);
    EXPECT_EQ(m_pProc->GetCaret(), 4);
    Keys({39, 46});
    EXPECT_EQ(m_pProc->GetCaret(), 4) << "right and delete at the end do nothing";
    Keys({37});
    EXPECT_EQ(m_pProc->GetCaret(), 3);
    Keys({37});
    EXPECT_EQ(m_pProc->GetCaret(), 1) << "one step over two bytes";
    // Delete acts on the character after the caret: both bytes of the kana go and the caret stays
    // at 1.
    Keys({46});
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(m_pProc->GetCharCount(), 2);
    // The insertion goes in at the caret, between a and b, and moves it to 3. Backspace then takes
    // both bytes and brings it back to 1.
    m_pProc->InsertText("\x82\xA0", 2);
    Keys({8});
    EXPECT_EQ(Text(), "ab") << "backspace removes the character whole";
    EXPECT_EQ(m_pProc->GetCaret(), 1);
    // The first left reaches 0, the second has no effect, and backspace at the start leaves the
    // text alone.
    Keys({37, 37, 8});
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(m_pProc->GetCaret(), 0);
}

TEST_F(ImeProcTest, EnterReportsOnceEmptiesTheTextAndPrintsNothing) {
    // Shift is left down on purpose, to show that Enter clears it together with the text.
    Keys({65, 66, 16});
    Keys({13});
    // The processor knows no control, so it reports id -1 and leaves it to its target to find the
    // one that is meant.
    EXPECT_EQ(m_Target.codes, (std::vector<std::pair<s32, s32>>{{-1, kDlgCodeEnter}}));
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_pProc->GetLength(), 0);
    EXPECT_EQ(m_pProc->GetCaret(), 0);
    EXPECT_FALSE(m_pProc->IsShiftDown());
    Keys({13});
    EXPECT_EQ(m_Target.codes.size(), 2u) << "an empty text reports too";
    EXPECT_EQ(Text(), "");
    m_pProc->SetEnabled(false);
    Keys({13, 65});
    EXPECT_EQ(m_Target.codes.size(), 2u);
    EXPECT_EQ(Text(), "") << "nothing while disabled";
}

TEST_F(ImeProcTest, InputPastTheTextsLastByteIsRefusedWhole) {
    // One byte is left free. A double-byte character must not be cut in half to fill it, while a
    // single letter still fits.
    const std::string fill(ImeProc::kMaxTextBytes - 1, 'x');
    EXPECT_EQ(m_pProc->InsertText(fill.c_str(), s32(fill.size())), 1);
    EXPECT_EQ(m_pProc->InsertText("\x82\xA0", 2), 0) << "two bytes do not fit";
    Keys({65});
    EXPECT_EQ(m_pProc->GetLength(), ImeProc::kMaxTextBytes);
    // With the text full, a letter and a space are both dropped, and the last byte is still the a
    // typed before them.
    Keys({66, 32});
    EXPECT_EQ(m_pProc->GetLength(), ImeProc::kMaxTextBytes);
    EXPECT_EQ(Text().back(), 'a');
    EXPECT_EQ(m_pProc->GetCharCount(), ImeProc::kMaxTextBytes);
}

TEST_F(ImeProcTest, AResultOfTwoCharactersMovesTheCaretByTwo) {
    Keys({65});
    // The expected numbers assume that these literals are compiled to two bytes per character: one
    // byte for a plus four gives caret 5, while the character count is 3.
    Platform::GetImeState().result = "漢字";
    m_pProc->OnComposition(ImeProc::kCompositionResult);
    EXPECT_EQ(Text(), "a漢字");
    EXPECT_EQ(m_pProc->GetCharCount(), 3);
    EXPECT_EQ(m_pProc->GetCaret(), 5);
    EXPECT_EQ(m_pProc->GetCaretChars(), 3);
    EXPECT_EQ(m_pProc->GetClauseCount(), -1) << "no composition, no clauses";
}

TEST_F(ImeProcTest, TheCompositionItsClausesAndTheTargetClause) {
    Platform::ImeState& ime = Platform::GetImeState();
    ime.composition = "かんじへんかん";
    // The entries are byte offsets of clause boundaries, including the end, so three entries
    // describe two clauses: bytes 0 to 5 and 6 to 13.
    ime.clauses = {0, 6, 14};
    ime.attributes = std::vector<BYTE>(14, ATTR_CONVERTED);
    // Attributes are given per byte and not per character, so the second clause needs all eight of
    // its bytes marked.
    for (size_t i = 6; i < 14; ++i) ime.attributes[i] = ATTR_TARGET_CONVERTED;
    m_pProc->OnComposition(ImeProc::kCompositionString);
    EXPECT_STREQ(m_pProc->GetCompositionString(), "かんじへんかん");
    EXPECT_EQ(m_pProc->GetClauseCount(), 2);
    EXPECT_EQ(m_pProc->GetTargetPos(), 6);
    char clause[ImeProc::kTextSize];
    s32 length = 0;
    bool target = true;
    m_pProc->GetClause(0, clause, &length, &target);
    EXPECT_STREQ(clause, "かんじ");
    EXPECT_EQ(length, 6);
    EXPECT_FALSE(target);
    m_pProc->GetClause(1, clause, &length, &target);
    EXPECT_STREQ(clause, "へんかん");
    EXPECT_TRUE(target);
    // Index 2 is the first one past the end, because the third boundary only closes the second
    // clause. The length and the string must be reset for all of these, as the buffers still hold
    // the previous clause.
    for (s32 beyond : {2, 3, 255, 100000, -1}) {
        m_pProc->GetClause(beyond, clause, &length, &target);
        EXPECT_EQ(length, 0) << beyond;
        EXPECT_STREQ(clause, "");
    }
    EXPECT_EQ(Text(), "") << "a composition is not text yet";

    // Clauses that point past the string read as empty; a composition too long to hold reads
    // nothing and the old one stays.
    ime.clauses = {0, 4000};
    m_pProc->OnComposition(ImeProc::kCompositionString);
    m_pProc->GetClause(0, clause, &length, &target);
    EXPECT_EQ(length, 0);
    // A string of this length fills the whole buffer and leaves no room for the terminating zero.
    ime.composition = std::string(ImeProc::kTextSize, 'k');
    ime.attributes.clear();
    ime.clauses.clear();
    m_pProc->OnComposition(ImeProc::kCompositionString);
    EXPECT_STREQ(m_pProc->GetCompositionString(), "かんじへんかん");
    m_pProc->OnEndComposition();
    EXPECT_STREQ(m_pProc->GetCompositionString(), "");
}

std::vector<std::string> Candidates(s32 count) {
    std::vector<std::string> list;
    for (s32 i = 0; i < count; ++i) list.push_back("候補" + std::to_string(i));
    return list;
}

TEST_F(ImeProcTest, CandidatePagesOfNine) {
    Platform::ImeState& ime = Platform::GetImeState();
    ime.candidates = Candidates(20);
    EXPECT_EQ(m_pProc->OnNotify(ImeProc::kNotifyOpenCandidate, 0), 0);
    EXPECT_EQ(m_pProc->GetCandidateCount(), 9);
    EXPECT_EQ(m_pProc->GetCandidateSelection(), 2) << "the selection right after opening";
    // The call returns the flag's old value, and -1 reads it without changing it. So 0 still
    // returns 1, and only the read after that returns 0.
    EXPECT_EQ(m_pProc->ExchangeCandidateFlag(-1), 1);
    EXPECT_EQ(m_pProc->ExchangeCandidateFlag(0), 1);
    EXPECT_EQ(m_pProc->ExchangeCandidateFlag(-1), 0);

    // Pages start at multiples of nine: 12 / 9 = 1 gives the page from candidate 9 to 17, and 12 -
    // 9 = 3 is the selected row.
    ime.candidateSelection = 12;
    m_pProc->OnNotify(ImeProc::kNotifyChangeCandidate, 0);
    std::string expected;
    for (s32 i = 0; i < 9; ++i) expected += std::to_string(i + 1) + ". 候補" + std::to_string(9 + i) + "\n";
    EXPECT_EQ(std::string(m_pProc->GetCandidateText()), expected);
    EXPECT_EQ(m_pProc->GetCandidateCount(), 9);
    EXPECT_EQ(m_pProc->GetCandidateSelection(), 3);
    char line[ImeProc::kTextSize];
    s32 length = 0;
    bool selected = false;
    m_pProc->GetCandidateLine(3, line, &length, &selected);
    EXPECT_STREQ(line, "4. 候補12");
    EXPECT_TRUE(selected);
    // The length counts the line break although the copied line leaves it out, so it is one more
    // than the string's own length.
    EXPECT_EQ(length, s32(std::string("4. 候補12\n").size()));
    m_pProc->GetCandidateLine(9, line, &length, &selected);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(line, "");

    // The third page starts at candidate 18, which leaves 18 and 19, with the selection in row 1.
    ime.candidateSelection = 19;
    m_pProc->OnNotify(ImeProc::kNotifyChangeCandidate, 0);
    EXPECT_EQ(m_pProc->GetCandidateCount(), 2) << "the last page holds what is left";
    EXPECT_EQ(m_pProc->GetCandidateSelection(), 1);

    EXPECT_EQ(m_pProc->OnNotify(ImeProc::kNotifyCloseCandidate, 0), 0);
    EXPECT_EQ(m_pProc->GetCandidateCount(), 0);
    EXPECT_STREQ(m_pProc->GetCandidateText(), "");
    // Notifications the processor handles return 0, and a code it does not know returns 1.
    EXPECT_EQ(m_pProc->OnNotify(7, 0), 1);
}

TEST_F(ImeProcTest, ACandidateLineThatDoesNotFitEndsThePage) {
    Platform::ImeState& ime = Platform::GetImeState();
    // The first line takes 9 bytes and the second 604, together 613. Another 604 would pass 1023,
    // so the page ends there, and the short last candidate is not pulled forward into the gap.
    ime.candidates = {"short", std::string(600, 'y'), std::string(600, 'z'), "after"};
    m_pProc->OnNotify(ImeProc::kNotifyOpenCandidate, 0);
    EXPECT_EQ(m_pProc->GetCandidateCount(), 2);
    EXPECT_LE(std::string(m_pProc->GetCandidateText()).size(), size_t(ImeProc::kMaxTextBytes));
    EXPECT_EQ(std::string(m_pProc->GetCandidateText()).substr(0, 9), "1. short\n");
    ime.candidates = {std::string(1100, 'w')};
    m_pProc->OnNotify(ImeProc::kNotifyChangeCandidate, 0);
    EXPECT_EQ(m_pProc->GetCandidateCount(), 0) << "a line cut short has no line break";
}

// ---- the feeder ----

class ImeFeederTest : public ImeProcTest {
protected:
    ImeFeederTest() : m_pCore(Engine::Headless::CreateCore({})) {}
    ~ImeFeederTest() override { m_pCore->Release(); }

    void Frame() {
        // The core runs first so that the key changes of this frame are there when the feeder
        // reads them.
        m_pCore->RunFrame(1);
        m_Feeder.Feed(m_pCore, m_pProc.get());
    }
    // These are the engine's key codes, not the codes that OnKeyDown takes: the letter a is 0x1E
    // here and 65 there.
    void Key(s32 keyCode, bool down) { Engine::Headless::SetKey(m_pCore, 0, keyCode, down); }

    Engine::ICore* m_pCore;
    cImeFeeder m_Feeder;
};

TEST_F(ImeFeederTest, APlainKeyIsTypedOnceThoughTheWindowAlsoReportsItAsText) {
    Key(0x1E, true);
    // The same letter arrives on both ways at once. If the feeder inserted the result as well, the
    // text would be "aa".
    Platform::GetImeState().result = "a";
    Frame();
    Key(0x1E, false);
    Frame();
    Frame();
    EXPECT_EQ(Text(), "a");
    EXPECT_TRUE(Platform::GetImeState().result.empty()) << "consumed";
}

TEST_F(ImeFeederTest, AResultThatEndsACompositionIsInsertedOnceAndKeysMeanwhileGoToTheInputMethod) {
    Platform::ImeState& ime = Platform::GetImeState();
    ime.composition = "か";
    Key(0x25, true);  // the K that started it
    Frame();
    EXPECT_TRUE(m_Feeder.IsComposing());
    EXPECT_STREQ(m_pProc->GetCompositionString(), "か");
    ime.composition = "かん";
    Key(0x25, false);
    // This key goes down while a composition is open, so it must leave the text empty.
    Key(0x31, true);
    Frame();
    EXPECT_STREQ(m_pProc->GetCompositionString(), "かん");
    EXPECT_EQ(Text(), "");
    ime.candidates = Candidates(3);
    Frame();
    EXPECT_EQ(m_pProc->GetCandidateCount(), 3);
    // Only the selection changes while the strings stay the same, so comparing the strings alone
    // would miss it.
    ime.candidateSelection = 1;
    Frame();
    EXPECT_EQ(m_pProc->GetCandidateSelection(), 1) << "a changed selection is a changed list";
    // Closing the list, ending the composition, the result and Enter all fall into one frame. The
    // result has to be inserted once, and Enter must neither be reported to the target nor empty
    // the text.
    ime.candidates.clear();
    ime.composition.clear();
    ime.result = "缶";
    Key(0x1C, true);  // the Enter that committed it belongs to the input method
    Frame();
    EXPECT_EQ(Text(), "缶");
    EXPECT_EQ(m_pProc->GetCandidateCount(), 0);
    EXPECT_STREQ(m_pProc->GetCompositionString(), "") << "the end clears what the result passed through";
    EXPECT_TRUE(m_Target.codes.empty());
    Key(0x1C, false);
    Frame();
    Frame();
    EXPECT_EQ(Text(), "缶") << "delivered once";
    // With the composition over, an ordinary key is typed again and lands after the committed
    // character.
    Key(0x02, true);
    Frame();
    EXPECT_EQ(Text(), "缶1") << "keys reach the text again";
}

}  // namespace
