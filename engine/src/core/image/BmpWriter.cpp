#include "image/BmpWriter.h"

namespace Engine {

namespace {

constexpr u32 kFileHeaderSize = 14;
constexpr u32 kInfoHeaderSize = 40;
constexpr u32 kV4HeaderSize = 108;
constexpr u32 kUncompressed = 0;
constexpr u32 kBitFields = 3;
constexpr u32 kSrgbColourSpace = 0x73524742;  // 'sRGB'
constexpr s32 kPixelsPerMetre = 2835;         // 72 dots per inch

void PutBmpU16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

void PutBmpU32(std::vector<u8>& out, u32 v) {
    PutBmpU16(out, v & 0xFFFF);
    PutBmpU16(out, v >> 16);
}

// The file header and the first 40 bytes of the info header, which every version begins with.
void PutHeaders(std::vector<u8>& out, const Image& image, u32 headerSize, u32 bitCount, u32 compression,
                size_t pixelBytes) {
    const u32 dataOffset = kFileHeaderSize + headerSize;
    out.reserve(dataOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutBmpU32(out, u32(dataOffset + pixelBytes));
    PutBmpU32(out, 0);  // reserved
    PutBmpU32(out, dataOffset);
    PutBmpU32(out, headerSize);
    PutBmpU32(out, image.width);
    PutBmpU32(out, image.height);  // positive: bottom row first
    PutBmpU16(out, 1);             // planes
    PutBmpU16(out, bitCount);
    PutBmpU32(out, compression);
    PutBmpU32(out, u32(pixelBytes));
    PutBmpU32(out, u32(kPixelsPerMetre));
    PutBmpU32(out, u32(kPixelsPerMetre));
    PutBmpU32(out, 0);  // colours used
    PutBmpU32(out, 0);  // important colours
}

// The bytes of one stored row: rows are padded to a multiple of 4 bytes.
size_t RowStride(const Image& image, u32 bytesPerPixel) { return (size_t(image.width) * bytesPerPixel + 3) / 4 * 4; }

// The pixel rows, bottom row first, as blue, green, red (and alpha) bytes.
void PutRows(std::vector<u8>& out, const Image& image, u32 bytesPerPixel) {
    const size_t padding = RowStride(image, bytesPerPixel) - size_t(image.width) * bytesPerPixel;
    for (u32 row = image.height; row-- > 0;) {
        const u8* src = image.rgba.data() + size_t(row) * image.width * 4;
        for (u32 x = 0; x < image.width; ++x, src += 4) {
            out.insert(out.end(), {src[2], src[1], src[0]});
            if (bytesPerPixel == 4) out.push_back(src[3]);
        }
        out.resize(out.size() + padding, 0);
    }
}

}  // namespace

std::vector<u8> EncodeBmp(const Image& image) {
    std::vector<u8> out;
    PutHeaders(out, image, kInfoHeaderSize, 24, kUncompressed, RowStride(image, 3) * image.height);
    PutRows(out, image, 3);
    return out;
}

std::vector<u8> EncodeBmpWithAlpha(const Image& image) {
    std::vector<u8> out;
    PutHeaders(out, image, kV4HeaderSize, 32, kBitFields, RowStride(image, 4) * image.height);
    PutBmpU32(out, 0x00FF0000u);  // red
    PutBmpU32(out, 0x0000FF00u);  // green
    PutBmpU32(out, 0x000000FFu);  // blue
    PutBmpU32(out, 0xFF000000u);  // alpha
    PutBmpU32(out, kSrgbColourSpace);
    out.resize(out.size() + 36 + 12, 0);  // end points and gamma, unused with sRGB
    PutRows(out, image, 4);
    return out;
}

}  // namespace Engine
