#include "Dlg/ImeProc.h"

#include <cstring>

#include "Dlg/cDialogBase.h"

ImeProc g_ImeProc;
HWND g_hMainWnd = nullptr;
HIMC g_hImeContext = nullptr;
HINSTANCE g_hInstance = nullptr;
HKL g_hKeyboardLayout = nullptr;

cDialogBase* ImeProc::m_pTargetDialog = nullptr;

HIMC cImeContext::Attach(HWND window) {
    m_hContext = ImmGetContext(window);
    m_hWindow = window;
    return m_hContext;
}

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

s32 ImeProc::Finish() {
    if (m_pTargetDialog) {
        m_pTargetDialog->OnNotify(-1, kDlgCodeEnter, 0, 0, 0.0f, 0.0f);
    }
    ClearEntry();
    m_nCandidateCount = 0;
    return 1;
}

// What Attach and Finish both start afresh: the composition, the text and the caret.
void ImeProc::ClearEntry() {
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
    if (dialog && m_pTargetDialog == dialog) {
        m_pTargetDialog = nullptr;
    }
}
