#pragma once
// One source of files for the file access: a folder or a pack.
#include <memory>
#include <string>

#include "Engine/IFileAccess.h"

namespace Engine {

class IMount {
public:
    virtual ~IMount() = default;
    // Opens the entry at `path` ("/"-separated, cp932); null when it is not there.
    virtual IFileReader* Open(const std::string& path) = 0;
};

}  // namespace Engine
