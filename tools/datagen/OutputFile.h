#pragma once
// Writing generated files so that an unchanged result keeps its old file and time stamp: the
// build then sees nothing new and leaves the packs alone.
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace DataGen {

// Writes `bytes` to `path` (creating its folders) unless the file already holds exactly them.
// Throws std::runtime_error when the file cannot be written.
void WriteIfChanged(const std::string& path, const std::vector<u8>& bytes);

// The whole file; throws std::runtime_error when it cannot be read.
std::vector<u8> ReadWholeFile(const std::string& path);
std::string ReadTextFile(const std::string& path);

}  // namespace DataGen
