#pragma once
// The stream block table ".sst" as the game reads it: the signature "VANT_SST", a signed block
// count byte, then per block its start and end (f32 seconds; -1.0 = the beginning / the end of
// the sound) and its loop count (s16; -1 = endless), little-endian and packed.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sst {

inline constexpr std::size_t kHeaderSize = 9;
inline constexpr std::size_t kBlockSize = 10;
inline constexpr std::size_t kMaxBlocks = 127;  // the count is a signed byte

// One play block; a new block plays the whole sound endlessly.
struct Block {
    int loops = -1;       // -1 endless, n > 0 n times
    float start = -1.0f;  // seconds; -1.0 = the beginning
    float end = -1.0f;    // seconds; -1.0 = the end of the sound
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file bytes. Throws FormatError only for what the format cannot hold (more than 127 blocks,
// a loop count outside 16 bits), so tests can write tables the game must refuse otherwise.
std::vector<std::uint8_t> Encode(const std::vector<Block>& blocks);

// What a game table must be: every breach as a message naming the block; empty = fine. A loop
// count is -1 or positive, a start -1.0 or at least 0, an end -1.0 or after its start.
std::vector<std::string> Validate(const std::vector<Block>& blocks);

}  // namespace sst
