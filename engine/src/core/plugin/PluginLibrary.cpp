/*
 * Turns a plug-in path into a shared handle that unloads the module when its last owner lets go.
 */
#include "plugin/PluginLibrary.h"

#include <system_error>

#include "Platform/Library.h"

namespace Engine::Plugin {

std::shared_ptr<PluginLibrary> PluginLibrary::Open(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    // A full path: the loader never goes looking along its search path.
    const std::string absolute = std::filesystem::absolute(path, error).string();
    if (error) return nullptr;
    HMODULE module = LoadLibraryA(absolute.c_str());
    if (module == nullptr) return nullptr;
    return std::shared_ptr<PluginLibrary>(new PluginLibrary(module));
}

// Addresses from Find point into the module and must not be used after this, so their users hold a
// shared pointer to the library.
PluginLibrary::~PluginLibrary() {
    FreeLibrary(m_Module);
}

FARPROC PluginLibrary::FindAddress(const char* name) const {
    return GetProcAddress(m_Module, name);
}

}  // namespace Engine::Plugin
