#pragma once
// The stream block table ".sst" (folder "Vant/SE"): the play blocks of one streamed train sound.
// Little-endian and packed:
//
//   offset       size  field
//   0            8     signature "VANT_SST" (no terminator)
//   8            1     s8 n: number of blocks
//   9 + 10 i     4     f32 start of block i (seconds)
//   13 + 10 i    4     f32 end of block i (-1.0 = to the end of the sound)
//   17 + 10 i    2     s16 loop count of block i (-1 = endless)
//
// A train's streams read them in two steps so the caller can size the block array in between:
//   cSoundStreamTableReader reader(file);
//   const s8 n = reader.ReadHeader();      // fatal on a bad file
//   ... allocate n cStreamBlock ...
//   reader.ReadBlocks(blocks);
#include "Engine/IFileAccess.h"
#include "Engine/ISound.h"
#include "Engine/Types.h"

enum : s32 {
    kSoundStreamHeaderSize = 9,   // signature and block count
    kSoundStreamBlockSize = 10,   // start, end, loop count
    kRunningSoundBlocks = 30      // blocks of streams 0 and 7: one per 5 km/h from 20 km/h on
};

class cSoundStreamTableReader {
public:
    explicit cSoundStreamTableReader(Engine::IFileReader* file) : m_pFile(file), m_nCount(-1) {}

    // Reads the signature and the block count. A wrong or cut signature, a negative count, or a
    // file too short for its blocks (under 9 + 10 n bytes) stops with "ファイルが異常です".
    s8 ReadHeader();

    // Reads the blocks ReadHeader counted into `blocks`, which holds that many: start, end and
    // the 16-bit loop count widened with its sign. Nothing is read for a count of 0.
    void ReadBlocks(cStreamBlock* blocks);

private:
    void ReadBytes(void* dst, u32 n);
    f32 ReadF32();

    Engine::IFileReader* m_pFile;
    s8 m_nCount;  // -1 until ReadHeader
};

// The block of the running and bridge sounds (streams 0 and 7) for a train speed in internal
// units per frame: the speed in km/h (15 at least), one block per 5 km/h from 20 km/h on, so
// below 20 km/h gives 0 and 160 km/h and above give 29.
s32 RunningSoundBlock(f32 speed);
