// BMP: 24-bit and 32-bit pictures (BI_RGB, or bit fields for 32-bit), bottom-up or top-down.
#include <bit>
#include <limits>

#include "ByteCursor.h"
#include "image/Image.h"

namespace Engine {

namespace {

constexpr u32 kBiRgb = 0;
constexpr u32 kBiBitFields = 3;
constexpr u32 kBiAlphaBitFields = 6;

struct BmpInfo {
    u32 dataOffset = 0;
    u32 headerSize = 0;
    s32 width = 0;
    s32 height = 0;
    u16 planes = 0;
    u16 bitCount = 0;
    u32 compression = 0;
    u32 masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

// Always returns false, so that a check can set the error and fail in one return statement.
bool FailBmp(std::string& error, const char* why) {
    error = std::string("BMP: ") + why;
    return false;
}

// One channel of a 32-bit bit-field pixel: where its bits sit and how to widen them to 8 bits.
struct Channel {
    u32 mask = 0;
    u32 shift = 0;
    u32 bits = 0;

    explicit Channel(u32 m) : mask(m) {
        if (m != 0) {
            shift = u32(std::countr_zero(m));
            bits = u32(std::popcount(m));
        }
    }
    // Shifts the mask down to bit 0 and adds 1: an unbroken 0b1111 becomes 0b10000 and shares no
    // bit with it, while 0b101 and 0b110 share 0b100. Extract relies on this, since it takes the
    // number of set bits as the field's width. A full 32-bit mask wraps to 0 and passes.
    bool IsContiguous() const { return mask == 0 || ((mask >> shift) & ((mask >> shift) + 1)) == 0; }
    u8 Extract(u32 pixel) const {
        if (mask == 0) {
            return 0;
        }
        const u32 v = (pixel & mask) >> shift;
        // Wide fields keep their top 8 bits: a 10-bit 1023 shifts by 2 to 255. Narrow ones are
        // scaled so that their largest value gives 255: with 5 bits, 31 gives 255 and 16 gives
        // 4080 / 31 = 131.
        if (bits >= 8) {
            return u8(v >> (bits - 8));
        }
        return u8(v * 255u / ((1u << bits) - 1u));
    }
};

bool ReadHeaders(ByteCursor& in, BmpInfo& info, std::string& error) {
    u16 magic;
    if (!in.U16(magic) || !in.Skip(8) || !in.U32(info.dataOffset) || !in.U32(info.headerSize)) {
        return FailBmp(error, "header cut short");
    }
    if (magic != 0x4D42) {
        return FailBmp(error, "not a BMP file");
    }
    if (info.headerSize != 40 && info.headerSize != 52 && info.headerSize != 56 && info.headerSize != 108 &&
        info.headerSize != 124) {
        return FailBmp(error, "unsupported header version");
    }
    // With the size field these make 20 bytes, and the 20 skipped ones complete the 40 that every
    // accepted header has. That leaves the cursor on the masks, if there are some.
    if (!in.S32(info.width) || !in.S32(info.height) || !in.U16(info.planes) || !in.U16(info.bitCount) ||
        !in.U32(info.compression) || !in.Skip(20)) {
        return FailBmp(error, "header cut short");
    }
    // Bit fields follow the header fields in the longer headers, and the 40-byte header.
    if (info.compression == kBiBitFields || info.compression == kBiAlphaBitFields) {
        // A 40- or 52-byte header with plain bit fields gives three masks; the alpha mask then
        // stays 0, which DecodeRows takes as opaque.
        const int count = (info.compression == kBiAlphaBitFields || info.headerSize >= 56) ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            if (!in.U32(info.masks[i])) {
                return FailBmp(error, "header cut short");
            }
        }
    }
    // The pixels are found through the data offset, so the rest of a long header is not read.
    return true;
}

bool CheckInfo(const BmpInfo& info, std::string& error) {
    if (info.planes != 1) {
        return FailBmp(error, "bad plane count");
    }
    if (info.bitCount != 24 && info.bitCount != 32) {
        return FailBmp(error, "only 24-bit and 32-bit pictures are supported");
    }
    const bool fields = info.compression == kBiBitFields || info.compression == kBiAlphaBitFields;
    if (info.compression != kBiRgb && !(fields && info.bitCount == 32)) {
        return FailBmp(error, "compressed pictures are not supported");
    }
    // The most negative height is refused because it has no positive counterpart, so negating it
    // below would overflow.
    if (info.width <= 0 || info.height == 0 || info.height == std::numeric_limits<s32>::min()) {
        return FailBmp(error, "empty picture");
    }
    const u32 h = info.height < 0 ? u32(-info.height) : u32(info.height);
    if (u32(info.width) > kMaxImageSide || h > kMaxImageSide) {
        return FailBmp(error, "picture too large");
    }
    for (u32 mask : info.masks) {
        if (!Channel(mask).IsContiguous()) {
            return FailBmp(error, "bad bit-field mask");
        }
    }
    return true;
}

void DecodeRows(std::span<const u8> data, const BmpInfo& info, size_t stride, Image& image) {
    const bool fields = info.compression != kBiRgb;
    const Channel red(fields ? info.masks[0] : 0x00FF0000u);
    const Channel green(fields ? info.masks[1] : 0x0000FF00u);
    const Channel blue(fields ? info.masks[2] : 0x000000FFu);
    const Channel alpha(fields ? info.masks[3] : 0xFF000000u);
    const bool topDown = info.height < 0;
    const u32 bytesPerPixel = info.bitCount / 8u;
    bool anyAlpha = false;
    for (u32 y = 0; y < image.height; ++y) {
        // A positive height means that the bottom row is stored first: with 4 rows, output row 0
        // comes from stored row 3. Stepping by the stride passes over the padding at the end of
        // each row.
        const u8* row = data.data() + size_t(topDown ? y : image.height - 1 - y) * stride;
        u8* dst = image.rgba.data() + size_t(y) * image.width * 4;
        for (u32 x = 0; x < image.width; ++x, dst += 4) {
            const u8* p = row + size_t(x) * bytesPerPixel;
            if (bytesPerPixel == 3) {
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                dst[3] = 255;
                continue;
            }
            const u32 pixel = u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
            dst[0] = red.Extract(pixel);
            dst[1] = green.Extract(pixel);
            dst[2] = blue.Extract(pixel);
            dst[3] = alpha.mask ? alpha.Extract(pixel) : 255;
            anyAlpha = anyAlpha || dst[3] != 0;
        }
    }
    // One non-zero alpha anywhere makes the whole channel count, its zeros included. This is known
    // only after the last row, hence the second pass that sets alpha to 255.
    image.hasAlpha = bytesPerPixel == 4 && alpha.mask != 0 && anyAlpha;
    // Many writers leave the fourth byte of a 32-bit pixel at 0: such a picture is opaque.
    if (bytesPerPixel == 4 && !image.hasAlpha) {
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            image.rgba[i] = 255;
        }
    }
}

}  // namespace

bool DecodeBmp(std::span<const u8> bytes, Image& out, std::string& error) {
    out = Image{};
    ByteCursor in(bytes);
    BmpInfo info;
    if (!ReadHeaders(in, info, error) || !CheckInfo(info, error)) {
        return false;
    }
    const u32 width = u32(info.width);
    const u32 height = info.height < 0 ? u32(-info.height) : u32(info.height);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 = 3 words,
    // so 12 bytes hold 9 bytes of pixels.
    const size_t stride = (size_t(width) * info.bitCount + 31) / 32 * 4;
    // The offset is compared first so that the subtraction cannot wrap below 0. The check comes
    // before the pixel buffer is allocated, so a short file is refused without that cost.
    if (info.dataOffset > bytes.size() || bytes.size() - info.dataOffset < stride * height) {
        return FailBmp(error, "pixel data cut short");
    }
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    DecodeRows(bytes.subspan(info.dataOffset, stride * height), info, stride, image);
    // Handed over only once complete, so `out` stays empty on every failure.
    out = std::move(image);
    return true;
}

}  // namespace Engine
