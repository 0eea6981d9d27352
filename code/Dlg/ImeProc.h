#pragma once
// The program's one text-entry processor behind the dialogs' edit boxes: a line of cp932 text
// with a caret, fed by key-downs (turned into characters as a Japanese keyboard prints them) and
// by the input method's conversion (the composition string, its clauses and target clause, each
// converted result inserted at the caret, and the current page of candidates as printable
// lines). Enter reports the end of an entry (code 12) to the target dialog and empties the text.
// Every dialog window attaches it to the main window and becomes its target when it is built;
// the focused edit box loads its text into it and copies it back every frame.
//
// cImeContext wraps the input-method context of the main window: each operation is one call
// of the input-method library.
#include "Engine/Types.h"
#include "Platform/Ime.h"

class cDialogBase;

class cImeContext {
public:
    cImeContext() {}
    ~cImeContext() {}

    // Takes the context of the window and remembers the window.
    HIMC Attach(HWND window);
    BOOL ReleaseContext();
    BOOL Configure(HKL layout);
    BOOL GetOpenStatus();
    BOOL SetOpenStatus(BOOL open);
    BOOL GetConversionStatus(DWORD* conversion, DWORD* sentence);
    BOOL SetConversionStatus(DWORD conversion, DWORD sentence);
    LONG GetCompositionString(DWORD index, void* buffer, DWORD size);
    DWORD GetCandidateList(DWORD index, CANDIDATELIST* list, DWORD size);
    BOOL Notify(DWORD action, DWORD index, DWORD value);

    HIMC GetContext() const { return m_hContext; }
    HWND GetWindowHandle() const { return m_hWindow; }

private:
    HIMC m_hContext = nullptr;
    HWND m_hWindow = nullptr;
};

class ImeProc {
public:
    enum : s32 {
        kTextSize = 1024,
        // The text holds at most this many bytes; input beyond is refused.
        kMaxTextBytes = kTextSize - 1,
        kClauseSlots = 256,
        kCandidatesPerPage = 9,
        kCandidateLines = kCandidatesPerPage + 1,
        // CountBytes walks at most this many characters.
        kCountLimit = 256,
        // Virtual-key codes the processor acts on.
        kKeyBackspace = 8,
        kKeyEnter = 13,
        kKeyShift = 16,
        kKeySpace = 32,
        kKeyLeft = 37,
        kKeyRight = 39,
        kKeyDelete = 46,
        // Commands of the input-method notify message.
        kNotifyChangeCandidate = 3,
        kNotifyCloseCandidate = 4,
        kNotifyOpenCandidate = 5,
        // Flags of the composition message.
        kCompositionString = 0x8,
        kCompositionAttributes = 0x10,
        kCompositionClauses = 0x20,
        kCompositionResult = 0x800,
    };

    ImeProc();
    ImeProc(const ImeProc&) = delete;
    ImeProc& operator=(const ImeProc&) = delete;

    // Ends an entry: code 12 (id −1) to the target dialog, then the text, caret, composition
    // and candidate page are cleared. Returns 1.
    virtual s32 Finish();

    // A non-null window is attached (its input-method context taken); a non-null target becomes
    // the target dialog. Then the entry starts empty and input is enabled.
    void Attach(HWND window, cDialogBase* target);

    // ---- the window's messages ----
    s32 OnKeyDown(s32 code);
    s32 OnKeyUp(s32 code);
    s32 OnComposition(u32 flags);
    // 0 for the candidate commands 3, 4 and 5, 1 for any other.
    s32 OnNotify(s32 command, s32 unused);
    s32 OnStartComposition();
    s32 OnSetContext(s32 unused);
    // Clears the candidate text and the composition string (which a result passed through).
    s32 OnEndComposition();

    // ---- editing ----
    // Inserts n bytes at the caret and moves the caret behind them. Input that would take the
    // text past kMaxTextBytes is refused whole: 0, and nothing changes.
    s32 InsertText(const char* bytes, s32 n);
    // By characters; false (and no move) past either end.
    bool MoveCaret(s32 delta);
    // The character at the caret, a double-byte one whole; nothing at the end of the text.
    void DeleteAtCaret();
    void RemoveBytes(s32 n);
    // The bytes of at most 256 characters of the text, stopping at its end or, with a limit above
    // 0, once the bytes reach the limit; the double-byte characters among them into *doubles.
    static s32 CountBytes(const char* text, s32* doubles, s32 limit);
    void SetEnabled(bool on) { m_bEnabled = on ? 1 : 0; }
    // The candidate-opened flag; a value of 0 or more replaces it, a negative one only reads it.
    s32 ExchangeCandidateFlag(s32 value);

