/*
 * Turns the figures of the Linux sysinfo call into 32-bit byte counts, working in 64 bits and
 * clamping only when storing.
 */
#include "Platform/Memory.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

DWORD Clamp32(std::uint64_t bytes) {
    return static_cast<DWORD>(std::min<std::uint64_t>(bytes, std::numeric_limits<DWORD>::max()));
}

}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (status == nullptr) return;
    struct sysinfo info {};
    // After a failure the memory and swap fields read 0.
    if (sysinfo(&info) != 0) info = {};
    // sysinfo counts in blocks of mem_unit bytes; 0 is taken as single bytes.
    const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    const std::uint64_t totalPhys = info.totalram * unit;
    const std::uint64_t availPhys = (info.freeram + info.bufferram) * unit;
    const std::uint64_t totalSwap = info.totalswap * unit;
    const std::uint64_t freeSwap = info.freeswap * unit;

    // With 2 of 8 GiB available this gives 100 - 25 = 75. The min keeps the subtraction from going
    // below 0, and the test avoids dividing by zero.
    status->dwMemoryLoad =
        totalPhys ? static_cast<DWORD>(100 - std::min<std::uint64_t>(availPhys, totalPhys) * 100 / totalPhys) : 0;
    status->dwTotalPhys = Clamp32(totalPhys);
    status->dwAvailPhys = Clamp32(availPhys);
    status->dwTotalPageFile = Clamp32(totalPhys + totalSwap);
    status->dwAvailPageFile = Clamp32(availPhys + freeSwap);
    // A 64-bit process has far more than 4 GiB of address space.
    status->dwTotalVirtual = std::numeric_limits<DWORD>::max();
    status->dwAvailVirtual = std::numeric_limits<DWORD>::max();
}
