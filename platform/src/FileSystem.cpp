/*
 * Reports the working and program directories and adds separators to paths in fixed buffers,
 * signalling failure by return value instead of throwing.
 */
#include "Platform/FileSystem.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

DWORD GetCurrentDirectoryA(DWORD size, char* buf) {
    std::error_code error;
    const std::string path = std::filesystem::current_path(error).string();
    if (error || path.size() >= std::numeric_limits<DWORD>::max()) return 0;
    const auto length = static_cast<DWORD>(path.size());
    // The size needed counts the terminator, the length returned on success does not: "/home"
    // needs 6 and returns 5.
    if (buf == nullptr || size < length + 1) return length + 1;
    std::memcpy(buf, path.c_str(), length + 1);
    return length;
}

namespace Platform {

bool AppendPathSeparator(char* path, std::size_t capacity) {
    if (path == nullptr) return false;
    const std::size_t length = strnlen(path, capacity);
    if (length == capacity) return false;  // not terminated within the buffer
    if (length > 0 && path[length - 1] == kPathSeparator) return true;
    // Room for the separator and a new terminator: "ab" needs a capacity of 4.
    if (length + 2 > capacity) return false;
    path[length] = kPathSeparator;
    path[length + 1] = '\0';
    return true;
}

std::string GetExecutableDir() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // LoadLibraryA skips the program folder when this is empty.
    if (error) return {};
    return exe.parent_path().string();
}

}  // namespace Platform
