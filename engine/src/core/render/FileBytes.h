#pragma once
// Whole-file reads for the loaders of textures and fonts.
#include <string>
#include <vector>

#include "Engine/IFileAccess.h"

namespace Engine {

// The largest file a texture or font load reads.
inline constexpr u32 kMaxResourceFileSize = 256u << 20;

// Reads `name` (relative to the calling thread's current folder) whole; false with a
// message when it is missing, too large or cannot be read.
bool ReadWholeFile(IFileAccess* access, const std::string& name, std::vector<u8>& out, std::string& error);

// The same, relative to the root whatever the calling thread's current folder is.
bool ReadWholeFileFromRoot(IFileAccess* access, const std::string& path, std::vector<u8>& out,
                           std::string& error);

// The path a name stands for from the calling thread's current folder (for labels and messages).
std::string ResolveGamePath(IFileAccess* access, const std::string& name);

}  // namespace Engine
