// TGA: uncompressed and run-length encoded, true colour (24/32-bit) and grey (8-bit).
#include <algorithm>

#include "ByteCursor.h"
#include "image/Image.h"

namespace Engine {

namespace {

enum TgaType : u8 {
    kTrueColor = 2,
    kGrey = 3,
    kTrueColorRle = 10,
    kGreyRle = 11,
};

struct TgaHeader {
    u8 idLength, colorMapType, imageType;
    u16 mapFirst, mapLength;
    u8 mapEntryBits;
    u16 xOrigin, yOrigin, width, height;
    u8 bitsPerPixel, descriptor;
};

bool ReadHeader(ByteCursor& in, TgaHeader& h) {
    return in.U8(h.idLength) && in.U8(h.colorMapType) && in.U8(h.imageType) && in.U16(h.mapFirst) &&
           in.U16(h.mapLength) && in.U8(h.mapEntryBits) && in.U16(h.xOrigin) && in.U16(h.yOrigin) &&
           in.U16(h.width) && in.U16(h.height) && in.U8(h.bitsPerPixel) && in.U8(h.descriptor);
}

bool Fail(std::string& error, const char* why) {
    error = std::string("TGA: ") + why;
    return false;
}

// Checks the kind, depth and size the header declares.
bool CheckHeader(const TgaHeader& h, std::string& error) {
    if (h.colorMapType > 1) {
        return Fail(error, "bad colour-map type");
    }
    const bool grey = h.imageType == kGrey || h.imageType == kGreyRle;
    const bool color = h.imageType == kTrueColor || h.imageType == kTrueColorRle;
    if (!grey && !color) {
        return Fail(error, h.imageType == 1 || h.imageType == 9 ? "colour-mapped pictures are not supported"
                                                                : "unknown image type");
    }
    if (grey && h.bitsPerPixel != 8) {
        return Fail(error, "grey pictures must be 8-bit");
    }
    if (color && h.bitsPerPixel != 24 && h.bitsPerPixel != 32) {
        return Fail(error, "true-colour pictures must be 24- or 32-bit");
    }
    if (h.width == 0 || h.height == 0) {
        return Fail(error, "empty picture");
    }
    if (h.width > kMaxImageSide || h.height > kMaxImageSide) {
        return Fail(error, "picture too large");
    }
    return true;
}

// Writes one file pixel (blue, green, red[, alpha] or grey) as RGBA.
void StorePixel(const u8* src, u32 bytesPerPixel, u8* dst) {
    if (bytesPerPixel == 1) {
        dst[0] = dst[1] = dst[2] = src[0];
        dst[3] = 255;
        return;
    }
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = bytesPerPixel == 4 ? src[3] : 255;
}

// Reads the pixels in file order into `pixels` (RGBA, file order).
bool ReadRaw(ByteCursor& in, size_t count, u32 bpp, std::vector<u8>& pixels, std::string& error) {
    std::span<const u8> src = in.Take(count * bpp);
    if (src.empty()) {
        return Fail(error, "pixel data cut short");
    }
    for (size_t i = 0; i < count; ++i) {
        StorePixel(src.data() + i * bpp, bpp, pixels.data() + i * 4);
    }
    return true;
}

bool ReadRle(ByteCursor& in, size_t count, u32 bpp, std::vector<u8>& pixels, std::string& error) {
    // Every packet holds at most 128 pixels: a shorter input cannot fill the picture.
    if (in.Left() < (count + 127) / 128 * (1 + bpp)) {
        return Fail(error, "run-length data cut short");
    }
    size_t done = 0;
    while (done < count) {
        u8 packet;
        if (!in.U8(packet)) {
            return Fail(error, "run-length data cut short");
        }
        const size_t run = size_t(packet & 0x7F) + 1;
        if (run > count - done) {
            return Fail(error, "run-length packet overruns the picture");
        }
        if (packet & 0x80) {
            std::span<const u8> src = in.Take(bpp);
            if (src.empty()) {
                return Fail(error, "run-length data cut short");
            }
            for (size_t i = 0; i < run; ++i) {
                StorePixel(src.data(), bpp, pixels.data() + (done + i) * 4);
            }
        } else {
            std::span<const u8> src = in.Take(run * bpp);
            if (src.empty()) {
                return Fail(error, "run-length data cut short");
            }
            for (size_t i = 0; i < run; ++i) {
                StorePixel(src.data() + i * bpp, bpp, pixels.data() + (done + i) * 4);
            }
        }
        done += run;
    }
    return true;
}

// Reorders file rows (bottom-up unless the descriptor says top-down; left-to-right unless
// it says otherwise) into top-down, left-to-right rows.
void Orient(const TgaHeader& h, const std::vector<u8>& filePixels, std::vector<u8>& out) {
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    const size_t w = h.width;
    for (size_t y = 0; y < h.height; ++y) {
        const size_t srcRow = topDown ? y : h.height - 1 - y;
        const u8* src = filePixels.data() + srcRow * w * 4;
        u8* dst = out.data() + y * w * 4;
        if (!rightToLeft) {
            std::copy(src, src + w * 4, dst);
            continue;
        }
        for (size_t x = 0; x < w; ++x) {
            std::copy(src + (w - 1 - x) * 4, src + (w - x) * 4, dst + x * 4);
        }
    }
}

}  // namespace

bool DecodeTga(std::span<const u8> bytes, Image& out, std::string& error) {
    out = Image{};
    ByteCursor in(bytes);
    TgaHeader h{};
    if (!ReadHeader(in, h)) {
        return Fail(error, "header cut short");
    }
    if (!CheckHeader(h, error)) {
        return false;
    }
    // The image id and any colour map (allowed, unused, in a true-colour file) come first.
    const size_t mapBytes = h.colorMapType ? size_t(h.mapLength) * ((h.mapEntryBits + 7u) / 8u) : 0;
    if (!in.Skip(h.idLength) || !in.Skip(mapBytes)) {
        return Fail(error, "header cut short");
    }
    const u32 bpp = h.bitsPerPixel / 8u;
    const size_t count = size_t(h.width) * h.height;
    const bool rle = h.imageType == kTrueColorRle || h.imageType == kGreyRle;
    if (!rle && !in.Has(count * bpp)) {
        return Fail(error, "pixel data cut short");
    }
    std::vector<u8> filePixels(count * 4);
    if (!(rle ? ReadRle(in, count, bpp, filePixels, error) : ReadRaw(in, count, bpp, filePixels, error))) {
        return false;
    }
    Image image;
    image.width = h.width;
    image.height = h.height;
    image.hasAlpha = bpp == 4;
    image.isGrey = bpp == 1;
    image.rgba.resize(count * 4);
    Orient(h, filePixels, image.rgba);
    out = std::move(image);
    return true;
}

}  // namespace Engine
