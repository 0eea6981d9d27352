// The TGA and BMP readers over arbitrary bytes: they either decode a picture whose buffer
// matches its size, or refuse with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine::Image image;
    std::string error;
    if (Engine::DecodeImage(std::span<const u8>(data, size), image, error)) {
        if (image.rgba.size() != size_t(image.width) * image.height * 4 || image.width == 0) {
            std::abort();
        }
    } else if (error.empty() || !image.rgba.empty()) {
        std::abort();
    }
    return 0;
}
