#pragma once
// The program's one text-entry processor behind the dialogs' edit boxes: a line of cp932 text
// with a caret, fed by key-downs and the input method's composition, and reporting the end of
// an entry (Enter) to its target dialog. Every dialog window attaches it to the main window and
// becomes its target when it is built; a window that goes away lets go of it.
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
        kClauseSlots = 256,
        kCandidateLines = 10,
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

    const char* GetText() const { return m_szText; }
    s32 GetLength() const { return m_nLength; }
    s32 GetCaret() const { return m_nCaretBytes; }
    const char* GetCompositionString() const { return m_szComposition; }
    const char* GetCandidateText() const { return m_szCandidates; }
    const cImeContext& GetContext() const { return m_Context; }

    static bool IsLeadByte(u8 byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFE); }

    static cDialogBase* GetTargetDialog() { return m_pTargetDialog; }
    // A dialog that goes away lets go of the processor, so that it receives nothing afterwards.
    static void ForgetTarget(cDialogBase* dialog);

private:
    void ClearEntry();

    cImeContext m_Context;
    char m_szCandidates[kTextSize];
    char m_szComposition[kTextSize];
    u32 m_ClauseOffsets[kClauseSlots];
    s32 m_nClauseCount;
    u32 m_CandidateLineEnds[kCandidateLines + 1];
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
