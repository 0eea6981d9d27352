#pragma once
// One loaded plug-in library: loaded by full path, freed when the object goes away.
#include <filesystem>
#include <memory>

#include "Platform/WinTypes.h"

namespace Engine::Plugin {

class PluginLibrary {
public:
    // Null when the file is missing or is not a loadable library.
    static std::shared_ptr<PluginLibrary> Open(const std::filesystem::path& path);

    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The export of that name cast to its function type; null when the library lacks it.
    template <typename Function>
    Function Find(const char* name) const {
        return reinterpret_cast<Function>(FindAddress(name));
    }

private:
    explicit PluginLibrary(HMODULE module) : m_Module(module) {}
    FARPROC FindAddress(const char* name) const;

    HMODULE m_Module;
};

}  // namespace Engine::Plugin
