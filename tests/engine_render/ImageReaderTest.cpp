// The TGA and BMP readers: every supported kind decodes to the right RGBA rows, malformed or
// cut files are refused with a message, and the TGA writer's files read back unchanged.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "image/Image.h"
#include "image/TgaWriter.h"

namespace {

using namespace RenderTest;
using Engine::DecodeImage;
using Engine::Image;

struct GoodCase {
    const char* name;
    Bytes file;
    u32 width, height;
    Bytes rgba;  // expected, top row first
    bool hasAlpha;
};

// Pixels used below, as RGBA.
const Bytes kRedBytes = {255, 0, 0, 255}, kGreenBytes = {0, 255, 0, 255}, kBlueBytes = {0, 0, 255, 255}, kWhiteBytes = {255, 255, 255, 255};

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

std::vector<GoodCase> GoodCases() {
    std::vector<GoodCase> cases;
    // TGA rows are stored bottom-up unless the descriptor's bit 5 says top-down; pixels are B, G, R[, A].
    cases.push_back({"tga 24-bit bottom-up", Tga(2, 2, 2, 24, 0, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}),
                     2, 2, Cat({kBlueBytes, kWhiteBytes, kRedBytes, kGreenBytes}), false});
    cases.push_back({"tga 32-bit top-down with alpha",
                     Tga(2, 2, 1, 32, 0x28, {0, 0, 255, 10, 255, 0, 0, 200}), 2, 1,
                     {255, 0, 0, 10, 0, 0, 255, 200}, true});
    cases.push_back({"tga 8-bit grey", Tga(3, 3, 1, 8, 0x20, {0, 128, 255}), 3, 1,
                     {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}, false});
    // A run of 3 then a raw packet of 1: the run crosses from the bottom row into the top row.
    cases.push_back({"tga 24-bit run-length", Tga(10, 2, 2, 24, 0, {0x82, 0, 0, 255, 0x00, 255, 0, 0}), 2, 2,
                     Cat({kRedBytes, kBlueBytes, kRedBytes, kRedBytes}), false});
    cases.push_back({"tga 32-bit run-length", Tga(10, 2, 1, 32, 0x20, {0x81, 1, 2, 3, 4}), 2, 1,
                     {3, 2, 1, 4, 3, 2, 1, 4}, true});
    cases.push_back({"tga grey run-length", Tga(11, 4, 1, 8, 0x20, {0x01, 9, 8, 0x81, 7}), 4, 1,
                     {9, 9, 9, 255, 8, 8, 8, 255, 7, 7, 7, 255, 7, 7, 7, 255}, false});
    cases.push_back({"tga right-to-left", Tga(2, 2, 1, 24, 0x30, {0, 0, 255, 255, 0, 0}), 2, 1,
                     Cat({kBlueBytes, kRedBytes}), false});
    cases.push_back({"tga with an image id", Tga(2, 1, 1, 24, 0x20, {0, 255, 0}, 5), 1, 1, kGreenBytes, false});
    // BMP rows are bottom-up for a positive height and padded to 4 bytes (3 pixels: 9 + 3).
    cases.push_back({"bmp 24-bit padded rows",
                     Bmp(3, 2, 24, 0,
                         {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // bottom row: red, green, blue
                          255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0}),
                     3, 2, Cat({kWhiteBytes, kWhiteBytes, kWhiteBytes, kRedBytes, kGreenBytes, kBlueBytes}), false});
    cases.push_back({"bmp 24-bit top-down", Bmp(1, -2, 24, 0, {0, 0, 255, 0, 255, 0, 0, 0}), 1, 2,
                     Cat({kRedBytes, kBlueBytes}), false});
    // A 32-bit picture whose fourth bytes are all 0 is opaque.
    cases.push_back({"bmp 32-bit no alpha", Bmp(2, 1, 32, 0, {0, 255, 0, 0, 255, 0, 0, 0}), 2, 1,
                     Cat({kGreenBytes, kBlueBytes}), false});
    cases.push_back({"bmp 32-bit with alpha", Bmp(2, 1, 32, 0, {0, 255, 0, 128, 255, 0, 0, 0}), 2, 1,
                     {0, 255, 0, 128, 0, 0, 255, 0}, true});
    // Bit fields: red in the low byte, blue in the third, no alpha mask.
    cases.push_back({"bmp 32-bit bit fields", Bmp(1, 1, 32, 3, {10, 20, 30, 40}, {0xFF, 0xFF00, 0xFF0000}), 1, 1,
                     {10, 20, 30, 255}, false});
    // 5-6-5 style fields widen to 8 bits: all ones give 255.
    cases.push_back({"bmp 32-bit narrow fields with alpha",
                     Bmp(1, 1, 32, 6, {0xFF, 0xFF, 0x00, 0x80}, {0xF800, 0x07E0, 0x001F, 0xFF000000}), 1, 1,
                     {255, 255, 255, 128}, true});
    return cases;
}

