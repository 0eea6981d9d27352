/*
 * Flattens an AnimeFile into one byte vector, with each list preceded by its count, and optionally
 * saves it. WriteAnime walks the lists in a fixed order that is itself the layout, since no
 * offsets or tags are written. ByteSink collects the bytes and refuses values too large for their
 * field with WriteError.
 */
#include "AnimeWriter.h"

#include <bit>
#include <fstream>
#include <limits>

namespace anime {
namespace {

class ByteSink {
public:
    void U8(unsigned v) { m_bytes.push_back(static_cast<std::uint8_t>(v)); }
    // Takes an int so that an oversized value is refused instead of wrapping. The low byte goes
    // first: 300 is 0x012C and is written as 2C 01.
    void S16(int v) {
        if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
            throw WriteError("value " + std::to_string(v) + " does not fit 16 bits");
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        U8(u & 0xFF);
        U8(u >> 8);
    }
    // Writes the float's bit pattern, low byte first: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
    void F32(float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) U8((bits >> (8 * i)) & 0xFF);
    }
    // The limit matches the single byte used; 256 would otherwise be stored as 0.
    void Count(std::size_t n, const char* what) {
        if (n > kMaxCount) throw WriteError(std::string("too many ") + what + ": " + std::to_string(n));
        U8(static_cast<unsigned>(n));
    }
    // The limit counts bytes, not characters. No terminating zero is written, so the length byte
    // alone marks the end.
    void Name(const std::string& s) {
        if (s.size() > kMaxName) throw WriteError("name longer than 63 bytes: " + s);
        U8(static_cast<unsigned>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

void WriteCommand(ByteSink& out, const Command& c) {
    out.S16(c.frame);
    out.S16(c.opcode);
    const bool hasText = c.opcode == kMeshNameOpcode && c.text.has_value();
    if (c.text && !hasText) throw WriteError("only command 205 carries a string");
    // The string takes place 1, so a float must already fill place 0.
    if (hasText && c.args.empty()) throw WriteError("command 205 needs its argument 0 before the string");
    const std::size_t count = c.args.size() + (hasText ? 1 : 0);
    if (count > kMaxArgs) throw WriteError("a command holds at most 16 arguments");
    out.U8(static_cast<unsigned>(count));
    // i counts places in the output and a counts floats used, so the string shifts later floats by
    // one. With args {4, 7} and text "Bone01", the count is 3 and the places hold 4, "Bone01", 7.
    for (std::size_t i = 0, a = 0; i < count; ++i) {
        if (hasText && i == 1) {
            out.Name(*c.text);
        } else {
            out.F32(c.args[a++]);
        }
    }
}

void WritePattern(ByteSink& out, const Pattern& p) {
    out.S16(p.length);
    out.S16(p.nextAnime);
    out.S16(p.nextPattern);
    out.Count(p.commands.size(), "commands in a pattern");
    for (const Command& c : p.commands) WriteCommand(out, c);
}

}  // namespace

std::vector<std::uint8_t> WriteAnime(const AnimeFile& file) {
    ByteSink out;
    out.U8(1);
    out.Count(file.textures.size(), "textures");
    for (const std::string& t : file.textures) out.Name(t);
    out.Count(file.sprites.size(), "sprites");
    for (const Sprite& s : file.sprites) {
        // U8 keeps only the low byte, so the range has to be tested before the cast.
        if (s.texture < 0 || s.texture > 255) throw WriteError("sprite texture index outside 0..255");
        out.U8(static_cast<unsigned>(s.texture));
        out.F32(s.x);
        out.F32(s.y);
        out.F32(s.w);
        out.F32(s.h);
    }
    out.Count(file.models.size(), "models");
    for (const std::string& m : file.models) out.Name(m);
    out.Count(file.sounds.size(), "sounds");
    for (const Sound& s : file.sounds) {
        out.Name(s.name);
        if (s.channels < 0 || s.channels > 127) throw WriteError("sound channel count outside 0..127");
        out.U8(static_cast<unsigned>(s.channels));
    }
    out.Count(file.animes.size(), "animes");
    for (const Anime& a : file.animes) {
        out.Count(a.patterns.size(), "patterns in an anime");
        for (const Pattern& p : a.patterns) WritePattern(out, p);
    }
    return out.Take();
}

void WriteAnimeFile(const AnimeFile& file, const std::string& path) {
    // All bytes are built before the file is opened, so a description that throws here leaves an
    // existing output file untouched.
    const std::vector<std::uint8_t> bytes = WriteAnime(file);
    std::ofstream f(path, std::ios::binary);
    if (!f) throw WriteError("cannot open " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw WriteError("cannot write " + path);
}

}  // namespace anime
