#pragma once
// The generator's steps: each makes the bytes of one kind of file from its manifest entry.
#include <vector>

#include "Engine/Types.h"
#include "Manifest.h"

namespace DataGen {

// The file's bytes; throws std::runtime_error for an unknown step or bad settings.
std::vector<u8> MakeFile(const Entry& entry);

}  // namespace DataGen
