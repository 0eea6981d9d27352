/*
 * Splits line-based source text into items and converts their values to and from text. SplitLines
 * cuts the source into numbered lines of bare, quoted and key=value items, and the Line methods
 * look items up and report faults with that line number. Quoted text keeps its backslashes while
 * it is split; ToCp932 and ToUtf8 resolve them later, when the wanted encoding is known. The Quote
 * and Format functions write values in the form the matching parsers read.
 */
#include "SourceText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Platform/TextCodec.h"

namespace comic {

// A line of 0 or less means the fault belongs to no single line, and the message then stands
// without a prefix.
SourceError::SourceError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message), m_line(line) {}

namespace {

// Counting the carriage return as a blank lets sources with CRLF line ends parse like those with
// LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A quoted string from `at` (on the opening quote); returns the text between the quotes.
std::string ReadQuoted(std::string_view text, std::size_t& at, int lineNumber) {
    std::string out;
    ++at;
    while (at < text.size() && text[at] != '"') {
        // Copies the backslash and lets the line below copy what follows, so an escaped quote does
        // not end the string. The backslash stays in the result for Unescape. In \\" the second
        // backslash is used up with the first, and the quote closes the string.
        if (text[at] == '\\' && at + 1 < text.size()) {
            out += text[at++];
        }
        out += text[at++];
    }
    if (at >= text.size()) throw SourceError(lineNumber, "a string is not closed");
    ++at;
    return out;
}

// A word: everything up to a blank, '=', '"' or a comment.
std::string ReadWord(std::string_view text, std::size_t& at) {
    // The word may be empty when a separator stands at once; callers decide whether that is a
    // fault.
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at]) && text[at] != '=' && text[at] != '"' && text[at] != '#') ++at;
    return std::string(text.substr(start, at - start));
}

Value ReadValue(std::string_view text, std::size_t& at, int lineNumber) {
    Value value;
    if (at < text.size() && text[at] == '"') {
        value.quoted = true;
        value.text = ReadQuoted(text, at, lineNumber);
    } else {
        value.text = ReadWord(text, at);
        // An empty value has to be written as "". A blank after '=' also ends up here, so "x= 5"
        // is refused.
        if (value.text.empty()) throw SourceError(lineNumber, "a value is missing");
    }
    return value;
}

// Turns one line into items, with an empty key marking a positional one. A blank or commented line
// gives no items.
Line SplitLine(std::string_view text, int lineNumber) {
    Line line;
    line.number = lineNumber;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        // A '#' inside quotes does not get here, because the string reader has already passed over
        // it.
        if (at >= text.size() || text[at] == '#') break;
        Item item;
        if (text[at] == '"') {
            item.value = ReadValue(text, at, lineNumber);
        } else {
            std::string word = ReadWord(text, at);
            if (at < text.size() && text[at] == '=') {
                if (word.empty()) throw SourceError(lineNumber, "'=' without a name before it");
                ++at;
                item.key = std::move(word);
                item.value = ReadValue(text, at, lineNumber);
            } else {
                if (word.empty()) throw SourceError(lineNumber, "unexpected '='");
                item.value.text = std::move(word);
            }
        }
        // Catches items that run together, such as "a""b" or x=1=2. A comment may follow an item
        // directly.
        if (at < text.size() && !IsBlank(text[at]) && text[at] != '#') {
            throw SourceError(lineNumber, "items must be separated by blanks");
        }
        line.items.push_back(std::move(item));
    }
    return line;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Escapes taken: literal runs go through `literal`, escaped bytes through `byte`.
template <typename Literal, typename Byte>
void Unescape(const Line& line, std::string_view text, Literal literal, Byte byte) {
    // Plain text is gathered into runs so that multi-byte characters reach the converter whole.
    std::string run;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            run += text[at];
            continue;
        }
        // The run has to be handed over before the escaped byte, or the output would change order.
        literal(run);
        run.clear();
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '"' || next == '\\') {
            byte(next);
            ++at;
        } else if (next == 'x' && at + 3 < text.size() && HexDigit(text[at + 2]) >= 0 && HexDigit(text[at + 3]) >= 0) {
            byte(char(HexDigit(text[at + 2]) * 16 + HexDigit(text[at + 3])));
            // Together with the loop's own step this passes the four characters of \xNN. Exactly
            // two digits are taken, so \x41B is the byte 0x41 followed by a plain B.
            at += 3;
        } else {
            line.Fail("unknown escape in a string (\\\", \\\\ and \\xNN are known)");
        }
    }
    literal(run);
}

}  // namespace

// Counts items without a key and skips the others: in "sprite face x=1 y=2", position 1 is face.
// Fail throws, so a position past the end returns nothing.
const Value& Line::Positional(std::size_t i) const {
    std::size_t k = 0;
    for (const Item& item : items) {
        if (!item.key.empty()) continue;
        if (k++ == i) return item.value;
    }
    Fail("an item is missing");
}

std::size_t Line::PositionalCount() const {
    std::size_t n = 0;
    for (const Item& item : items) n += item.key.empty() ? 1 : 0;
    return n;
}

// Returns the first match, or null when the key is absent. The pointer leads into this line's
// items and is valid as long as they are.
const Value* Line::Find(std::string_view key) const {
    for (const Item& item : items) {
        if (item.key == key) return &item.value;
    }
    return nullptr;
}

