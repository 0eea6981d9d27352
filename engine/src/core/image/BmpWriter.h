#pragma once
// Writes BMP files that the BMP reader reads back: 24-bit pictures without alpha (panels), or
// 32-bit pictures that keep their alpha (faces whose lower rows are see-through).
#include <vector>

#include "image/Image.h"

namespace Engine {

// Encodes `image` as an uncompressed 24-bit bottom-up BMP with a 40-byte header. Alpha is not
// stored: the caller flattens a picture with transparency first.
std::vector<u8> EncodeBmp(const Image& image);

// Encodes `image` as a 32-bit bottom-up BMP with its alpha: bit fields (blue, green, red, alpha
// bytes in that order) in a 108-byte header, the form that readers of BMP alpha take.
std::vector<u8> EncodeBmpWithAlpha(const Image& image);

}  // namespace Engine
