#pragma once
// The Windows names the game was written against, mapped onto plain C++ types.
// Handles are opaque pointers; nothing here owns anything.
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using LCID = DWORD;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPDWORD = DWORD*;
using LPVOID = void*;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using LPARAM = LONG_PTR;
using WPARAM = UINT_PTR;
using LRESULT = LONG_PTR;

using HANDLE = void*;
using HWND = void*;
using HINSTANCE = void*;
using HMODULE = HINSTANCE;
using HKL = void*;
using HIMC = void*;

// A function found in a loaded library; callers cast it to its real type
// (void (*)() so that the cast draws no cast-function-type warning).
using FARPROC = void (*)();

// Calling conventions mean nothing on this platform.
#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif

// Macros as in Windows, so that other headers defining them the same way do not clash.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif
