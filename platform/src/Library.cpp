#include "Platform/Library.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Platform/FileSystem.h"

namespace {

// Handles handed out by LoadLibraryA with their reference counts, so that freeing a handle
// that was never loaded (or freeing it once too often) fails instead of corrupting the loader.
class LoadedLibraries {
public:
    void Add(void* handle) {
        std::lock_guard lock(m_mutex);
        ++m_counts[handle];
    }
    bool Remove(void* handle) {
        std::lock_guard lock(m_mutex);
        const auto found = m_counts.find(handle);
        if (found == m_counts.end()) return false;
        if (--found->second == 0) m_counts.erase(found);
        return true;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<void*, int> m_counts;
};

LoadedLibraries& Loaded() {
    static LoadedLibraries loaded;
    return loaded;
}

void* OpenFile(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* OpenIfPresent(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    return OpenFile(path.string());
}

// Windows looks beside the program first, then in the current directory, then system-wide.
void* OpenBareName(const std::string& name) {
    const std::string exeDir = Platform::GetExecutableDir();
    if (!exeDir.empty()) {
        if (void* handle = OpenIfPresent(std::filesystem::path(exeDir) / name)) return handle;
    }
    if (void* handle = OpenIfPresent(std::filesystem::path(".") / name)) return handle;
    return OpenFile(name);
}

}  // namespace

HMODULE LoadLibraryA(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') return nullptr;
    const std::string name = fileName;
    void* handle = name.find(Platform::kPathSeparator) == std::string::npos ? OpenBareName(name) : OpenFile(name);
    if (handle != nullptr) Loaded().Add(handle);
    return handle;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr || !Loaded().Remove(module)) return FALSE;
    return dlclose(module) == 0 ? TRUE : FALSE;
}

HMODULE GetModuleHandleA(const char* moduleName) {
    if (moduleName == nullptr) {
        static void* const program = dlopen(nullptr, RTLD_NOW | RTLD_LOCAL);
        return program;
    }
    void* handle = dlopen(moduleName, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);  // the library stays loaded; no reference is kept
    return handle;
}
