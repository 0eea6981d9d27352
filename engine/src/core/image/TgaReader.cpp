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

bool FailTga(std::string& error, const char* why) {
    error = std::string("TGA: ") + why;
    return false;
}

// Checks the kind, depth and size the header declares.
bool CheckHeader(const TgaHeader& h, std::string& error) {
    if (h.colorMapType > 1) {
        return FailTga(error, "bad colour-map type");
    }
    const bool grey = h.imageType == kGrey || h.imageType == kGreyRle;
    const bool color = h.imageType == kTrueColor || h.imageType == kTrueColorRle;
    if (!grey && !color) {
        return FailTga(error, h.imageType == 1 || h.imageType == 9 ? "colour-mapped pictures are not supported"
                                                                : "unknown image type");
    }
    if (grey && h.bitsPerPixel != 8) {
        return FailTga(error, "grey pictures must be 8-bit");
    }
    if (color && h.bitsPerPixel != 24 && h.bitsPerPixel != 32) {
        return FailTga(error, "true-colour pictures must be 24- or 32-bit");
    }
    if (h.width == 0 || h.height == 0) {
        return FailTga(error, "empty picture");
    }
    if (h.width > kMaxImageSide || h.height > kMaxImageSide) {
        return FailTga(error, "picture too large");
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

// Where each pixel in file order goes in the picture: rows bottom-up unless the descriptor says
// top-down, pixels left to right unless it says otherwise. The pixels land in place, so the
// picture is written once and no second buffer is needed.
class PixelPlacer {
public:
    PixelPlacer(const TgaHeader& h, u8* rgba)
        : m_pRgba(rgba),
          m_nWidth(h.width),
          m_nHeight(h.height),
          m_bTopDown((h.descriptor & 0x20) != 0),
          m_bRightToLeft((h.descriptor & 0x10) != 0) {
        StartRow();
    }
    // The place of the next pixel; called exactly once per pixel of the picture.
    u8* Next() {
        u8* p = m_pRow + (m_bRightToLeft ? m_nWidth - 1 - m_nColumn : m_nColumn) * 4;
        if (++m_nColumn == m_nWidth) {
            m_nColumn = 0;
            ++m_nFileRow;
            StartRow();
        }
        return p;
    }

private:
    void StartRow() {
        if (m_nFileRow < m_nHeight) {
            const size_t row = m_bTopDown ? m_nFileRow : m_nHeight - 1 - m_nFileRow;
            m_pRow = m_pRgba + row * m_nWidth * 4;
        }
    }

    u8* m_pRgba;
    size_t m_nWidth;
    size_t m_nHeight;
    bool m_bTopDown;
    bool m_bRightToLeft;
    size_t m_nFileRow = 0;
    size_t m_nColumn = 0;
    u8* m_pRow = nullptr;
};

bool ReadRaw(ByteCursor& in, size_t count, u32 bpp, PixelPlacer& place, std::string& error) {
    std::span<const u8> src = in.Take(count * bpp);
    if (src.empty()) {
        return FailTga(error, "pixel data cut short");
    }
    for (size_t i = 0; i < count; ++i) {
        StorePixel(src.data() + i * bpp, bpp, place.Next());
    }
    return true;
}

bool ReadRle(ByteCursor& in, size_t count, u32 bpp, PixelPlacer& place, std::string& error) {
    // Every packet holds at most 128 pixels: a shorter input cannot fill the picture.
    if (in.Left() < (count + 127) / 128 * (1 + bpp)) {
        return FailTga(error, "run-length data cut short");
    }
    size_t done = 0;
    while (done < count) {
        u8 packet;
        if (!in.U8(packet)) {
            return FailTga(error, "run-length data cut short");
        }
        const size_t run = size_t(packet & 0x7F) + 1;
        if (run > count - done) {
            return FailTga(error, "run-length packet overruns the picture");
        }
        if (packet & 0x80) {
            std::span<const u8> src = in.Take(bpp);
            if (src.empty()) {
                return FailTga(error, "run-length data cut short");
            }
            for (size_t i = 0; i < run; ++i) {
                StorePixel(src.data(), bpp, place.Next());
            }
        } else {
            std::span<const u8> src = in.Take(run * bpp);
            if (src.empty()) {
                return FailTga(error, "run-length data cut short");
            }
            for (size_t i = 0; i < run; ++i) {
                StorePixel(src.data() + i * bpp, bpp, place.Next());
            }
        }
        done += run;
    }
    return true;
}

}  // namespace

bool DecodeTga(std::span<const u8> bytes, Image& out, std::string& error) {
    out = Image{};
    ByteCursor in(bytes);
    TgaHeader h{};
    if (!ReadHeader(in, h)) {
        return FailTga(error, "header cut short");
    }
    if (!CheckHeader(h, error)) {
        return false;
    }
    // The image id and any colour map (allowed, unused, in a true-colour file) come first.
    const size_t mapBytes = h.colorMapType ? size_t(h.mapLength) * ((h.mapEntryBits + 7u) / 8u) : 0;
    if (!in.Skip(h.idLength) || !in.Skip(mapBytes)) {
        return FailTga(error, "header cut short");
    }
    const u32 bpp = h.bitsPerPixel / 8u;
    const size_t count = size_t(h.width) * h.height;
    const bool rle = h.imageType == kTrueColorRle || h.imageType == kGreyRle;
    if (!rle && !in.Has(count * bpp)) {
        return FailTga(error, "pixel data cut short");
    }
    Image image;
    image.width = h.width;
    image.height = h.height;
    image.hasAlpha = bpp == 4;
    image.isGrey = bpp == 1;
    image.rgba.resize(count * 4);
    PixelPlacer place(h, image.rgba.data());
    if (!(rle ? ReadRle(in, count, bpp, place, error) : ReadRaw(in, count, bpp, place, error))) {
        return false;
    }
    out = std::move(image);
    return true;
}

}  // namespace Engine
