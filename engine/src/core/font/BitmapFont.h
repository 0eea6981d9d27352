#pragma once
// IBitmapFont: texts are laid out when DrawText queues them (so the tag callback and the
// result see the text as drawn) and handed to the renderer by Render, on its current target.
#include <memory>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "font/FontFace.h"
#include "font/TextLayout.h"
#include "Engine/IBitmapFont.h"

namespace Engine {

class RendererBase;

class BitmapFont final : public RefCounted<IBitmapFont> {
public:
    // Keeps a reference to the renderer it draws with.
    BitmapFont(RendererBase* renderer, std::string label, std::unique_ptr<FontFace> face);
    ~BitmapFont() override;

    // Option 1 asks for smooth (bilinear) glyph sampling, 0 for sharp texels; recorded with each text.
    void SetFontOption(s32 option) override { m_nOption = option; }
    // Glyphs are scaled from the baked size; sizes below 1 are ignored.
    void SetSize(s32 size) override;
    s32 GetSize() override { return m_nSize; }
    void Begin(s32 flags) override;
    s32 DrawText(const char* text, f32 x, f32 y, cArgbColor color, s32 maxChars) override;
    s32 DrawTextEx(const char* text, cPointF position, cArgbColor color, s32 length) override;
    void End() override;
    void Render() override;
    cPointF MeasureText(const char* text) override;
    void MeasureTextEx(const char* text, s32* width, s32* height) override;
    void MeasureTextRange(f32* outSize, const char* text, f32 x, f32 y, s32 count) override;
    void SetTagCallback(FontTagCallback callback) override { m_pTagCallback = callback; }

    const std::string& GetLabel() const { return m_Label; }
    const LayoutStyle& GetStyle() const { return m_Style; }
    size_t GetQueuedCount() const { return m_Queue.size(); }

private:
    LayoutResult Measure(const char* text, f32 x, f32 y, s32 count) const;

    struct QueuedText {
        cPointF position;
        cArgbColor color;
        s32 maxChars;
        std::string text;
        std::vector<DrawQuad> quads;
    };

    RendererBase* m_pRenderer;
    std::string m_Label;
    std::unique_ptr<FontFace> m_pFace;
    LayoutStyle m_Style;
    s32 m_nSize;
    s32 m_nOption = 0;
    bool m_bOpen = false;
    FontTagCallback m_pTagCallback = nullptr;
    std::vector<QueuedText> m_Queue;
};

}  // namespace Engine
