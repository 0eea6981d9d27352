/*
 * Converts cut-ins between a readable list, structs in memory and the bytes of single files.
 * WriteCutIns runs the way out: the parser fills a CutInList, the checker collects its faults
 * unless the list is marked unchecked, and the encoder makes one byte block per cut-in. DecodeFvt
 * goes the other way for one file, and FormatCutIns turns a list back into source. The optional
 * length ties both directions together: it is set when the stored length differs from the text's
 * own size, so that such a file can be written again unchanged.
 */
#include "CutInList.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "SourceText.h"

namespace comic {

namespace {

constexpr char kCutInSignature[] = "VANT_FVT";
// Leaves out the zero that ends the literal, which is not part of the file.
constexpr std::size_t kCutInSignatureSize = 8;
constexpr std::size_t kTextMax = 2047;

// The bounds test comes first, so text that ends within the digits gives false instead of being
// read past its end.
bool Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// The first fault of the text's window tags, or "".
std::string TagFault(std::string_view text) {
    // The search resumes one byte after each '<', so a tag is found even inside a broken one, and
    // tags not tested here, such as <BR>, pass. Searching bytes is sound in cp932: the second byte
    // of a character is 0x40 or higher and '<' is 0x3C.
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<NAME>") || rest.starts_with("<TAGE>")) {
            return "the window stops the game at " + std::string(rest.substr(0, 6));
        }
        // Three digits and a closing character.
        if (rest.starts_with("<WAIT") && !(Digits(text, at + 5, 3) && at + 8 < text.size())) {
            // In "<WAIT030>" the digits are bytes 5 to 7 and byte 8 closes the tag. Any character
            // counts as the closing one, but "<WAIT030" at the end of the text has none and fails.
            return "<WAIT needs three digits and a closing character";
        }
        // Nine digits (red, green, blue) and a closing character.
        if (rest.starts_with("<FC#") && !(Digits(text, at + 4, 9) && at + 13 < text.size())) {
            return "<FC# needs nine digits and a closing character";
        }
    }
    return "";
}

// An explicit length wins, even over a text of another size. The size test guards the narrowing
// and is skipped when a length is given.
std::int16_t TextLength(const CutIn& cutIn) {
    if (cutIn.length) return *cutIn.length;
    if (cutIn.text.size() > 32767) throw FormatError("a text over 32767 bytes");
    return std::int16_t(cutIn.text.size());
}

// Low byte first. Going through the unsigned type gives negative values a defined bit pattern: -2
// is written as FE FF.
void PutS16(std::vector<std::uint8_t>& out, std::int16_t value) {
    out.push_back(std::uint8_t(std::uint16_t(value) & 0xFF));
    out.push_back(std::uint8_t(std::uint16_t(value) >> 8));
}

// The reverse of PutS16. The caller must have made sure that bytes at and at + 1 exist.
std::int16_t GetS16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::int16_t(std::uint16_t(bytes[at] | (bytes[at + 1] << 8)));
}

}  // namespace

CutInList ParseCutIns(std::string_view source) {
    CutInList list;
    for (const Line& line : SplitLines(source)) {
        const Value& word = line.Positional(0);
        // Everything but the leading word has to be name=value, so a second bare word or a loose
        // string is refused for both statements.
        if (word.quoted || line.PositionalCount() != 1) line.Fail("a line is 'cutin' with name=value items or 'unchecked'");
        if (word.text == "unchecked") {
            if (line.items.size() != 1) line.Fail("'unchecked' stands alone");
            // The mark applies to the whole list wherever its line stands, since checking starts
            // after parsing.
            list.unchecked = true;
            continue;
        }
        if (word.text != "cutin") line.Fail("unknown statement '" + word.text + "'");
        line.CheckKeys({"id", "face", "kind", "voice", "text", "reading", "length"});
        CutIn cutIn;
        // The id is the one required item; the others keep the defaults of CutIn when absent.
        cutIn.id = std::int32_t(ParseInteger(line, line.Get("id"), -2147483648LL, 2147483647LL, "id"));
        if (const Value* v = line.Find("face")) cutIn.face = std::int16_t(ParseInteger(line, *v, -32768, 32767, "face"));
        if (const Value* v = line.Find("kind")) cutIn.kind = std::uint8_t(ParseInteger(line, *v, 0, 255, "kind"));
        if (const Value* v = line.Find("voice")) cutIn.voice = std::int16_t(ParseInteger(line, *v, -32768, 32767, "voice"));
        if (const Value* v = line.Find("text")) cutIn.text = ToCp932(line, *v);
        if (const Value* v = line.Find("reading")) cutIn.reading = ToUtf8(line, *v);
        if (const Value* v = line.Find("length")) {
            cutIn.length = std::int16_t(ParseInteger(line, *v, -32768, 32767, "length"));
        }
        list.cutIns.push_back(std::move(cutIn));
    }
    return list;
}

