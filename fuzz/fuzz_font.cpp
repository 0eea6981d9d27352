// The ".sff" reader over arbitrary bytes, and the text layout over arbitrary cp932 text with a
// tag callback whose answers come from the input. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "font/FontData.h"
#include "font/FontFace.h"
#include "font/TextLayout.h"

namespace {

const uint8_t* g_Answers = nullptr;
size_t g_AnswerCount = 0;
size_t g_NextAnswer = 0;

// Answers from the input: skips of any size, colour changes when a colour is given.
s32 FuzzTag(s32, s32, s32, s32, const char*, cArgbColor* color) {
    const uint8_t a = g_AnswerCount ? g_Answers[g_NextAnswer++ % g_AnswerCount] : 0;
    if (color) {
        color->r = a;
    }
    return s32(a) - 16;
}

// A face with a glyph for a few codes, on one page.
const Engine::FontFace& Face() {
    static const std::unique_ptr<Engine::FontFace> face = [] {
        Engine::FontData data;
        data.baseSize = 16;
        data.lineHeight = 16;
        data.ascent = 13;
        data.pageCount = 1;
        data.pageWidth = data.pageHeight = 16;
        data.fallbackSingle = 8;
        data.fallbackDouble = 16;
        data.glyphs = {{0x41, 0, 0, 0, 8, 16, 0, 0, 8}, {0x82A0, 0, 0, 0, 16, 16, 0, 0, 16}};
        Engine::Image page;
        page.width = page.height = 16;
        page.rgba.assign(16 * 16 * 4, 255);
        std::vector<Engine::Image> pages;
        pages.push_back(page);
        std::string error;
        return Engine::MakeFontFace(data, std::move(pages), "fuzz", "tga", error);
    }();
    return *face;
}

void FuzzReader(const uint8_t* data, size_t size) {
    Engine::FontData font;
    std::string error;
    if (Engine::ReadSff(std::span<const u8>(data, size), font, error)) {
        // What the reader accepts, the writer writes so that it reads back the same.
        Engine::FontData again;
        if (!Engine::ReadSff(Engine::WriteSff(font), again, error) || !(again == font)) {
            std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }
}

void FuzzLayout(const uint8_t* data, size_t size) {
    const size_t split = size / 2;
    const std::string text(reinterpret_cast<const char*>(data), split);  // may hold NULs: text ends at the first
    g_Answers = data + split;
    g_AnswerCount = size - split;
    g_NextAnswer = 0;
    Engine::LayoutStyle style = Engine::LayoutStyle::ForSize(Face().GetData(), 24);
    Engine::LayoutRequest request;
    request.text = text.c_str();
    request.maxChars = size % 7 == 0 ? -1 : s32(size % 13);
    request.tagCallback = FuzzTag;
    request.drawing = (size & 1) != 0;
    std::vector<Engine::DrawQuad> quads;
    const Engine::LayoutResult r = Engine::LayoutText(&Face(), style, request, &quads);
    if (r.chars < 0 || quads.size() > size_t(r.chars)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        FuzzLayout(data + 1, size - 1);
    } else {
        FuzzReader(data + 1, size - 1);
    }
    return 0;
}
