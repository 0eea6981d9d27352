// The test API of the headless renderer (Engine/Headless.h).
#include "font/BitmapFont.h"
#include "font/Cp932.h"
#include "headless/HeadlessRenderer.h"
#include "render/Texture.h"
#include "Engine/Headless.h"

namespace Engine::Headless {

namespace {

// Gives null for null or for another kind of renderer; the accessors below then answer with empty
// values.
HeadlessRenderer* AsHeadless(IRenderer* renderer) { return dynamic_cast<HeadlessRenderer*>(renderer); }

const std::vector<DrawCall>& NoCalls() {
    // A static list, so the reference handed out stays valid after the call.
    static const std::vector<DrawCall> none;
    return none;
}

// Every printable single byte and every well-formed double-byte code, all on one box.
FontData FixedFontData(s32 size, s32 singleWidth, s32 doubleWidth, s32 lineHeight, s32 ascent) {
    FontData data;
    data.baseSize = u16(size);
    data.lineHeight = u16(lineHeight);
    data.ascent = u16(ascent);
    data.pageCount = 1;
    // One glyph fills the whole page, so the page has the same size as the glyph box.
    data.pageWidth = u16(size);
    data.pageHeight = u16(size);
    data.fallbackSingle = u16(singleWidth);
    data.fallbackDouble = u16(doubleWidth);
    auto add = [&](u32 code, s32 advance) {
        GlyphRecord g;
        g.code = u16(code);
        g.width = g.height = u16(size);
        g.advance = u16(advance);
        data.glyphs.push_back(g);
    };
    for (u32 c = 0x20; c < 0x100; ++c) {
        // Lead bytes are left out because they only begin a double-byte code; 0x7F is a control
        // character.
        if (c != 0x7F && !Cp932::IsLeadByte(u8(c))) {
            add(c, singleWidth);
        }
    }
    // Walks the whole span of double-byte codes and lets IsValidCode drop the gaps. Glyphs
    // therefore end up in ascending order of code, single bytes first.
    for (u32 code = 0x8100; code <= 0xFCFF; ++code) {
        if (Cp932::IsValidCode(u16(code))) {
            add(code, doubleWidth);
        }
    }
    return data;
}

}  // namespace

// The reference is to the renderer's own list, whose contents are replaced at the next frame end;
// copy it to compare two frames.
const std::vector<DrawCall>& GetLastFrame(IRenderer* renderer) {
    HeadlessRenderer* r = AsHeadless(renderer);
    return r ? r->GetLastFrame() : NoCalls();
}

const std::vector<DrawCall>& GetPendingCalls(IRenderer* renderer) {
    HeadlessRenderer* r = AsHeadless(renderer);
    return r ? r->GetPending() : NoCalls();
}

u32 GetEndedFrames(IRenderer* renderer) {
    HeadlessRenderer* r = AsHeadless(renderer);
    return r ? r->GetFrameCount() : 0;
}

RendererState GetRendererState(IRenderer* renderer) {
    // Casts to the shared base, not the headless class, so this also answers for other renderers
    // built on it.
    auto* r = dynamic_cast<RendererBase*>(renderer);
    return r ? r->GetState() : RendererState{};
}

cRenderParam GetTextureLoadOptions(IRenderer* renderer) {
    auto* r = dynamic_cast<RendererBase*>(renderer);
    return r ? r->GetTextureLoadParam() : cRenderParam();
}

// On false, info is left untouched. On true, info.pixels is an address and not a copy, so it must
// not outlive the texture's pixels.
bool GetTextureInfo(ITexture* texture, TextureInfo& info) {
    auto* t = dynamic_cast<Texture*>(texture);
    if (!t) {
        return false;
    }
    info.label = t->GetLabel();
    info.width = s32(t->GetWidth());
    info.height = s32(t->GetHeight());
    info.isRenderTarget = t->IsRenderTarget();
    info.isAlphaOnly = t->GetFormat() == PixelFormat::Alpha8;
    info.loadMode = t->GetOptions().mode;
    info.colourKey = t->GetOptions().colourKey;
    info.pixels = &t->GetPixels();
    return true;
}

IBitmapFont* CreateFixedFont(IRenderer* renderer, s32 size, s32 singleWidth, s32 doubleWidth, s32 lineHeight,
                             s32 ascent) {
    auto* r = dynamic_cast<RendererBase*>(renderer);
    // A size of at most 1024 limits the page to 1024 × 1024 × 4 bytes, or 4 MiB. Advances may be
    // 0, but the glyph box and line height may not.
    if (!r || size < 1 || size > 1024 || singleWidth < 0 || doubleWidth < 0 || lineHeight < 1 || ascent < 0) {
        return nullptr;
    }
    FontData data = FixedFontData(size, singleWidth, doubleWidth, lineHeight, ascent);
    Image page;
    page.width = page.height = u32(size);
    // All channels are 255, so each glyph is a solid, opaque white box.
    page.rgba.assign(size_t(size) * size * 4, 255);
    std::vector<Image> pages;
    pages.push_back(std::move(page));
    std::string error;
    std::unique_ptr<FontFace> face = MakeFontFace(std::move(data), std::move(pages), "fixed", "tga", error);
    // The font takes over the face. If the face can't be made, the caller gets null and the error
    // text is dropped.
    return face ? new BitmapFont(r, "fixed", std::move(face)) : nullptr;
}

}  // namespace Engine::Headless
