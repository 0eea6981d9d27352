#pragma once
// Writes 24-bit BMP files that the BMP reader reads back: pictures without alpha (faces, panels).
#include <vector>

#include "image/Image.h"

namespace Engine {

// Encodes `image` as an uncompressed 24-bit bottom-up BMP with a 40-byte header. Alpha is not
// stored: the caller flattens a picture with transparency first.
std::vector<u8> EncodeBmp(const Image& image);

}  // namespace Engine
