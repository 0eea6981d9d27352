#include "Dlg/DlgLayoutFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const kDlgLayoutKeywords[kDlgControlKinds] = {
    "PUSHBTN", "CHKBTN", "LIST", "EDITBOX", "TEXT", "IMAGE", "CHIP_IMAGE", "SCENE", "GAMESCENE", "BAR",
};

const cDlgStyleWord kDlgStyleWords[5] = {
    {"PS_VAL", 0x1}, {"PS_SPIN", 0x2}, {"PS_LEN", 0x4}, {"PS_MAX", 0x8}, {"PS_FLOAT", 0x10},
};

namespace {

constexpr u8 kComma = ',';
constexpr u8 kReturn = '\r';

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optionally signed decimal integer after leading white space, as the C library reads one,
// kept inside an int; 0 without one.
s32 ParseInt(const char* text) {
    while (IsSpace(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    s64 value = 0;
    for (; IsDigit(*text); ++text) {
        if (value <= s64(1) << 31) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    if (value < -s64(0x80000000)) return s32(-s64(0x80000000));
    return s32(value);
}

// A decimal number with optional sign, fraction and exponent after leading white space; 0 without
// one. Only the decimal form: no hexadecimal, infinity or not-a-number.
f64 ParseFloat(const char* text) {
    while (IsSpace(*text)) ++text;
    const char* start = text;
    if (*text == '-' || *text == '+') ++text;
    s32 digits = 0;
    for (; IsDigit(*text); ++text) ++digits;
    if (*text == '.') {
        ++text;
        for (; IsDigit(*text); ++text) ++digits;
    }
    if (digits == 0) return 0.0;
    if (*text == 'e' || *text == 'E') {
        const char* exponent = text + 1;
        if (*exponent == '-' || *exponent == '+') ++exponent;
        if (IsDigit(*exponent)) {
            text = exponent;
            while (IsDigit(*text)) ++text;
        }
    }
    char number[kDlgLayoutMaxField + 2] = {};
    std::memcpy(number, start, size_t(text - start));
    return std::strtod(number, nullptr);
}

class cLayoutReader {
public:
    cLayoutReader(const u8* bytes, size_t size) : m_pBytes(bytes), m_nSize(size) {}

    bool Read(cDlgLayoutDesc* out);
    cDlgLayoutError GetError() const { return m_Error; }

private:
    // The bytes from the read position up to its delimiter (a comma, or CR for the last field of
    // a line), the delimiter passed. A field also ends at a NUL byte (left where it is) and at the
    // end of the bytes. False (and the error) for a field longer than `limit`.
    bool Field(u8 delimiter, char* out, s32 limit, s32 tooLong);
    bool Text(u8 delimiter, char* out) { return Field(delimiter, out, kDlgLayoutMaxField, kDlgLayoutFieldTooLong); }
    bool Caption(u8 delimiter, char* out) {
        return Field(delimiter, out, kDlgLayoutMaxCaption, kDlgLayoutCaptionTooLong);
    }
    bool Int(u8 delimiter, s32* out);
    bool Float(u8 delimiter, f32* out);
    // A pixel value: refused beyond kDlgLayoutMaxPixels.
    bool Pixels(u8 delimiter, f32* out);
    bool Rect(cDlgControlDesc* c);
    bool Header(cDlgLayoutDesc* out);
    bool Control(s32 kind, cDlgControlDesc* c);
    s32 MatchKeyword() const;
    bool Fail(s32 code);
    s32 LineAt(size_t pos) const;

    const u8* m_pBytes;
    size_t m_nSize;
    size_t m_nPos = 0;
    cDlgLayoutError m_Error{kDlgLayoutOk, 0};
};

bool cLayoutReader::Fail(s32 code) {
    m_Error = {code, LineAt(m_nPos)};
    return false;
}

s32 cLayoutReader::LineAt(size_t pos) const {
    s32 line = 1;
    for (size_t i = 0; i < pos && i < m_nSize; ++i) line += m_pBytes[i] == '\n' ? 1 : 0;
    return line;
}

bool cLayoutReader::Field(u8 delimiter, char* out, s32 limit, s32 tooLong) {
    out[0] = '\0';
    if (m_nPos >= m_nSize) return true;
    size_t end = m_nPos;
    while (end < m_nSize && m_pBytes[end] != delimiter && m_pBytes[end] != 0) ++end;
    const size_t length = end - m_nPos;
    if (length > size_t(limit)) return Fail(tooLong);
    std::memcpy(out, m_pBytes + m_nPos, length);
    out[length] = '\0';
    m_nPos = end < m_nSize && m_pBytes[end] == delimiter ? end + 1 : end;
    return true;
}

bool cLayoutReader::Int(u8 delimiter, s32* out) {
    char field[kDlgLayoutMaxField + 1];
    if (!Text(delimiter, field)) return false;
    *out = ParseInt(field);
    return true;
}

bool cLayoutReader::Float(u8 delimiter, f32* out) {
    char field[kDlgLayoutMaxField + 1];
    if (!Text(delimiter, field)) return false;
    const f64 value = ParseFloat(field);
    *out = std::isfinite(value) && std::fabs(value) <= 3.0e38 ? f32(value) : 0.0f;
    return true;
}

bool cLayoutReader::Pixels(u8 delimiter, f32* out) {
    const size_t at = m_nPos;
    char field[kDlgLayoutMaxField + 1];
    if (!Text(delimiter, field)) return false;
    const f64 value = ParseFloat(field);
    if (!(std::fabs(value) <= f64(kDlgLayoutMaxPixels))) {
        m_nPos = at;
        return Fail(kDlgLayoutBadNumber);
    }
    *out = f32(value);
    return true;
}

bool cLayoutReader::Rect(cDlgControlDesc* c) {
    return Pixels(kComma, &c->x) && Pixels(kComma, &c->y) && Pixels(kComma, &c->w) && Pixels(kReturn, &c->h);
}

// Each header line ends at CR; the LF after it is passed over unexamined.
bool cLayoutReader::Header(cDlgLayoutDesc* out) {
    if (!Caption(kComma, out->caption) || !Pixels(kComma, &out->width) || !Pixels(kReturn, &out->height)) return false;
    ++m_nPos;
    for (s32 i = 0; i < 4; ++i) {
        if (!Float(i < 3 ? kComma : kReturn, &out->color[i])) return false;
    }
    ++m_nPos;
    if (!Text(kComma, out->name) || !Pixels(kComma, &out->clientX) || !Pixels(kReturn, &out->clientY)) return false;
    ++m_nPos;
    return true;
}

// Most bytes between control lines begin no keyword: the first byte decides most turns.
s32 cLayoutReader::MatchKeyword() const {
    const u8 first = m_pBytes[m_nPos];
    for (s32 kind = 0; kind < kDlgControlKinds; ++kind) {
        const char* keyword = kDlgLayoutKeywords[kind];
        if (u8(keyword[0]) != first) continue;
        const size_t length = std::strlen(keyword);
        if (m_nPos + length <= m_nSize && std::memcmp(m_pBytes + m_nPos, keyword, length) == 0) return kind;
    }
    return -1;
}

bool cLayoutReader::Control(s32 kind, cDlgControlDesc* c) {
    c->kind = kind;
    if (!Int(kComma, &c->id)) return false;
    switch (kind) {
        case kDlgPushButton:
        case kDlgCheckButton: return Caption(kComma, c->text) && Rect(c);
        case kDlgList: return Int(kComma, &c->items) && Int(kComma, &c->rows) && Rect(c);
        case kDlgEditBox: {
            char style[kDlgLayoutMaxField + 1];
            if (!Text(kComma, style)) return false;
            c->style = ParseDlgStyle(style);
            return Pixels(kComma, &c->x) && Pixels(kComma, &c->y) && Pixels(kComma, &c->w) && Pixels(kComma, &c->h) &&
                   Int(kComma, &c->length) && Int(kComma, &c->min) && Int(kReturn, &c->max);
        }
        case kDlgTextLabel: return Pixels(kComma, &c->x) && Pixels(kComma, &c->y) && Text(kReturn, c->text);
        default: return Rect(c);
    }
}

// Between control lines the reader steps a byte a turn: past the LF that ends a control line, or
// past one byte of anything else.
bool cLayoutReader::Read(cDlgLayoutDesc* out) {
    std::memset(out, 0, sizeof *out);
    if (m_nSize > size_t(kDlgLayoutMaxBytes)) {
        m_Error = {kDlgLayoutTooLarge, 0};
        return false;
    }
    if (!Header(out)) return false;
    for (s32 turn = 0; turn < kDlgLayoutMaxTurns && m_nPos + 1 < m_nSize && out->controlCount < kDlgLayoutMaxControls;
         ++turn) {
        const s32 kind = MatchKeyword();
        if (kind >= 0) {
            m_nPos += std::strlen(kDlgLayoutKeywords[kind]) + 1;
            if (!Control(kind, &out->controls[out->controlCount])) return false;
            ++out->controlCount;
        }
        ++m_nPos;
    }
    return true;
}

}  // namespace

u32 ParseDlgStyle(const char* field) {
    u32 style = 0;
    const size_t length = std::strlen(field);
    for (size_t i = 0; i < length;) {
        bool matched = false;
        for (const cDlgStyleWord& word : kDlgStyleWords) {
            const size_t n = std::strlen(word.word);
            if (i + n <= length && std::memcmp(field + i, word.word, n) == 0) {
                style |= word.bit;
                i += n + 1;
                matched = true;
                break;
            }
        }
        if (!matched) ++i;
    }
    return style;
}

bool ParseDlgLayout(const u8* bytes, size_t size, cDlgLayoutDesc* out, cDlgLayoutError* error) {
    cLayoutReader reader(bytes, size);
    const bool ok = reader.Read(out);
    if (error) *error = reader.GetError();
    return ok;
}
