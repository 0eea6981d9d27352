/*
 * Reads a stream block table in two passes and turns a train speed into an index for such blocks.
 * The header pass checks the signature and file size and keeps the count that the block pass then
 * loops over, both advancing through the same open file, so nothing else may read from it in
 * between.
 */
#include "vant/SoundStreamTable.h"

#include <bit>
#include <cstring>

#include "Core/Assert.h"

namespace {

const char kSignature[8] = {'V', 'A', 'N', 'T', '_', 'S', 'S', 'T'};
using Assert::kBadFile;

}  // namespace

void cSoundStreamTableReader::ReadBytes(void* dst, u32 n) {
    // A cut file stops here: a block is never left half read.
    VANT_ASSERT(m_pFile->Read(dst, n) == n, kBadFile);
}

f32 cSoundStreamTableReader::ReadF32() {
    u8 b[4];
    ReadBytes(b, sizeof b);
    return std::bit_cast<f32>(u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24));
}

s8 cSoundStreamTableReader::ReadHeader() {
    char signature[sizeof kSignature];
    ReadBytes(signature, sizeof signature);
    VANT_ASSERT(std::memcmp(signature, kSignature, sizeof kSignature) == 0, kBadFile);
    u8 count = 0;
    ReadBytes(&count, 1);
    m_nCount = s8(count);
    // A count of 128 and above reads as negative: no table holds that, and no array could be
    // sized from it.
    VANT_ASSERT(m_nCount >= 0, kBadFile);
    // Two blocks need 9 + 20 = 29 bytes; a longer file passes too.
    const u32 needed = u32(kSoundStreamHeaderSize) + u32(kSoundStreamBlockSize) * u32(m_nCount);
    VANT_ASSERT(m_pFile->GetSize() >= needed, kBadFile);
    return m_nCount;
}

void cSoundStreamTableReader::ReadBlocks(cStreamBlock* blocks) {
    // The count is -1 until ReadHeader has run, so calling in the wrong order stops here.
    VANT_ASSERT(m_nCount >= 0, "パラメーターが異常です");
    for (s32 i = 0; i < m_nCount; ++i) {
        cStreamBlock& block = blocks[i];
        block.m_fStart = ReadF32();
        block.m_fEnd = ReadF32();
        u8 loop[2];
        ReadBytes(loop, sizeof loop);
        // Bytes FF FF join to 0xFFFF and become -1.
        block.m_nLoop = s16(u16(loop[0] | (loop[1] << 8)));
    }
}

s32 RunningSoundBlock(f32 speed) {
    f32 kmh = speed * 60.0f / 1.11f;
    if (kmh < 15.0f) {
        kmh = 15.0f;
    }
    // 72 km/h gives 14 - 3 = 11; the 15 km/h floor gives block 0.
    const s32 block = s32(kmh / 5.0f) - 3;
    if (block < 0) {
        return 0;
    }
    return block < kRunningSoundBlocks - 1 ? block : kRunningSoundBlocks - 1;
}
