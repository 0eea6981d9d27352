/*
 * Serialises blocks into the byte table and, separately, checks them against the stricter rules
 * for a usable table. Encode refuses only what the fields cannot represent and does not call
 * Validate, so a caller that wants a playable table must run Validate first.
 */
#include "SstWriter.h"

#include <bit>

namespace sst {

namespace {

// Emits the lowest byte first whatever the host's byte order: 1.0f has the bits 0x3F800000 and
// becomes 00 00 80 3F.
void PutF32(std::vector<std::uint8_t>& out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(bits >> (8 * i)));
    }
}

std::string At(std::size_t i) { return "block " + std::to_string(i); }

}  // namespace

std::vector<std::uint8_t> Encode(const std::vector<Block>& blocks) {
    if (blocks.size() > kMaxBlocks) {
        throw FormatError(std::to_string(blocks.size()) + " blocks: a table holds at most 127");
    }
    std::vector<std::uint8_t> out = {'V', 'A', 'N', 'T', '_', 'S', 'S', 'T', std::uint8_t(blocks.size())};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        if (block.loops < -32768 || block.loops > 32767) {
            throw FormatError(At(i) + ": loop count " + std::to_string(block.loops) + " does not fit 16 bits");
        }
        PutF32(out, block.start);
        PutF32(out, block.end);
        // Going through int16 to uint16 keeps the two's complement pattern, so -1 becomes FF FF.
        const auto loops = std::uint16_t(std::int16_t(block.loops));
        out.push_back(std::uint8_t(loops));
        out.push_back(std::uint8_t(loops >> 8));
    }
    return out;
}

// Collects every breach instead of stopping at the first, so one run shows all that needs
// correcting.
std::vector<std::string> Validate(const std::vector<Block>& blocks) {
    std::vector<std::string> errors;
    if (blocks.size() > kMaxBlocks) {
        errors.push_back("at most 127 blocks");
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        // Zero is refused here although Encode can store it.
        if (b.loops != -1 && (b.loops < 1 || b.loops > 32767)) {
            errors.push_back(At(i) + ": loops must be -1 (endless) or 1 to 32767");
        }
        // Written as a negated comparison so that NaN, for which every ordering test is false, is
        // reported too.
        if (b.start != -1.0f && !(b.start >= 0.0f)) {
            errors.push_back(At(i) + ": start must be -1 (the beginning) or at least 0");
        }
        // The test against 0 matters when start is -1: an end of 0 is greater than -1 but would
        // leave nothing to play.
        if (b.end != -1.0f && !(b.end > b.start && b.end > 0.0f)) {
            errors.push_back(At(i) + ": end must be -1 (the end) or after the start");
        }
    }
    return errors;
}

}  // namespace sst