const Value& Line::Get(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) Fail("'" + std::string(key) + "=' is missing");
    return *value;
}

void Line::CheckKeys(std::initializer_list<std::string_view> allowed) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& key = items[i].key;
        if (key.empty()) continue;
        bool known = false;
        for (std::string_view name : allowed) known = known || name == key;
        if (!known) Fail("unknown operand '" + key + "'");
        // Comparing with later items is enough, as an earlier twin would already have failed on
        // its own turn.
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (items[j].key == key) Fail("'" + key + "=' is given twice");
        }
    }
}

void Line::Fail(const std::string& message) const { throw SourceError(number, message); }

std::vector<Line> SplitLines(std::string_view source) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    // The <= lets a last line without a newline through and ends the loop after it. Blank lines
    // are dropped but still counted: "a\n\nb" gives lines numbered 1 and 3.
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        ++number;
        Line line = SplitLine(source.substr(start, end - start), number);
        if (!line.items.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string ToCp932(const Line& line, const Value& value) {
    if (!value.quoted) line.Fail("a quoted string is expected");
    std::string out;
    Unescape(
        line, value.text,
        [&](const std::string& utf8) {
            const std::string cp932 = Platform::Utf8ToCp932(utf8);
            // Converting back exposes characters that cp932 lacks, since a substitute would not
            // return as the original. Bytes given as \xNN skip this test and are added as they
            // are, so any byte can be expressed.
            if (Platform::Cp932ToUtf8(cp932) != utf8) line.Fail("a character cp932 cannot hold");
            out += cp932;
        },
        [&](char byte) { out += byte; });
    return out;
}

std::string ToUtf8(const Line& line, const Value& value) {
    if (!value.quoted) line.Fail("a quoted string is expected");
    std::string out;
    // Both kinds of piece are appended without conversion or a check of the encoding.
    Unescape(
        line, value.text, [&](const std::string& utf8) { out += utf8; }, [&](char byte) { out += byte; });
    return out;
}

std::string QuoteCp932(std::string_view bytes) {
    // Printable text goes as UTF-8 where it converts back byte for byte; anything else as \xNN.
    std::string out = "\"";
    std::size_t at = 0;
    while (at < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
            ++at;
            continue;
        }
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++at;
            continue;
        }
        // A one- or two-byte cp932 character that converts back to itself.
        bool shown = false;
        // Two bytes are tried first so that a double-byte character is not split; a single byte
        // such as half-width katakana comes second. ASCII bytes that get this far are control
        // characters and fall through to the escape.
        for (std::size_t width : {std::size_t(2), std::size_t(1)}) {
            if (c < 0x80 || at + width > bytes.size()) continue;
            const std::string_view one = bytes.substr(at, width);
            const std::string utf8 = Platform::Cp932ToUtf8(one);
            // U+FFFD marks a failed conversion, and the way back must give the same bytes, or
            // ToCp932 could not restore them.
            if (utf8.find("\xEF\xBF\xBD") == std::string::npos && Platform::Utf8ToCp932(utf8) == one &&
                static_cast<unsigned char>(utf8[0]) >= 0x80) {
                out += utf8;
                at += width;
                shown = true;
                break;
            }
        }
        if (shown) continue;
        char escaped[8];
        // Control bytes and unconvertible ones become two hex digits, so a newline (\x0A) does not
        // break the source line.
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
        ++at;
    }
    return out + "\"";
}

std::string QuoteUtf8(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Testing single bytes is enough, because all bytes of a multi-byte UTF-8 character are
        // 0x80 or higher.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Accepts % with exactly eight hex digits as raw bits, so %3F800000 gives 1.0, or else an ordinary
// number. On failure the target is left untouched.
bool ParseFloat(std::string_view text, float* out) {
    if (!text.empty() && text[0] == '%') {
        if (text.size() != 9) return false;
        std::uint32_t bits = 0;
        for (std::size_t i = 1; i < 9; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0) return false;
            bits = bits * 16 + std::uint32_t(digit);
        }
        *out = std::bit_cast<float>(bits);
        return true;
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12x" is refused, as are an empty text and a number
    // outside the float range.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    *out = value;
    return true;
}

std::string FormatFloat(float value) {
    // A nan is written as its bits, because the word nan would lose its sign and payload.
    if (std::isnan(value)) {
        char text[16];
        std::snprintf(text, sizeof text, "%%%08X", std::bit_cast<std::uint32_t>(value));
        return text;
    }
    char text[32];
    // Gives the shortest text that reads back as the same float, regardless of locale. No
    // terminating zero is written, so the string is built up to the returned end.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Both bounds are inclusive. Text such as "3.0" fails because parsing stops at the dot, and a
// number too big for long long is reported as not whole rather than out of range.
long long ParseInteger(const Line& line, const Value& value, long long low, long long high, std::string_view what) {
    long long number = 0;
    const std::string& text = value.text;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (value.quoted || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        line.Fail(std::string(what) + " must be a whole number");
    }
    if (number < low || number > high) {
        line.Fail(std::string(what) + " must lie in " + std::to_string(low) + ".." + std::to_string(high));
    }
    return number;
}

bool IsIdentifier(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        // Digits are allowed after the first character, which keeps a name from looking like a
        // decimal index: a1 is a name, 1a is not.
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

}  // namespace comic
