// The BMP writer: what it writes reads back through the engine's BMP reader unchanged, whatever
// the row padding, and its header is the plain 24-bit kind every BMP reader takes; a picture
// written with its alpha reads back with every texel's alpha, from the bit-field header that
// readers of BMP alpha take.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "image/BmpWriter.h"
#include "image/Image.h"

namespace {

using namespace RenderTest;
using Engine::Image;

// A picture of distinct colours, with alpha that the writer must drop.
Image Pattern(u32 width, u32 height) {
    Image image;
    image.width = width;
    image.height = height;
    image.hasAlpha = true;
    for (u32 i = 0; i < width * height; ++i) {
        image.rgba.insert(image.rgba.end(), {u8(i * 37), u8(255 - i * 11), u8(i * 101 + 7), u8(i % 2 ? 0 : 128)});
    }
    return image;
}

u32 Le32(const Bytes& b, size_t at) { return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24; }

TEST(BmpWriter, EveryRowPaddingReadsBackOpaqueAndUnchanged) {
    // Widths 1 to 4 give 1, 2, 3 and 0 padding bytes a row; 128 × 128 is the size of a face.
    const struct {
        u32 width, height;
    } sizes[] = {{1, 1}, {2, 3}, {3, 2}, {4, 5}, {5, 1}, {128, 128}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Image source = Pattern(size.width, size.height);
        const Bytes file = Engine::EncodeBmp(source);
        const size_t stride = (size.width * 3 + 3) / 4 * 4;
        ASSERT_EQ(file.size(), 54 + stride * size.height);
        Image back;
        std::string error;
        ASSERT_TRUE(Engine::DecodeImage(file, back, error)) << error;
        ASSERT_EQ(back.width, size.width);
        ASSERT_EQ(back.height, size.height);
        EXPECT_FALSE(back.hasAlpha);
        ASSERT_EQ(back.rgba.size(), source.rgba.size());
        for (size_t i = 0; i < source.rgba.size(); i += 4) {
            const u8* s = &source.rgba[i];
            ASSERT_EQ(Bytes(&back.rgba[i], &back.rgba[i] + 4), Bytes({s[0], s[1], s[2], 255})) << "pixel " << i / 4;
        }
    }
}

TEST(BmpWriter, HeaderIsAPlainBottomUp24BitPicture) {
    const Bytes file = Engine::EncodeBmp(Pattern(3, 2));
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 10), 54u);   // pixels right after the two headers
    EXPECT_EQ(Le32(file, 14), 40u);   // BITMAPINFOHEADER
    EXPECT_EQ(Le32(file, 18), 3u);
    EXPECT_EQ(Le32(file, 22), 2u);    // positive height: bottom row first
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(Le32(file, 30), 0u);    // BI_RGB
    // The first stored pixel is the bottom-left one, as blue, green, red.
    const Image source = Pattern(3, 2);
    const u8* bottomLeft = &source.rgba[3 * 4];
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 57), Bytes({bottomLeft[2], bottomLeft[1], bottomLeft[0]}));
}

TEST(BmpWriter, APictureWithAlphaReadsBackWithEveryTexelUnchanged) {
    for (const u32 width : {1u, 3u, 128u}) {
        SCOPED_TRACE(width);
        const Image source = Pattern(width, 5);
        const Bytes file = Engine::EncodeBmpWithAlpha(source);
        ASSERT_EQ(file.size(), 14 + 108 + size_t(width) * 4 * 5);
        EXPECT_EQ(Le32(file, 10), 122u);  // pixels right after the two headers
        EXPECT_EQ(Le32(file, 14), 108u);  // BITMAPV4HEADER
        EXPECT_EQ(file[28], 32);
        EXPECT_EQ(Le32(file, 30), 3u);    // BI_BITFIELDS
        EXPECT_EQ(Le32(file, 54), 0x00FF0000u);
        EXPECT_EQ(Le32(file, 58), 0x0000FF00u);
        EXPECT_EQ(Le32(file, 62), 0x000000FFu);
        EXPECT_EQ(Le32(file, 66), 0xFF000000u);
        Image back;
        std::string error;
        ASSERT_TRUE(Engine::DecodeImage(file, back, error)) << error;
        ASSERT_EQ(back.width, width);
        ASSERT_EQ(back.height, 5u);
        EXPECT_TRUE(back.hasAlpha);
        EXPECT_EQ(back.rgba, source.rgba);
    }
}

}  // namespace
