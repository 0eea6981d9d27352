// The CPU route reader over arbitrary bytes: every input either fills the route with exactly
// the points the file holds or ends in the game's fatal assertion, never in a read past the
// input or the route's points.
#include <cstdlib>

#include "FuzzBytesFile.h"
#include "vant/CpuRouteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallFatalThrow();
    BytesFile file(data, size);
    cCPURoute route;
    try {
        cCpuRouteFileReader(&file, "cpu_root01_01.bin").Read(&route);
    } catch (const FatalStop&) {
        return 0;
    }
    // A route that loads holds what the file says, point for point.
    const s32 count = route.GetCount();
    if (count < 1 || size < std::size_t(kCpuRouteHeaderSize + kCpuRoutePointSize * count)) std::abort();
    for (s32 k = 0; k < count; ++k) {
        const std::uint8_t* p = data + kCpuRouteHeaderSize + kCpuRoutePointSize * k;
        if (route.GetPoint(k)->GetRail() != s16(u16(p[0] | (p[1] << 8)))) std::abort();
        f32 limit;
        std::memcpy(&limit, p + 2, sizeof limit);
        if (std::memcmp(&limit, &route.GetPoint(k)->m_fLimit, sizeof limit) != 0) std::abort();
    }
    return 0;
}
