/*
 * Converts text in both directions through iconv, putting a replacement wherever the input cannot
 * be converted. Each thread keeps its own converter per direction, since an iconv descriptor
 * carries state and must not be shared between threads in use. If none can be opened, the text
 * goes through AsciiOnly instead.
 */
#include "Platform/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace Platform {
namespace {

// One open converter per direction and thread, reset before each use.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen()) iconv_close(m_cd);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; `skipInvalid` tells how many input bytes an unconvertible spot spans, and
    // `replacement` is written in its place.
    template <typename SkipFn>
    std::string Run(std::string_view in, std::string_view replacement, SkipFn skipInvalid) {
        std::string out;
        // Only a first guess, at three output bytes for two of input; the string grows when that
        // is too little.
        out.reserve(in.size() * 3 / 2 + 4);
        // Drops any shift state left by the previous text.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        char chunk[512];
        while (left > 0) {
            char* dst = chunk;
            std::size_t room = sizeof chunk;
            const std::size_t result = iconv(m_cd, &src, &left, &dst, &room);
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            // iconv has already moved src and left past what it converted. E2BIG only means the
            // chunk is full, so the loop goes on with an empty one; other errors leave src at the
            // bad spot.
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // Must be from 1 to left: 0 would loop forever, and more would wrap left around.
            const std::size_t skip = skipInvalid(std::string_view(src, left));
            out.append(replacement);
            src += skip;
            left -= skip;
        }
        char* dst = chunk;
        std::size_t room = sizeof chunk;
        iconv(m_cd, nullptr, nullptr, &dst, &room);
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        return out;
    }

private:
    iconv_t m_cd;
};

// Without a converter only ASCII survives.
std::string AsciiOnly(std::string_view in, std::string_view replacement) {
    std::string out;
    for (const char c : in) {
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(c);
        } else {
            out.append(replacement);
        }
    }
    return out;
}

// A bad UTF-8 sequence is replaced whole when its shape is recognisable, else byte by byte.
std::size_t Utf8SequenceLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length > rest.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    thread_local Converter converter("UTF-8", "CP932");
    if (!converter.IsOpen()) return AsciiOnly(cp932, kUtf8Replacement);
    // Skipping one byte keeps the next: 0x81 before a space becomes U+FFFD and the space survives.
    return converter.Run(cp932, kUtf8Replacement, [](std::string_view) { return std::size_t{1}; });
}

std::string Utf8ToCp932(std::string_view utf8) {
    thread_local Converter converter("CP932", "UTF-8");
    if (!converter.IsOpen()) return AsciiOnly(utf8, "?");
    return converter.Run(utf8, "?", Utf8SequenceLength);
}

}  // namespace Platform
