#pragma once
// A decoded picture: RGBA8 rows from the top, plus what the file said about alpha.
#include <span>
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace Engine {

struct Image {
    u32 width = 0;
    u32 height = 0;
    // True when the file carried an alpha channel (32-bit TGA, 32-bit BMP with alpha);
    // pictures without one decode with alpha 255.
    bool hasAlpha = false;
    // True for a one-channel (grey) file: r = g = b = the grey value.
    bool isGrey = false;
    std::vector<u8> rgba;  // width × height × 4 bytes, top row first
};

// The largest picture side the readers accept; it keeps a forged header from asking for gigabytes.
inline constexpr u32 kMaxImageSide = 8192;

// Decodes a TGA or BMP file (told apart by content). On failure `error` says why and
// `out` is left empty.
bool DecodeImage(std::span<const u8> bytes, Image& out, std::string& error);
bool DecodeTga(std::span<const u8> bytes, Image& out, std::string& error);
bool DecodeBmp(std::span<const u8> bytes, Image& out, std::string& error);

}  // namespace Engine
