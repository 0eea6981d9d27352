#pragma once
// Message boxes. Every box is written to standard error (caption and text turned from cp932
// into UTF-8); when the window backend has installed a hook, the hook shows a real box as well.
#include "Platform/WinTypes.h"

inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_OKCANCEL = 0x01;
inline constexpr UINT MB_YESNO = 0x04;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONSTOP;
inline constexpr UINT MB_ICONHAND = MB_ICONSTOP;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x40;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// text and caption are cp932 (null is shown as empty). Returns the button pressed: the hook's
// answer when a hook showed the box, IDOK otherwise.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace Platform {

// Shows a real box for the window backend. Caption and text arrive as UTF-8.
// Returns the button pressed, or 0 when it could not show a box (MessageBoxA then answers IDOK).
using MessageBoxHook = int (*)(HWND owner, const char* captionUtf8, const char* textUtf8, UINT type);

// Installs the hook (null removes it) and returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace Platform
