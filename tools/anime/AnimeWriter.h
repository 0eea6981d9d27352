#pragma once
// Writes an AnimeFile in the game's binary layout: version 1, little-endian, packed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimeSource.h"

namespace anime {

// A description the binary layout cannot hold (too many entries, a name too long, ...).
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMeshNameOpcode = 205;
constexpr std::size_t kMaxName = 63;
constexpr std::size_t kMaxCount = 255;
constexpr std::size_t kMaxArgs = 16;

std::vector<std::uint8_t> WriteAnime(const AnimeFile& file);
// Writes to a file; throws WriteError when it cannot be written.
void WriteAnimeFile(const AnimeFile& file, const std::string& path);

}  // namespace anime
