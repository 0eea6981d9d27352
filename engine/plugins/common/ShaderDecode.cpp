// "Common.ssp": decodes one stored shader of shaderpack (a zstd frame) into the caller's buffer.
#include <zstd.h>

#include "Engine/ShaderPlugin.h"

extern "C" VANT_PLUGIN_EXPORT bool ShaderDecode(void* output, u32* size, const void* blob, u32 blobSize) {
    if (size == nullptr) return false;
    const u32 capacity = *size;
    *size = 0;
    if (output == nullptr || blob == nullptr || blobSize == 0) return false;
    // The frame states its decoded length: refuse what cannot fit before touching the buffer.
    const unsigned long long contentSize = ZSTD_getFrameContentSize(blob, blobSize);
    if (contentSize == ZSTD_CONTENTSIZE_ERROR || contentSize == ZSTD_CONTENTSIZE_UNKNOWN || contentSize > capacity) {
        return false;
    }
    const std::size_t decoded = ZSTD_decompress(output, capacity, blob, blobSize);
    if (ZSTD_isError(decoded) || decoded != contentSize) return false;
    *size = static_cast<u32>(decoded);
    return true;
}
