#pragma once
// Loadable libraries (plug-ins) over the host's dynamic loader.
#include "Platform/WinTypes.h"

// Loads a shared library with all its symbols bound at once and kept private to it.
// A bare file name is looked for as Windows does: first in the program's folder, then in the
// current directory, then along the loader's usual search path. Null when it cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);

// The address of an exported function, or null.
FARPROC GetProcAddress(HMODULE module, const char* name);

// Drops one reference taken by LoadLibraryA. FALSE for a null or unknown handle.
BOOL FreeLibrary(HMODULE module);

// Null gives the running program itself. A name gives an already loaded library without
// taking a reference (null when it is not loaded).
HMODULE GetModuleHandleA(const char* moduleName);
