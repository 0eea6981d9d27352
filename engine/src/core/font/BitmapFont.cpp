/*
 * Lays out text against a FontFace and queues the resulting quads until Render turns each entry
 * into a DrawCall for the renderer. Drawing and measuring share LayoutText and the current style,
 * so a measured size follows the same rules as drawn text. SetSize replaces that style for later
 * calls only; entries already queued keep their quads.
 */
#include "font/BitmapFont.h"

#include <cmath>

#include "render/RendererBase.h"

namespace Engine {

BitmapFont::BitmapFont(RendererBase* renderer, std::string label, std::unique_ptr<FontFace> face)
    : m_pRenderer(renderer), m_Label(std::move(label)), m_pFace(std::move(face)) {
    m_pRenderer->AddRef();
    m_nSize = m_pFace->GetData().baseSize;
    m_Style = LayoutStyle::ForSize(m_pFace->GetData(), m_nSize);
}

BitmapFont::~BitmapFont() {
    // The queue and the face, with its page textures, go first, while the renderer is still held
    // by this object's reference.
    m_Queue.clear();
    m_pFace.reset();
    m_pRenderer->Release();
}

void BitmapFont::SetSize(s32 size) {
    if (size < 1) {
        return;
    }
    m_nSize = size;
    m_Style = LayoutStyle::ForSize(m_pFace->GetData(), size);
}

void BitmapFont::Begin(s32) { m_bOpen = true; }

void BitmapFont::End() { m_bOpen = false; }

s32 BitmapFont::DrawText(const char* text, f32 x, f32 y, cArgbColor color, s32 maxChars) {
    LayoutRequest request;
    request.text = text;
    request.origin = {x, y};
    request.color = color;
    request.maxChars = maxChars;
    request.tagCallback = m_pTagCallback;
    request.drawing = true;
    QueuedText queued{{x, y}, color, maxChars, text ? text : "", {}};
    // The quads are written straight into the queue entry. The entry is queued even when the
    // layout reports itself incomplete; only the return value tells the caller.
    const LayoutResult result = LayoutText(m_pFace.get(), m_Style, request, &queued.quads);
    m_Queue.push_back(std::move(queued));
    return result.complete ? 1 : 0;
}

s32 BitmapFont::DrawTextEx(const char* text, cPointF position, cArgbColor color, s32 length) {
    return DrawText(text, position.x, position.y, color, length);
}

void BitmapFont::Render() {
    for (QueuedText& queued : m_Queue) {
        DrawCall call;
        call.op = DrawOp::Text;
        call.font = m_Label;
        call.position = queued.position;
        call.colors[0] = queued.color;
        call.value = queued.maxChars;
        // The option is read here and not in DrawText, so the value in force at Render applies to
        // the whole queue.
        call.value2 = m_nOption;
        call.text = std::move(queued.text);
        call.quads = std::move(queued.quads);
        m_pRenderer->Record(std::move(call));
    }
    // The texts and quads were moved out above, so the leftover entries are dropped and a second
    // Render records nothing.
    m_Queue.clear();
}

// The tag callback is passed here as well, but drawing is false and there is no quad list, so
// nothing is queued.
LayoutResult BitmapFont::Measure(const char* text, f32 x, f32 y, s32 count) const {
    LayoutRequest request;
    request.text = text;
    request.origin = {x, y};
    request.maxChars = count;
    request.tagCallback = m_pTagCallback;
    request.drawing = false;
    return LayoutText(m_pFace.get(), m_Style, request, nullptr);
}

cPointF BitmapFont::MeasureText(const char* text) {
    // With the origin at 0, 0 the far corner equals the size.
    const LayoutResult r = Measure(text, 0, 0, -1);
    return {r.right, r.bottom};
}

void BitmapFont::MeasureTextEx(const char* text, s32* width, s32* height) {
    const LayoutResult r = Measure(text, 0, 0, -1);
    // Sizes are rounded up so that whole pixels cover the text: 10.2 becomes 11. Either pointer
    // may be null.
    if (width) {
        *width = s32(std::ceil(r.right));
    }
    if (height) {
        *height = s32(std::ceil(r.bottom));
    }
}

void BitmapFont::MeasureTextRange(f32* outSize, const char* text, f32 x, f32 y, s32 count) {
    if (!outSize) {
        return;
    }
    // The far corner of the laid-out characters: an offset such as a scroll moves the result.
    const LayoutResult r = Measure(text, x, y, count);
    outSize[0] = r.right;
    outSize[1] = r.bottom;
}

}  // namespace Engine