    // ---- reading ----
    const char* GetText() const { return m_szText; }
    s32 GetLength() const { return m_nLength; }
    s32 GetCaret() const { return m_nCaretBytes; }
    s32 GetCaretChars() const { return m_nCaret; }
    s32 GetCharCount() const { return m_nCharCount; }
    bool IsShiftDown() const { return m_bShift != 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    const char* GetCompositionString() const { return m_szComposition; }
    const char* GetCandidateText() const { return m_szCandidates; }
    s32 GetCandidateCount() const { return m_nCandidateCount; }
    s32 GetCandidateSelection() const { return m_nCandidateSelection; }
    s32 GetClauseCount() const { return m_nClauseCount; }
    s32 GetTargetPos() const { return m_nTargetPos; }
    const cImeContext& GetContext() const { return m_Context; }

    // Line `line` of the candidate page: its bytes [start, end] (end is the line break), and
    // whether it is the selected one. A line outside the page gives start 0, end −1.
    void GetCandidateLineRange(s32 line, s32* start, s32* end, bool* selected) const;
    // The line without its break into `buffer` (kTextSize bytes); length 0 outside the page.
    void GetCandidateLine(s32 line, char* buffer, s32* length, bool* selected) const;
    // Clause `clause` of the composition string: bytes [start, end], and whether the clause being
    // converted starts there. A clause outside the count gives start 0, end −1.
    void GetClauseRange(s32 clause, s32* start, s32* end, bool* target) const;
    // The clause into `buffer` (kTextSize bytes), terminated; length 0 outside the count.
    void GetClause(s32 clause, char* buffer, s32* length, bool* target) const;

    // A lead byte and the byte after it are one character.
    static bool IsLeadByte(u8 byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFE); }
    // The characters of a key as a Japanese keyboard prints them; −1 for none.
    static s32 UnshiftedChar(s32 code);
    static s32 ShiftedChar(s32 code);
    static s32 KeypadChar(s32 code);

    static cDialogBase* GetTargetDialog() { return m_pTargetDialog; }
    // A dialog that goes away lets go of the processor, so that it receives nothing afterwards.
    static void ForgetTarget(cDialogBase* dialog);

private:
    void ClearEntry();
    void InsertKeyChar(s32 code);
    void ReadResult();
    void ReadComposition();
    void ReadClauses();
    void ReadTargetPos();
    // Reads candidate list 0 and builds a page of it: around its own selection, or page 0 with
    // `openPage`. False when no list could be read.
    bool ReadCandidates(bool openPage);
    void BuildCandidatePage(s32 selection, const CANDIDATELIST* list, u32 size);
    // Candidate `index` of the list when its offset and terminator lie inside the list's bytes.
    static const char* CandidateString(const CANDIDATELIST* list, u32 size, u32 index);
    s32 CountChars(const char* bytes, s32 n) const;

    cImeContext m_Context;
    char m_szCandidates[kTextSize];
    char m_szComposition[kTextSize];
    u32 m_ClauseOffsets[kClauseSlots];
    s32 m_nClauseCount;
    u32 m_CandidateLineEnds[kCandidateLines];
    s32 m_nCandidateCount;
    s32 m_nTargetPos;
    s32 m_nCandidateSelection;
    s32 m_nCaret;
    s32 m_nCharCount;
    char m_szText[kTextSize];
    u8 m_bShift;
    s32 m_nCaretBytes;
    s32 m_nLength;
    u8 m_bEnabled;
    s32 m_nCandidateOpened;

    static cDialogBase* m_pTargetDialog;
};

// The processor every dialog window hands out.
extern ImeProc g_ImeProc;

// What the first dialog window learnt about the main window and the input method.
extern HWND g_hMainWnd;
extern HIMC g_hImeContext;
extern HINSTANCE g_hInstance;
extern HKL g_hKeyboardLayout;
