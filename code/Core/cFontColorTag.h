#pragma once
// Text tags of the message window. The window's parser takes "<BR>", "<PAGE>" and "<WAIT"
// out of a text segment by segment; the colour tags "<FC#rrrgggbbb?" and "</FC>" stay in the
// text and are read by the bitmap font, while it draws and measures, through the tag callback
// that each tag handler registers.
#include "Engine/Engine.h"

// The colour the last "<FC#" tag replaced, in any window: one colour shared by every window
// and font, not a stack. "</FC>" brings it back.
extern cArgbColor g_SavedTextColor;

class cFontColorTag {
public:
    // The tag that closes a segment.
    enum : s32 { kTagNone = 0, kTagWait = 2, kTagPage = 3, kTagBreak = 4 };
    enum : s32 { kSegmentLimit = 2048 };

    // Registers OnTag with the font and sets the saved colour to white.
    explicit cFontColorTag(Engine::IBitmapFont* font);
    ~cFontColorTag() {}
    cFontColorTag(const cFontColorTag&) = delete;
    cFontColorTag& operator=(const cFontColorTag&) = delete;

    // The font's tag callback: at "<FC#" saves the colour and sets red, green and blue from the
    // three 3-digit groups (low 8 bits), at "</FC>" restores it. Returns how many characters
    // after the '<' the tag takes (13, 4), or 0 when the text is not a whole colour tag.
    static s32 OnTag(s32, s32, s32, s32, const char* text, cArgbColor* color);

    // Copies source from `position` onto the end of `display` up to the next segment tag or the
    // end of the text; never reads past the source's terminator. Returns where parsing goes on,
    // with the closing tag in *code (kTag*) and a wait's frame count in *value. "<NAME>" and
    // "<TAGE>" are the fatal error "不要のタグ". display holds kSegmentLimit characters.
    static s32 ParseSegment(const char* source, char* display, s32 position, s32* code, s32* value);

private:
    Engine::IBitmapFont* m_pFont;
};
