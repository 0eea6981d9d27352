// The stream block table reader over arbitrary bytes: every input either gives its blocks or
// ends in the game's fatal assertion, never in a read past the input or the block array.
#include <vector>

#include "FuzzBytesFile.h"
#include "vant/SoundStreamTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFile file(data, size);
    try {
        cSoundStreamTableReader reader(&file);
        // Sized exactly as the caller sizes it, so ASan sees any write past the count.
        std::vector<cStreamBlock> blocks(std::size_t(reader.ReadHeader()));
        reader.ReadBlocks(blocks.data());
    } catch (const FatalStop&) {
    }
    return 0;
}
