#pragma once
// The input method (imm32) as a scriptable stand-in. Its state lives in one in-process object,
// Platform::GetImeState(), which tests fill directly and which the window backend fills from
// the host's text-editing events. Strings are cp932.
#include <string>
#include <vector>

#include "Platform/WinTypes.h"

// Indexes of ImmGetCompositionStringA.
inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr DWORD GCS_COMPATTR = 0x0010;
inline constexpr DWORD GCS_COMPCLAUSE = 0x0020;
inline constexpr DWORD GCS_RESULTSTR = 0x0800;

// Attributes of the composition bytes.
inline constexpr BYTE ATTR_INPUT = 0;
inline constexpr BYTE ATTR_TARGET_CONVERTED = 1;
inline constexpr BYTE ATTR_CONVERTED = 2;
inline constexpr BYTE ATTR_TARGET_NOTCONVERTED = 3;

// Failures of ImmGetCompositionStringA.
inline constexpr LONG IMM_ERROR_NODATA = -1;
inline constexpr LONG IMM_ERROR_GENERAL = -2;

// Commands of the input-method notify message.
inline constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
inline constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
inline constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;

// Actions of ImmNotifyIME.
inline constexpr DWORD NI_OPENCANDIDATE = 0x0010;
inline constexpr DWORD NI_CLOSECANDIDATE = 0x0011;
inline constexpr DWORD NI_SELECTCANDIDATESTR = 0x0012;
inline constexpr DWORD NI_CHANGECANDIDATELIST = 0x0013;
inline constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
inline constexpr DWORD CPS_COMPLETE = 0x0001;
inline constexpr DWORD CPS_CONVERT = 0x0002;
inline constexpr DWORD CPS_REVERT = 0x0003;
inline constexpr DWORD CPS_CANCEL = 0x0004;

inline constexpr DWORD IME_CAND_READ = 0x0001;

// The candidate list as imm32 lays it out: a header, one offset per candidate (counted from
// the start of the record), then the NUL-terminated strings. dwSize covers all of it.
struct CANDIDATELIST {
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
};
using LPCANDIDATELIST = CANDIDATELIST*;

// The keyboard layout of every thread: Japanese (JIS).
inline constexpr UINT_PTR kJapaneseKeyboardLayout = 0x04110411;
HKL GetKeyboardLayout(DWORD threadId);

namespace Platform {

struct ImeNotification {
    DWORD action;
    DWORD index;
    DWORD value;
};

struct ImeState {
    bool available = true;    // ImmIsIME
    bool open = false;        // ImmGetOpenStatus / ImmSetOpenStatus
    DWORD conversion = 0;     // ImmGetConversionStatus / ImmSetConversionStatus
    DWORD sentence = 0;

    std::string composition;          // GCS_COMPSTR
    std::vector<DWORD> clauses;       // GCS_COMPCLAUSE byte offsets; empty = one clause over it all
    std::vector<BYTE> attributes;     // GCS_COMPATTR, one per byte; empty = ATTR_INPUT throughout
    std::string result;               // GCS_RESULTSTR

    std::vector<std::string> candidates;  // candidate list 0; empty = no list open
    DWORD candidateSelection = 0;
    DWORD candidatePageSize = 9;

    std::vector<ImeNotification> notifications;  // every ImmNotifyIME call, in order

    // Back to a closed input method with nothing composed.
    void Reset() { *this = ImeState{}; }
};

// The one input-method state of the program.
ImeState& GetImeState();

}  // namespace Platform

// The context of a window: one shared context for any window, null for no window.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
BOOL ImmIsIME(HKL layout);
// There is no configuration dialog here: always FALSE.
BOOL ImmConfigureIMEA(HKL layout, HWND window, DWORD mode, LPVOID data);

// Each of these fails (FALSE, 0 or IMM_ERROR_GENERAL) for a context ImmGetContext did not give.
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);

// With a size of 0 returns the bytes the index needs. Otherwise copies them (no terminator) and
// returns their count; IMM_ERROR_GENERAL when they do not fit or the index is unknown.
LONG ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD size);

// With a null list or a size of 0 returns the bytes list `index` needs (0 when no list is open).
// Otherwise fills it and returns its size; 0 when it does not fit.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, LPCANDIDATELIST list, DWORD size);

// Records the call in the state. NI_COMPOSITIONSTR with CPS_CANCEL drops the composition,
// with CPS_COMPLETE makes it the result; NI_CLOSECANDIDATE drops the candidates;
// NI_SELECTCANDIDATESTR selects candidate `value`.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
