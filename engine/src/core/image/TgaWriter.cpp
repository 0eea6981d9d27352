/*
 * Encodes a picture in two steps: EncodeTga first converts the RGBA pixels to the file's own
 * layout, then writes an 18-byte header and those pixels, raw or run-length packed. Converting
 * first lets WriteRle compare what is really stored, so pixels that differ only in a dropped
 * channel still form a run.
 */
#include "image/TgaWriter.h"

#include <cstring>

namespace Engine {

namespace {

u32 BytesPerPixel(TgaKind kind) { return kind == TgaKind::Grey8 ? 1 : kind == TgaKind::Rgb24 ? 3 : 4; }

// One pixel as the file stores it: grey, or blue, green, red[, alpha].
void FilePixel(const u8* rgba, TgaKind kind, u8* out) {
    if (kind == TgaKind::Grey8) {
        out[0] = rgba[0];
        return;
    }
    out[0] = rgba[2];
    out[1] = rgba[1];
    out[2] = rgba[0];
    if (kind == TgaKind::Rgba32) {
        out[3] = rgba[3];
    }
}

void PutTgaU16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

void WriteHeader(std::vector<u8>& out, const Image& image, TgaKind kind, bool rle) {
    const u8 type = kind == TgaKind::Grey8 ? (rle ? 11 : 3) : (rle ? 10 : 2);
    out.push_back(0);  // no image id
    out.push_back(0);  // no colour map
    out.push_back(type);
    for (int i = 0; i < 5; ++i) {
        out.push_back(0);  // colour-map fields
    }
    PutTgaU16(out, 0);
    PutTgaU16(out, 0);
    // Sizes are stored in 16 bits and higher bits are dropped, so each side must be at most 65535.
    PutTgaU16(out, image.width);
    PutTgaU16(out, image.height);
    out.push_back(u8(BytesPerPixel(kind) * 8));
    out.push_back(u8(0x20 | (kind == TgaKind::Rgba32 ? 8 : 0)));  // top row first; alpha bits
}

void WriteRle(std::vector<u8>& out, const std::vector<u8>& pixels, u32 bpp) {
    const size_t count = pixels.size() / bpp;
    auto same = [&](size_t a, size_t b) { return std::memcmp(&pixels[a * bpp], &pixels[b * bpp], bpp) == 0; };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) {
            ++run;
        }
        // The low 7 bits hold the count less one, hence the limit of 128: five equal pixels become
        // 0x84 and one pixel.
        if (run > 1) {
            out.push_back(u8(0x80 | (run - 1)));
            out.insert(out.end(), pixels.begin() + i * bpp, pixels.begin() + (i + 1) * bpp);
            i += run;
            continue;
        }
        // A raw packet runs until the next pair of equal pixels.
        size_t raw = 1;
        // Stopping before the pair leaves it for a run packet: A B C C gives 0x01 A B, then 0x81
        // C. The picture's last pixel has no successor to match, so it can join the raw packet.
        while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) {
            ++raw;
        }
        out.push_back(u8(raw - 1));
        out.insert(out.end(), pixels.begin() + i * bpp, pixels.begin() + (i + raw) * bpp);
        i += raw;
    }
}

}  // namespace

std::vector<u8> EncodeTga(const Image& image, TgaKind kind, bool rle) {
    const u32 bpp = BytesPerPixel(kind);
    const size_t count = size_t(image.width) * image.height;
    std::vector<u8> pixels(count * bpp);
    for (size_t i = 0; i < count; ++i) {
        FilePixel(&image.rgba[i * 4], kind, &pixels[i * bpp]);
    }
    std::vector<u8> out;
    WriteHeader(out, image, kind, rle);
    if (rle) {
        WriteRle(out, pixels, bpp);
    } else {
        out.insert(out.end(), pixels.begin(), pixels.end());
    }
    return out;
}

}  // namespace Engine
