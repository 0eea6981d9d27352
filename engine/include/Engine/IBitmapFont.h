#pragma once
// Bitmap fonts with their page textures; cp932 text queued between Begin and End, drawn by Render.
// A character is a single byte, a double-byte pair (lead bytes 0x81-0x9F, 0xE0-0xFC) or a line
// feed; a tag taken by the tag callback counts none. Characters without a glyph advance by a
// fallback width and draw nothing.
#include "Engine/IEngineObject.h"
#include "Engine/ValueTypes.h"

namespace Engine {

// Called at every '<' while drawing and measuring: the text from the tag on, and the colour
// the following characters take (null while measuring). Returns how many characters after
// the '<' to skip (0 = draw the '<' as a character).
using FontTagCallback = s32 (*)(s32, s32, s32, s32, const char* tagText, cArgbColor* color);

class IBitmapFont : public IEngineObject {
public:
    virtual void SetFontOption(s32 option) = 0;
    virtual void SetSize(s32 size) = 0;
    virtual s32 GetSize() = 0;
    virtual void Begin(s32 flags) = 0;
    // Lays out and queues `text` at (x, y): at most maxChars characters (-1 = all); the tag
    // callback runs now, with the colour. Non-zero when the whole text was drawn within the maximum.
    virtual s32 DrawText(const char* text, f32 x, f32 y, cArgbColor color, s32 maxChars) = 0;
    virtual s32 DrawTextEx(const char* text, cPointF position, cArgbColor color, s32 length) = 0;
    virtual void End() = 0;
    // Draws the queued texts on the current render target.
    virtual void Render() = 0;
    // Laid-out width and height of the text: the widest line; from the top of the first line to
    // the baseline of the last, each line feed adding a line height.
    virtual cPointF MeasureText(const char* text) = 0;
    // The same, rounded up to whole pixels.
    virtual void MeasureTextEx(const char* text, s32* width, s32* height) = 0;
    // The first `count` characters (-1 = all) laid out from (x, y): outSize gets their far corner,
    // x + width and y + height, so an offset such as a scroll moves the result.
    virtual void MeasureTextRange(f32* outSize, const char* text, f32 x, f32 y, s32 count) = 0;
    virtual void SetTagCallback(FontTagCallback callback) = 0;
};

}  // namespace Engine
