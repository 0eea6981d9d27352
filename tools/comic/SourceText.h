#pragma once
// The line syntax shared by the comic script and cut-in list sources: one statement per line,
// a '#' starts a comment, items are separated by blanks. An item is a word, a quoted string
// or key=value (the value a word or a quoted string). Strings are UTF-8 with the escapes \",
// \\ and \xNN (one byte as the file holds it).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace comic {

// A fault of a source: the message names the line (none for faults of the whole source).
class SourceError : public std::runtime_error {
public:
    SourceError(int line, const std::string& message);
    int Line() const { return m_line; }

private:
    int m_line;
};

// A fault of a binary file or of what a file format can hold.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Value {
    bool quoted = false;
    std::string text;  // as written between the quotes, escapes not yet taken
};

struct Item {
    std::string key;  // empty for a positional item
    Value value;
};

struct Line {
    int number = 0;
    std::vector<Item> items;

    // Positional item i; throws when missing.
    const Value& Positional(std::size_t i) const;
    std::size_t PositionalCount() const;
    // The value of key, or null.
    const Value* Find(std::string_view key) const;
    // The value of key; throws when missing.
    const Value& Get(std::string_view key) const;
    // Throws for a key that is not in `allowed` or appears twice.
    void CheckKeys(std::initializer_list<std::string_view> allowed) const;
    [[noreturn]] void Fail(const std::string& message) const;
};

// The non-empty lines of a source.
std::vector<Line> SplitLines(std::string_view source);

// A quoted string as cp932 bytes: UTF-8 converted, \xNN taken as a byte. Throws for a
// character cp932 cannot hold.
std::string ToCp932(const Line& line, const Value& value);
// A quoted string as UTF-8, escapes taken.
std::string ToUtf8(const Line& line, const Value& value);
// cp932 bytes as a quoted string that ToCp932 gives back byte for byte.
std::string QuoteCp932(std::string_view bytes);
// UTF-8 text as a quoted string.
std::string QuoteUtf8(std::string_view text);

// A float operand: a decimal number (inf and nan included) or %XXXXXXXX, the bit pattern.
bool ParseFloat(std::string_view text, float* out);
// The shortest text ParseFloat reads back to the same bits.
std::string FormatFloat(float value);
// A whole number within [low, high].
long long ParseInteger(const Line& line, const Value& value, long long low, long long high, std::string_view what);

bool IsIdentifier(std::string_view text);

}  // namespace comic
