// Fuzz target of the anime data reader: any byte string either loads or ends in the game's
// fatal assertion - never in a read past the data. The assertion throws here so that the
// fuzzer carries on instead of stopping the program.
#include <cstddef>
#include <cstdint>

#include "Core/Assert.h"
#include "Core/cAnimeData.h"

namespace {

struct FatalStop {};

void ThrowOnFatal(const char*, int, const char*) { throw FatalStop{}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Assert::Handler previous = Assert::SetHandler(ThrowOnFatal);
    (void)previous;
    cAnimeData anime;
    try {
        anime.LoadFromMemory(data, u32(size));
        // Walk what was read the way a playing object does.
        for (s16 a = 0; a < anime.GetAnimeCount(); ++a) {
            for (s16 p = 0;; ++p) {
                const ANIME_POS pos(a, p);
                if (p >= anime.GetAnime(ANIME_POS(a, 0))->m_nPatternCount) break;
                for (s32 k = 0; k < anime.GetCommandCount(pos); ++k) (void)anime.GetCommand(pos, k)->m_nOpcode;
            }
        }
    } catch (const FatalStop&) {
    }
    return 0;
}
