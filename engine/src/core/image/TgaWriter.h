#pragma once
// Writes TGA files that the TGA reader reads back: the font baker's pages and generated pictures.
#include <vector>

#include "image/Image.h"

namespace Engine {

enum class TgaKind {
    Grey8,   // one channel: the red value of each pixel
    Rgb24,   // colour without alpha
    Rgba32,  // colour with alpha
};

// Encodes `image` top row first; `rle` packs runs of equal pixels.
std::vector<u8> EncodeTga(const Image& image, TgaKind kind, bool rle);

}  // namespace Engine
