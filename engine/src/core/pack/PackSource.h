#pragma once
// Random-access bytes of a pack: a file on disk or a copy in memory. Reads at an offset
// hold no position, so any number of threads may read one source at once.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace Engine::Pack {

class PackSource {
public:
    virtual ~PackSource() = default;
    virtual u64 Size() const = 0;
    // Reads exactly n bytes at `offset`; false when any of them cannot be read.
    virtual bool ReadAt(u64 offset, void* dst, size_t n) const = 0;
};

// Null (and `error` set) when the file cannot be opened.
std::unique_ptr<PackSource> OpenFileSource(const std::string& path, std::string& error);
std::unique_ptr<PackSource> MakeMemorySource(std::vector<u8> bytes);

}  // namespace Engine::Pack