// Collects all faults instead of stopping at the first, except that each text reports just its
// first bad tag.
std::vector<std::string> CheckCutIns(const CutInList& list) {
    std::vector<std::string> errors;
    std::set<std::int32_t> ids;
    for (const CutIn& cutIn : list.cutIns) {
        const std::string name = "cut-in " + std::to_string(cutIn.id);
        if (cutIn.id < 0) errors.push_back(name + ": a negative id");
        if (!ids.insert(cutIn.id).second) errors.push_back(name + ": the id is given twice");
        if (cutIn.text.size() > kTextMax) errors.push_back(name + ": a text over 2047 bytes");
        if (cutIn.text.find('\0') != std::string::npos) errors.push_back(name + ": a zero byte in the text");
        // A length equal to the text's size is accepted: for 5 bytes, length=5 passes and length=9
        // is reported.
        if (cutIn.length && *cutIn.length != std::int16_t(cutIn.text.size())) {
            errors.push_back(name + ": the text length is written as " + std::to_string(*cutIn.length));
        }
        const std::string fault = TagFault(cutIn.text);
        if (!fault.empty()) errors.push_back(name + ": " + fault);
    }
    return errors;
}

std::string FvtFileName(std::int32_t id) {
    char name[32];
    // The width pads but does not cut: 7 gives 007.fvt and 1234 gives 1234.fvt. The buffer has
    // room for the longest 32-bit id with its sign.
    std::snprintf(name, sizeof name, "%03d.fvt", id);
    return name;
}

// The fixed part is 15 bytes: signature at 0, face at 8, kind at 10, voice at 11 and length at 13.
// DecodeFvt reads the same offsets, so the two must change together.
std::vector<std::uint8_t> EncodeFvt(const CutIn& cutIn) {
    std::vector<std::uint8_t> out(kCutInSignature, kCutInSignature + kCutInSignatureSize);
    PutS16(out, cutIn.face);
    out.push_back(cutIn.kind);
    PutS16(out, cutIn.voice);
    const std::int16_t length = TextLength(cutIn);
    PutS16(out, length);
    // A zero or negative length is written without any text bytes, not even a terminator.
    if (length > 0) {
        // The text cut or zero-filled to the length, then the terminator.
        std::string text = cutIn.text;
        // The last byte is forced to zero because cutting may leave a text byte there: "abcde"
        // with length 3 becomes "abcd" and then "abc" plus zero. With length 7 it is followed by
        // three zeros.
        text.resize(std::size_t(length) + 1, '\0');
        text.back() = '\0';
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

CutIn DecodeFvt(std::int32_t id, const std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kFixed = kCutInSignatureSize + 7;
    if (bytes.size() < kCutInSignatureSize || std::memcmp(bytes.data(), kCutInSignature, kCutInSignatureSize) != 0) {
        throw FormatError("the file does not start with VANT_FVT");
    }
    if (bytes.size() < kFixed) throw FormatError("the file is cut short");
    CutIn cutIn;
    cutIn.id = id;
    cutIn.face = GetS16(bytes, 8);
    cutIn.kind = bytes[10];
    cutIn.voice = GetS16(bytes, 11);
    const std::int16_t length = GetS16(bytes, 13);
    // A length of 5 stands for 6 bytes, terminator included, so the file must be exactly 21 bytes
    // long.
    const std::size_t textBytes = length > 0 ? std::size_t(length) + 1 : 0;
    if (bytes.size() < kFixed + textBytes) throw FormatError("the file is cut short");
    if (bytes.size() > kFixed + textBytes) throw FormatError("bytes after the text");
    if (length <= 0) {
        // A negative length is kept, as an empty text alone would be written with length 0.
        if (length < 0) cutIn.length = length;
        return cutIn;
    }
    const char* text = reinterpret_cast<const char*>(bytes.data() + kFixed);
    // Stops at the first zero byte or at the stated length, so a missing terminator cannot carry
    // the read past the buffer.
    cutIn.text.assign(text, strnlen(text, std::size_t(length)));
    for (std::size_t i = cutIn.text.size(); i < textBytes; ++i) {
        if (text[i] != '\0') throw FormatError("text bytes after a zero byte or no terminator: the list cannot hold them");
    }
    // Keeps a length larger than the text: 8 with "abc" gives a 3-byte text and length 8, from
    // which EncodeFvt restores the same zero filling.
    if (cutIn.text.size() != std::size_t(length)) cutIn.length = length;
    return cutIn;
}

std::string FormatCutIns(const CutInList& list) {
    std::string out;
    if (!CheckCutIns(list).empty()) out += "unchecked\n";
    for (const CutIn& cutIn : list.cutIns) {
        out += "cutin id=" + std::to_string(cutIn.id) + " face=" + std::to_string(cutIn.face) +
               " kind=" + std::to_string(cutIn.kind) + " voice=" + std::to_string(cutIn.voice);
        if (cutIn.length) out += " length=" + std::to_string(*cutIn.length);
        if (!cutIn.text.empty()) out += " text=" + QuoteCp932(cutIn.text);
        if (!cutIn.reading.empty()) out += " reading=" + QuoteUtf8(cutIn.reading);
        out += "\n";
    }
    return out;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteCutIns(std::string_view source) {
    const CutInList list = ParseCutIns(source);
    if (!list.unchecked) {
        const std::vector<std::string> errors = CheckCutIns(list);
        if (!errors.empty()) {
            std::string message = "the list breaks what the game relies on:";
            for (const std::string& error : errors) message += "\n  " + error;
            throw SourceError(0, message);
        }
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    // Encoding starts after the whole list has passed, and the files are returned in memory, so a
    // failure leaves no partial result.
    for (const CutIn& cutIn : list.cutIns) files.emplace_back(FvtFileName(cutIn.id), EncodeFvt(cutIn));
    return files;
}

}  // namespace comic
