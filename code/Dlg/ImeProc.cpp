/*
 * Keeps one line of entry text with its caret and feeds it from two sides: key codes edit it or
 * add single characters, and input-method events bring finished strings. Insertions from both end
 * in InsertText, which changes the bytes and counts and leaves the caret to MoveCaret. Composition
 * and candidate strings are copied from the input method into separate buffers when their events
 * arrive, and the Get methods cut clauses and lines from those copies by stored byte offsets.
 * Attach comes first, since it sets the context and the dialog told about Enter; that dialog
 * pointer is static and so shared between instances.
 */
#include "Dlg/ImeProc.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "Dlg/cDialogBase.h"
#include "Platform/Format.h"

ImeProc g_ImeProc;
HWND g_hMainWnd = nullptr;
HIMC g_hImeContext = nullptr;
HINSTANCE g_hInstance = nullptr;
HKL g_hKeyboardLayout = nullptr;

// Not owned. ForgetTarget has to run before the dialog is destroyed, or the next Enter would call
// through a dangling pointer.
cDialogBase* ImeProc::m_pTargetDialog = nullptr;

namespace {

// The punctuation keys of a Japanese keyboard: virtual-key code, unshifted and shifted character.
struct JisKey {
    s32 code;
    char plain;
    char shifted;
};
constexpr JisKey kJisKeys[] = {
    {186, ':', '*'}, {187, ';', '+'}, {188, ',', '<'}, {189, '-', '='}, {190, '.', '>'}, {191, '/', '?'},
    {192, '@', '`'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'}, {222, '^', '~'}, {226, '\\', '_'},
};

const JisKey* FindJisKey(s32 code) {
    for (const JisKey& key : kJisKeys) {
        if (key.code == code) return &key;
    }
    return nullptr;
}

bool IsLetterKey(s32 code) { return code >= 'A' && code <= 'Z'; }
bool IsDigitKey(s32 code) { return code >= '0' && code <= '9'; }

// The attributes of the clause being converted.
constexpr u8 kAttrTargetConverted = 1;
constexpr u8 kAttrTargetNotConverted = 3;

}  // namespace

// ---- the input-method context ----

HIMC cImeContext::Attach(HWND window) {
    // Window and context are kept as a pair because releasing the context needs both.
    m_hContext = ImmGetContext(window);
    m_hWindow = window;
    return m_hContext;
}

BOOL cImeContext::ReleaseContext() { return ImmReleaseContext(m_hWindow, m_hContext); }

BOOL cImeContext::Configure(HKL layout) { return ImmConfigureIMEA(layout, m_hWindow, 1, nullptr); }

BOOL cImeContext::GetOpenStatus() { return ImmGetOpenStatus(m_hContext); }

BOOL cImeContext::SetOpenStatus(BOOL open) { return ImmSetOpenStatus(m_hContext, open); }

BOOL cImeContext::GetConversionStatus(DWORD* conversion, DWORD* sentence) {
    return ImmGetConversionStatus(m_hContext, conversion, sentence);
}

BOOL cImeContext::SetConversionStatus(DWORD conversion, DWORD sentence) {
    return ImmSetConversionStatus(m_hContext, conversion, sentence);
}

LONG cImeContext::GetCompositionString(DWORD index, void* buffer, DWORD size) {
    return ImmGetCompositionStringA(m_hContext, index, buffer, size);
}

DWORD cImeContext::GetCandidateList(DWORD index, CANDIDATELIST* list, DWORD size) {
    return ImmGetCandidateListA(m_hContext, index, list, size);
}

BOOL cImeContext::Notify(DWORD action, DWORD index, DWORD value) {
    return ImmNotifyIME(m_hContext, action, index, value);
}

// ---- life ----

ImeProc::ImeProc()
    : m_szCandidates{},
      m_szComposition{},
      m_ClauseOffsets{},
      m_nClauseCount(0),
      m_CandidateLineEnds{},
      m_nCandidateCount(0),
      m_nTargetPos(0),
      m_nCandidateSelection(0),
      m_nCaret(0),
      m_nCharCount(0),
      m_szText{},
      m_bShift(0),
      m_nCaretBytes(0),
      m_nLength(0),
      m_bEnabled(1),
      m_nCandidateOpened(0) {
    m_pTargetDialog = nullptr;
}

// A null argument keeps the window or dialog set before, so either can be replaced alone. The
// entry is cleared in any case.
void ImeProc::Attach(HWND window, cDialogBase* target) {
    if (window) {
        m_Context.Attach(window);
    }
    if (target) {
        m_pTargetDialog = target;
    }
    ClearEntry();
    m_nCandidateCount = 0;
    m_nCandidateOpened = 0;
    m_bEnabled = 1;
}

// The candidate text, the clause count, the enabled state and the candidate-opened flag stay.
s32 ImeProc::Finish() {
    // The dialog is told before ClearEntry runs, while m_szText still holds the entry; the other
    // way round it would find an empty text.
    if (m_pTargetDialog) {
        m_pTargetDialog->OnNotify(-1, kDlgCodeEnter, 0, 0, 0.0f, 0.0f);
    }
    ClearEntry();
    m_nCandidateCount = 0;
    return 1;
}

// What Attach and Finish both start afresh: the composition, the text and the caret.
void ImeProc::ClearEntry() {
    // An empty composition also makes old clauses read as empty, because GetClauseRange refuses a
    // clause that ends beyond the string's length.
    std::memset(m_szComposition, 0, sizeof m_szComposition);
    std::memset(m_ClauseOffsets, 0, 1);  // only the first byte: the next composition rewrites the offsets
    m_nTargetPos = 0;
    m_nCandidateSelection = 0;
    std::memset(m_szText, 0, sizeof m_szText);
    m_bShift = 0;
    m_nCaret = 0;
    m_nCaretBytes = 0;
    m_nLength = 0;
    m_nCharCount = 0;
}

void ImeProc::ForgetTarget(cDialogBase* dialog) {
    // Only the current target is dropped, so a dialog that goes away after another has attached
    // does not detach its successor.
    if (dialog && m_pTargetDialog == dialog) {
        m_pTargetDialog = nullptr;
    }
}

// ---- keys ----

s32 ImeProc::OnKeyDown(s32 code) {
    if (!m_bEnabled) return 0;
    switch (code) {
        case kKeyShift: m_bShift = 1; break;
        case kKeyEnter:
            // Enter then goes on as any key does, and no key prints a line break.
            Finish();
            InsertKeyChar(code);
            break;
        case kKeySpace: InsertText(" ", 1); break;
        case kKeyLeft: MoveCaret(-1); break;
        case kKeyRight: MoveCaret(1); break;
        case kKeyBackspace:
            // Backspace is a step left followed by Delete. At the start of the text the step
            // fails, and without this test the character after the caret would be deleted.
            if (MoveCaret(-1)) DeleteAtCaret();
            break;
        case kKeyDelete: DeleteAtCaret(); break;
        default: InsertKeyChar(code); break;
    }
    return 0;
}

s32 ImeProc::OnKeyUp(s32 code) {
    if (m_bEnabled && code == kKeyShift) m_bShift = 0;
    return 0;
}

// The digit keys have no shifted characters here: with Shift they fall through to the keypad's
// table, which does not know them, and insert nothing.
void ImeProc::InsertKeyChar(s32 code) {
    s32 c = m_bShift ? ShiftedChar(code) : UnshiftedChar(code);
    // The keypad is tried after either table, so its keys give the same character with and without
    // Shift: 97 gives '1'.
    if (c == -1) c = KeypadChar(code);
    if (c == -1) return;
    char text[4];
    wsprintfA(text, "%c", c);
    InsertText(text, 1);
}

s32 ImeProc::UnshiftedChar(s32 code) {
    if (IsLetterKey(code)) return code + ('a' - 'A');
    if (IsDigitKey(code)) return code;
    const JisKey* key = FindJisKey(code);
    // The cast keeps a found character from being negative, so it cannot be mistaken for the -1
    // that means no character.
    return key ? u8(key->plain) : -1;
}

s32 ImeProc::ShiftedChar(s32 code) {
    if (IsLetterKey(code)) return code;
    const JisKey* key = FindJisKey(code);
    return key ? u8(key->shifted) : -1;
}

s32 ImeProc::KeypadChar(s32 code) {
    if (code >= 96 && code <= 105) return '0' + (code - 96);
    switch (code) {
        case 106: return '*';
        case 107: return '+';
        case 109: return '-';
        case 110: return '.';
        case 111: return '/';
        default: return -1;
    }
}

// ---- editing ----

s32 ImeProc::CountChars(const char* bytes, s32 n) const {
    s32 chars = 0;
    // A lead byte takes the next byte with it only if that byte lies within n. A lead byte, its
    // second byte and 'A' make 2 characters; a lead byte alone makes 1.
    for (s32 i = 0; i < n; ++chars) {
        i += (IsLeadByte(u8(bytes[i])) && i + 1 < n) ? 2 : 1;
    }
    return chars;
}

s32 ImeProc::InsertText(const char* bytes, s32 n) {
    // All or nothing: text that does not fit is refused whole, since cutting it could split a
    // double-byte character.
    if (!bytes || n < 0 || m_nLength + n > kMaxTextBytes) return 0;
    // The tail moves with its terminator, hence the + 1. With "abc", the caret at byte 1 and "XY"
    // to insert, 3 bytes move from offset 1 to 3 and the result is "aXYbc".
    std::memmove(m_szText + m_nCaretBytes + n, m_szText + m_nCaretBytes, size_t(m_nLength - m_nCaretBytes + 1));
    m_nLength += n;
    m_szText[m_nLength] = '\0';
    std::memcpy(m_szText + m_nCaretBytes, bytes, size_t(n));
    const s32 chars = CountChars(bytes, n);
    // The count must grow before the caret moves, because MoveCaret refuses a position beyond
    // m_nCharCount.
    m_nCharCount += chars;
    MoveCaret(chars);
    return 1;
}

// The caret is held in characters and in bytes. The byte offset is recounted from the start of the
// text, since a second byte can look like a lead byte when read backwards. After one double-byte
// character and 'a', caret 2 is byte 3. A move out of range changes nothing and returns false.
bool ImeProc::MoveCaret(s32 delta) {
    const s32 caret = m_nCaret + delta;
    if (caret < 0 || caret > m_nCharCount) return false;
    m_nCaret = caret;
    s32 bytes = 0;
    for (s32 c = 0; c < caret && bytes < m_nLength; ++c) {
        bytes += (IsLeadByte(u8(m_szText[bytes])) && bytes + 1 < m_nLength) ? 2 : 1;
    }
    m_nCaretBytes = bytes;
    return true;
}

// Removes the whole character after the caret, which stays where it is. A lead byte that is the
// last byte of the text is left in, and the count with it.
void ImeProc::DeleteAtCaret() {
    const s32 left = m_nLength - m_nCaretBytes;
    if (left <= 0) return;
    const bool lead = IsLeadByte(u8(m_szText[m_nCaretBytes]));
    if (lead && left >= 2) {
        RemoveBytes(2);
    } else if (!lead) {
        RemoveBytes(1);
    } else {
        return;
    }
    if (m_nCharCount > 0) --m_nCharCount;
}

// Leaves m_nCharCount to the caller, which knows how many characters the bytes were. With length
// 5, caret byte 1 and n = 2, the 2 remaining bytes and the terminator move down and the length
// becomes 3.
void ImeProc::RemoveBytes(s32 n) {
    if (n <= 0 || n > m_nLength - m_nCaretBytes) return;
    std::memmove(m_szText + m_nCaretBytes, m_szText + m_nCaretBytes + n, size_t(m_nLength - m_nCaretBytes - n + 1));
    m_nLength -= n;
    m_szText[m_nLength] = '\0';
}

s32 ImeProc::CountBytes(const char* text, s32* doubles, s32 limit) {
    s32 bytes = 0, d = 0;
    if (text) {
        for (s32 chars = 0; chars < kCountLimit && text[bytes] != '\0'; ++chars) {
            if (IsLeadByte(u8(text[bytes])) && text[bytes + 1] != '\0') {
                bytes += 2;
                ++d;
            } else {
                bytes += 1;
            }
            // The limit is tested after a whole character, so the result can pass it by one byte:
            // two double-byte characters with limit 3 give 4. A limit of 0 or less sets none.
            if (limit > 0 && bytes >= limit) break;
        }
    }
    if (doubles) *doubles = d;
    return bytes;
}

// A negative value only reads the flag. Opening a list sets it and closing does not clear it, so a
// caller that wants to notice the next opening passes 0.
s32 ImeProc::ExchangeCandidateFlag(s32 value) {
    const s32 previous = m_nCandidateOpened;
    if (value >= 0) m_nCandidateOpened = value;
    return previous;
}

// ---- the input method's composition ----

s32 ImeProc::OnStartComposition() { return 0; }

s32 ImeProc::OnSetContext(s32) { return 0; }

// Works even while entry is disabled, so no composition text is left behind. Text already
// committed is in m_szText and stays.
s32 ImeProc::OnEndComposition() {
    std::memset(m_szCandidates, 0, sizeof m_szCandidates);
    std::memset(m_szComposition, 0, sizeof m_szComposition);
    return 0;
}

s32 ImeProc::OnComposition(u32 flags) {
    if (!m_bEnabled) return 0;
    // Both reads use m_szComposition, so the result goes first: when both flags are set, the new
    // composition string must be what remains there.
    if (flags & kCompositionResult) ReadResult();
    if (flags & kCompositionString) ReadComposition();
    ReadClauses();
    ReadTargetPos();
    return 0;
}

// The result passes through the composition field on its way into the text. A read that fails
// (a negative count, or a string that does not fit with its terminator) reads nothing.
void ImeProc::ReadResult() {
    const LONG n = m_Context.GetCompositionString(kCompositionResult, m_szComposition, kMaxTextBytes);
    if (n < 0 || n > kMaxTextBytes) return;
    m_szComposition[n] = '\0';
    // A result too long for the space left in the text is dropped whole by InsertText.
    InsertText(m_szComposition, s32(n));
}

void ImeProc::ReadComposition() {
    const LONG n = m_Context.GetCompositionString(kCompositionString, m_szComposition, kMaxTextBytes);
    if (n < 0 || n > kMaxTextBytes) return;
    m_szComposition[n] = '\0';
}

// The entry after the last clause holds the total length, so the count is one less than the
// entries returned: −1 without clause information.
void ImeProc::ReadClauses() {
    const LONG n = m_Context.GetCompositionString(kCompositionClauses, m_ClauseOffsets, sizeof m_ClauseOffsets);
    if (n < 0 || n > LONG(sizeof m_ClauseOffsets)) return;
    // Offsets 0, 4, 10 arrive as 12 bytes and give 12 / 4 - 1 = 2 clauses.
    m_nClauseCount = s32(n / 4) - 1;
}

// The clause being converted starts at the first byte whose attribute marks it; without one the
// position stays. Only the attribute bytes read are looked at.
void ImeProc::ReadTargetPos() {
    u8 attributes[kTextSize];
    const LONG n = m_Context.GetCompositionString(kCompositionAttributes, attributes, sizeof attributes);
    if (n < 0 || n > LONG(sizeof attributes)) return;
    for (s32 i = 0; i < s32(n); ++i) {
        if (attributes[i] == kAttrTargetConverted || attributes[i] == kAttrTargetNotConverted) {
            // This is a byte position in the composition string, the same unit as the clause
            // offsets that GetClauseRange compares it with.
            m_nTargetPos = i;
            return;
        }
    }
}

// ---- candidates ----

s32 ImeProc::OnNotify(s32 command, s32) {
    if (!m_bEnabled) return 0;
    switch (command) {
        case kNotifyOpenCandidate:
            std::memset(m_szCandidates, 0, sizeof m_szCandidates);
            ReadCandidates(true);
            // Has to follow the read, because BuildCandidatePage sets the selection too. It is a
            // line index within the page, counted from 0.
            m_nCandidateSelection = 2;
            m_nCandidateOpened = 1;
            return 0;
        case kNotifyChangeCandidate:
            std::memset(m_szCandidates, 0, sizeof m_szCandidates);
            ReadCandidates(false);
            return 0;
        case kNotifyCloseCandidate:
            std::memset(m_szCandidates, 0, sizeof m_szCandidates);
            m_nCandidateCount = 0;
            return 0;
        default: return 1;
    }
}

bool ImeProc::ReadCandidates(bool openPage) {
    // A call without a buffer asks for the size needed; the second call fills the block. A size
    // too small for the fixed part of the list counts as no candidates.
    const DWORD size = m_Context.GetCandidateList(0, nullptr, 0);
    if (size < offsetof(CANDIDATELIST, dwOffset)) {
        m_nCandidateCount = 0;
        return false;
    }
    // Allocated as DWORDs so that the list is aligned, with the size rounded up: 30 bytes take 8
    // DWORDs. It must be freed as the same type.
    CANDIDATELIST* list = reinterpret_cast<CANDIDATELIST*>(new (std::nothrow) DWORD[(size + 3) / 4]);
    const bool read = list && m_Context.GetCandidateList(0, list, size) != 0;
    if (read) {
        // Opening shows the first page whatever the list has selected. Otherwise the mask clears
        // the top bit, so the selection cannot turn negative as a signed number.
        BuildCandidatePage(openPage ? 0 : s32(list->dwSelection & 0x7FFFFFFF), list, size);
    } else {
        m_nCandidateCount = 0;
    }
    delete[] reinterpret_cast<DWORD*>(list);
    return read;
}

// Offsets in the list are checked against its size: the slot, the string's start and its
// terminator must lie inside. The pointer returned leads into the list, so it is good only until
// ReadCandidates frees that block.
const char* ImeProc::CandidateString(const CANDIDATELIST* list, u32 size, u32 index) {
    const size_t slot = offsetof(CANDIDATELIST, dwOffset) + size_t(index) * sizeof(DWORD);
    if (slot + sizeof(DWORD) > size) return nullptr;
    DWORD offset = 0;
    std::memcpy(&offset, reinterpret_cast<const u8*>(list) + slot, sizeof offset);
    if (offset >= size) return nullptr;
    const char* text = reinterpret_cast<const char*>(list) + offset;
    return std::memchr(text, '\0', size - offset) ? text : nullptr;
}

// The page of nine around `selection` as lines "1. ..." to "9. ...". A line that does not fit
// the candidate text whole (or a candidate the list does not hold) ends the page there.
void ImeProc::BuildCandidatePage(s32 selection, const CANDIDATELIST* list, u32 size) {
    std::memset(m_szCandidates, 0, sizeof m_szCandidates);
    const s32 pageStart = (selection / kCandidatesPerPage) * kCandidatesPerPage;
    s32 pageEnd = pageStart + kCandidatesPerPage;
    if (list->dwCount < u32(pageEnd)) pageEnd = s32(list->dwCount);
    m_nCandidateSelection = selection % kCandidatesPerPage;
    m_nCandidateCount = pageEnd > pageStart ? pageEnd - pageStart : 0;
    m_CandidateLineEnds[0] = 0;
    s32 total = 0;
    for (s32 i = 0; i < m_nCandidateCount; ++i) {
        const char* candidate = CandidateString(list, size, u32(pageStart + i));
        char line[kTextSize];
        const s32 n = candidate ? wsprintfA(line, "%1d. %s\n", i + 1, candidate) : 0;
        // A missing final newline shows that the line was cut short.
        if (n <= 0 || line[n - 1] != '\n' || total + n > kMaxTextBytes) {
            m_nCandidateCount = i;
            break;
        }
        // The terminator is copied too and the next line overwrites it, so the text is terminated
        // wherever the loop stops.
        std::memcpy(m_szCandidates + total, line, size_t(n) + 1);
        total += n;
        // Each entry is the end of one line and the start of the next: "1. ab" and "2. c" with
        // their newlines give 0, 6, 11.
        m_CandidateLineEnds[i + 1] = u32(total);
    }
}

void ImeProc::GetCandidateLineRange(s32 line, s32* start, s32* end, bool* selected) const {
    const bool inside = line >= 0 && line < m_nCandidateCount;
    if (start) *start = inside ? s32(m_CandidateLineEnds[line]) : 0;
    // The end is inclusive and falls on the newline. A line outside the page gets 0 and -1, which
    // callers turn into length 0.
    if (end) *end = inside ? s32(m_CandidateLineEnds[line + 1]) - 1 : -1;
    if (selected) *selected = inside && line == m_nCandidateSelection;
}

void ImeProc::GetCandidateLine(s32 line, char* buffer, s32* length, bool* selected) const {
    s32 start = 0, end = -1;
    GetCandidateLineRange(line, &start, &end, selected);
    const s32 n = end - start + 1;
    // This length counts the newline, which the copy replaces with the terminator, so a buffer of
    // that many bytes is enough for a line that exists.
    if (length) *length = n;
    if (!buffer) return;
    buffer[0] = '\0';
    if (n <= 0) return;
    std::memcpy(buffer, m_szCandidates + start, size_t(n));
    buffer[n - 1] = '\0';
}

// The offsets come from the input method: a clause that does not lie inside the composition
// string reads as empty.
void ImeProc::GetClauseRange(s32 clause, s32* start, s32* end, bool* target) const {
    s32 s = 0, e = -1;
    // A clause needs its own offset and the next one, so the last slot cannot begin a clause.
    if (clause >= 0 && clause < m_nClauseCount && clause + 1 < kClauseSlots) {
        const u32 from = m_ClauseOffsets[clause], to = m_ClauseOffsets[clause + 1];
        const u32 length = u32(std::strlen(m_szComposition));
        if (from < to && to <= length) {
            s = s32(from);
            e = s32(to) - 1;
        }
    }
    if (start) *start = s;
    if (end) *end = e;
    // An empty clause is never the target. While no attribute has marked a position it is still 0,
    // so a clause starting at byte 0 counts as the target.
    if (target) *target = e >= s && s == m_nTargetPos;
}

void ImeProc::GetClause(s32 clause, char* buffer, s32* length, bool* target) const {
    s32 start = 0, end = -1;
    GetClauseRange(clause, &start, &end, target);
    const s32 n = end - start + 1;
    if (length) *length = n;
    if (!buffer) return;
    if (n > 0) std::memcpy(buffer, m_szComposition + start, size_t(n));
    // Unlike a candidate line, the terminator comes on top of the length here, so the buffer needs
    // one byte more than the length reported.
    buffer[n > 0 ? n : 0] = '\0';
}
