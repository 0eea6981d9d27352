#include "image/BmpWriter.h"

namespace Engine {

namespace {

constexpr u32 kFileHeaderSize = 14;
constexpr u32 kInfoHeaderSize = 40;
constexpr s32 kPixelsPerMetre = 2835;  // 72 dots per inch

void PutBmpU16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

void PutBmpU32(std::vector<u8>& out, u32 v) {
    PutBmpU16(out, v & 0xFFFF);
    PutBmpU16(out, v >> 16);
}

}  // namespace

std::vector<u8> EncodeBmp(const Image& image) {
    const size_t stride = (size_t(image.width) * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
    const size_t pixelBytes = stride * image.height;
    const u32 dataOffset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<u8> out;
    out.reserve(dataOffset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutBmpU32(out, u32(dataOffset + pixelBytes));
    PutBmpU32(out, 0);  // reserved
    PutBmpU32(out, dataOffset);
    PutBmpU32(out, kInfoHeaderSize);
    PutBmpU32(out, image.width);
    PutBmpU32(out, image.height);  // positive: bottom row first
    PutBmpU16(out, 1);             // planes
    PutBmpU16(out, 24);            // bits per pixel
    PutBmpU32(out, 0);             // BI_RGB
    PutBmpU32(out, u32(pixelBytes));
    PutBmpU32(out, u32(kPixelsPerMetre));
    PutBmpU32(out, u32(kPixelsPerMetre));
    PutBmpU32(out, 0);  // colours used
    PutBmpU32(out, 0);  // important colours
    for (u32 row = image.height; row-- > 0;) {
        const u8* src = image.rgba.data() + size_t(row) * image.width * 4;
        for (u32 x = 0; x < image.width; ++x, src += 4) {
            out.push_back(src[2]);
            out.push_back(src[1]);
            out.push_back(src[0]);
        }
        out.resize(out.size() + (stride - size_t(image.width) * 3), 0);
    }
    return out;
}

}  // namespace Engine
