#pragma once
// A pack archive mounted into the file access.
#include <memory>
#include <string>

#include "PackArchive.h"
#include "file/Mount.h"

namespace Engine::Pack {

class PackMount final : public IMount {
public:
    PackMount(std::shared_ptr<const PackArchive> archive, std::string name)
        : m_Archive(std::move(archive)), m_Name(std::move(name)) {}
    // Null when the entry is missing or its first chunk is damaged; a damaged entry is named
    // on standard error with the pack.
    IFileReader* Open(const std::string& path) override;

private:
    std::shared_ptr<const PackArchive> m_Archive;
    std::string m_Name;  // the pack file, as it was mounted
};

// The file access's pack opener: null when the file is not a pack it can open with
// `password`. The reason goes to standard error (never the password).
std::unique_ptr<IMount> OpenPackMount(const std::string& path, const char* password);

}  // namespace Engine::Pack
