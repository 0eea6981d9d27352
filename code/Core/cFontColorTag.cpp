#include "Core/cFontColorTag.h"

#include <cstring>

#include "Core/Assert.h"

cArgbColor g_SavedTextColor;

namespace {

constexpr char kColorTag[] = "<FC#";
constexpr char kColorEndTag[] = "</FC>";
constexpr char kBreakTag[] = "<BR>";
constexpr char kPageTag[] = "<PAGE>";
constexpr char kWaitTag[] = "<WAIT";
constexpr s32 kColorTagLength = 14;  // "<FC#", nine digits, one closing character
constexpr s32 kWaitDigits = 3;
constexpr s32 kPageLineFeeds = 3;

bool StartsWith(const char* text, const char* tag) { return std::strncmp(text, tag, std::strlen(tag)) == 0; }

// The decimal number at the start of text, at most `count` digits, stopping at the first
// character that is not a digit (the terminator included).
s32 ReadNumber(const char* text, s32 count) {
    s32 value = 0;
    for (s32 i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Characters available from text on, up to `count`, without passing the terminator.
s32 Available(const char* text, s32 count) {
    s32 n = 0;
    while (n < count && text[n] != '\0') ++n;
    return n;
}

}  // namespace

cFontColorTag::cFontColorTag(Engine::IBitmapFont* font) : m_pFont(font) {
    g_SavedTextColor = cArgbColor(255, 255, 255, 255);
    m_pFont->SetTagCallback(&cFontColorTag::OnTag);
}

s32 cFontColorTag::OnTag(s32, s32, s32, s32, const char* text, cArgbColor* color) {
    if (StartsWith(text, kColorTag)) {
        // A tag cut short by the end of the text is no tag: the font shows it as it is.
        if (Available(text, kColorTagLength) < kColorTagLength) return 0;
        if (color) {
            g_SavedTextColor = *color;
            color->r = u8(ReadNumber(text + 4, 3));
            color->g = u8(ReadNumber(text + 7, 3));
            color->b = u8(ReadNumber(text + 10, 3));
        }
        return kColorTagLength - 1;
    }
    if (StartsWith(text, kColorEndTag)) {
        if (color) *color = g_SavedTextColor;
        return s32(sizeof kColorEndTag) - 2;
    }
    return 0;
}

s32 cFontColorTag::ParseSegment(const char* source, char* display, s32 position, s32* code, s32* value) {
    size_t length = std::strlen(display);
    const auto append = [&](char c) {
        if (length + 1 < size_t(kSegmentLimit)) {
            display[length++] = c;
            display[length] = '\0';
        }
    };
    for (s32 copied = 0; copied < kSegmentLimit; ++copied) {
        const char* at = source + position;
        if (StartsWith(at, kBreakTag)) {
            append('\n');
            *code = kTagBreak;
            return position + s32(sizeof kBreakTag) - 1;
        }
        VANT_ASSERT(!StartsWith(at, "<NAME>") && !StartsWith(at, "<TAGE>"), "不要のタグ");
        if (StartsWith(at, kWaitTag)) {
            const s32 tagLength = s32(sizeof kWaitTag) - 1;
            *value = ReadNumber(at + tagLength, kWaitDigits);
            *code = kTagWait;
            // Three digits and a closing character, but never past the end of the text.
            return position + tagLength + Available(at + tagLength, kWaitDigits + 1);
        }
        if (StartsWith(at, kPageTag)) {
            for (s32 i = 0; i < kPageLineFeeds; ++i) append('\n');
            *code = kTagPage;
            return position + s32(sizeof kPageTag) - 1;
        }
        if (*at == '\0') {
            display[length] = '\0';
            return position;
        }
        append(*at);
        ++position;
    }
    return position;
}
