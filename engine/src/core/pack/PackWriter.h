#pragma once
// Builds pack archives: the vantpack tool, and tests and benchmarks that need a pack.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Types.h"

namespace Engine::Pack {

struct PackInput {
    std::string name;  // cp932, "/" separators, case as written
    // Fills in the entry's bytes. Called twice: once to fingerprint the inputs, once to seal.
    std::function<bool(std::vector<u8>&)> load;
};

PackInput FileInput(std::string name, std::string path);
PackInput BytesInput(std::string name, std::vector<u8> bytes);

struct PackWriteOptions {
    bool compress = false;  // zstd per entry, kept only where it makes the entry smaller
};

// Writes a pack of `inputs` to `path` through a temporary file beside it, so a failed build
// leaves no half-written pack. The same inputs and password give the same bytes.
bool WritePack(const std::string& path, std::vector<PackInput> inputs, std::string_view password,
               const PackWriteOptions& options, std::string& error);
// The same pack built in memory.
bool BuildPack(std::vector<PackInput> inputs, std::string_view password, const PackWriteOptions& options,
               std::vector<u8>& pack, std::string& error);

}  // namespace Engine::Pack
