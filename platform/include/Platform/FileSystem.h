#pragma once
// Folders: the current directory with Windows' buffer rules, the host path separator,
// and the folder of the running program.
#include <cstddef>
#include <string>

#include "Platform/WinTypes.h"

// Writes the current directory into buf when it fits with its terminator and returns its
// length without the terminator. When buf is null or too small, returns the size needed
// (terminator included) and leaves buf untouched. Returns 0 when the directory cannot be read.
DWORD GetCurrentDirectoryA(DWORD size, char* buf);

namespace Platform {

inline constexpr char kPathSeparator = '/';

// Appends the separator to the NUL-terminated path in a buffer of `capacity` bytes unless the
// path already ends with one. Returns false, leaving the path as it is, when there is no room.
bool AppendPathSeparator(char* path, std::size_t capacity);

// The folder that holds the running program (no trailing separator); empty when unknown.
std::string GetExecutableDir();

}  // namespace Platform
