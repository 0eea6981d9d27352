// Stand-ins for "Common.ssp" that misbehave, built once per kind (FAKE_COMMON_KIND):
// 1 lacks the "ShaderDecode" export, 2 claims a decoded size larger than the buffer,
// 3 reports failure.
#include <cstdint>
#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if FAKE_COMMON_KIND == 1
FAKE_EXPORT bool ShaderDecoder(void*, std::uint32_t*, const void*, std::uint32_t) {
    return true;
}
#elif FAKE_COMMON_KIND == 2
FAKE_EXPORT bool ShaderDecode(void* output, std::uint32_t* size, const void*, std::uint32_t) {
    std::memcpy(output, "// too long\n//@fragment\n", 24);
    *size += 1;
    return true;
}
#else
FAKE_EXPORT bool ShaderDecode(void*, std::uint32_t*, const void*, std::uint32_t) {
    return false;
}
#endif
