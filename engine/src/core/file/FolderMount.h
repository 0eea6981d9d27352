#pragma once
// Files of a plain folder on disk.
#include <string>

#include "file/Mount.h"

namespace Engine {

class FolderMount final : public IMount {
public:
    explicit FolderMount(std::string root) : m_Root(std::move(root)) {}
    IFileReader* Open(const std::string& path) override;

private:
    std::string m_Root;
};

}  // namespace Engine