TEST(ImageReader, DecodesEverySupportedKind) {
    for (const GoodCase& c : GoodCases()) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeImage(c.file, image, error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.rgba, c.rgba);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    }
}

TEST(ImageReader, RefusesEveryCutOfAGoodFile) {
    // Any prefix of a valid picture lacks pixels or header: each must be refused, never read past.
    for (const GoodCase& c : GoodCases()) {
        SCOPED_TRACE(c.name);
        for (size_t n = 0; n < c.file.size(); ++n) {
            const Bytes cut(c.file.begin(), c.file.begin() + n);
            Image image;
            std::string error;
            EXPECT_FALSE(DecodeImage(cut, image, error)) << "prefix " << n;
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(image.rgba.empty());
        }
    }
}

TEST(ImageReader, RefusesMalformedHeadersWithAReason) {
    const Bytes one24 = {1, 2, 3};
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"tga colour-mapped", Tga(1, 1, 1, 8, 0, {0}), "colour-mapped"},
        {"tga unknown type", Tga(7, 1, 1, 24, 0, one24), "unknown image type"},
        {"tga 16-bit", Tga(2, 1, 1, 16, 0, {1, 2}), "24- or 32-bit"},
        {"tga grey 24-bit", Tga(3, 1, 1, 24, 0, one24), "8-bit"},
        {"tga zero width", Tga(2, 0, 1, 24, 0, one24), "empty"},
        {"tga too large", Tga(2, 9000, 1, 24, 0, one24), "too large"},
        {"tga run past the picture", Tga(10, 2, 1, 24, 0, {0x82, 1, 2, 3}), "overruns"},
        {"bmp 8-bit", Bmp(1, 1, 8, 0, {0, 0, 0, 0}), "24-bit and 32-bit"},
        {"bmp run-length", Bmp(1, 1, 24, 1, {0, 0, 0, 0}), "compressed"},
        {"bmp zero height", Bmp(1, 0, 24, 0, {}), "empty"},
        {"bmp too wide", Bmp(9000, 1, 24, 0, Bytes(27000, 0)), "too large"},
        {"bmp broken mask", Bmp(1, 1, 32, 3, {0, 0, 0, 0}, {0xF0F, 0xF000, 0xFF0000}), "mask"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        EXPECT_FALSE(DecodeImage(c.file, image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A BMP header of a version we do not read.
    Bytes core = Bmp(1, 1, 24, 0, {0, 0, 0, 0});
    core[14] = 12;
    Image image;
    std::string error;
    EXPECT_FALSE(DecodeImage(core, image, error));
    EXPECT_NE(error.find("header version"), std::string::npos) << error;
}

TEST(TgaWriter, EveryKindReadsBack) {
    Image source;
    source.width = 37;  // odd sizes, with runs and noise so both packet kinds occur
    source.height = 5;
    for (u32 i = 0; i < source.width * source.height; ++i) {
        const u8 v = (i % 11 < 6) ? 200 : u8(i * 7);
        source.rgba.insert(source.rgba.end(), {v, u8(v / 2), u8(255 - v), u8(i % 3 ? 255 : v)});
    }
    for (const Engine::TgaKind kind : {Engine::TgaKind::Grey8, Engine::TgaKind::Rgb24, Engine::TgaKind::Rgba32}) {
        for (const bool rle : {false, true}) {
            SCOPED_TRACE(int(kind) * 2 + int(rle));
            Image back;
            std::string error;
            ASSERT_TRUE(DecodeImage(Engine::EncodeTga(source, kind, rle), back, error)) << error;
            ASSERT_EQ(back.rgba.size(), source.rgba.size());
            for (size_t i = 0; i < source.rgba.size(); i += 4) {
                const u8* s = &source.rgba[i];
                const u8* b = &back.rgba[i];
                if (kind == Engine::TgaKind::Grey8) {
                    ASSERT_EQ(Bytes(b, b + 4), Bytes({s[0], s[0], s[0], 255})) << i / 4;
                } else {
                    const u8 alpha = kind == Engine::TgaKind::Rgba32 ? s[3] : 255;
                    ASSERT_EQ(Bytes(b, b + 4), Bytes({s[0], s[1], s[2], alpha})) << i / 4;
                }
            }
        }
    }
}

}  // namespace
