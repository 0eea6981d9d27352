// The bytes of "Comic%03d.bin": little-endian, packed, names as a length byte and cp932 bytes.
#include <bit>
#include <cstring>

#include "ComicScript.h"

namespace comic {

namespace {

constexpr char kComicSignature[] = "VANT_COMICSCRIPT";
// Leaves out the literal's terminating zero, which is not part of the file.
constexpr std::size_t kComicSignatureSize = 16;

// Grows the output by appending only, so the order of calls in EncodeScript is the order of the
// fields in the file.
class Writer {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void S16(std::int16_t v) {
        // Going through the unsigned type makes the shift plain for negative values: -2 is 0xFFFE
        // and is written as FE FF.
        const auto u = std::uint16_t(v);
        U8(std::uint8_t(u & 0xFF));
        U8(std::uint8_t(u >> 8));
    }
    void F32(float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        // The cast keeps the lowest 8 bits of each shifted value, so the low byte comes first.
        for (int shift = 0; shift < 32; shift += 8) U8(std::uint8_t(bits >> shift));
    }
    void Count(std::size_t n, const char* what) {
        if (n > 255) throw FormatError(std::string("more than 255 ") + what);
        U8(std::uint8_t(n));
    }
    // The bound here is what the length byte can hold; CheckScript sets a tighter one of 63.
    void Name(const std::string& name) {
        if (name.size() > 255) throw FormatError("a name over 255 bytes: " + name);
        U8(std::uint8_t(name.size()));
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    }
    void Bytes(const char* text, std::size_t n) { m_bytes.insert(m_bytes.end(), text, text + n); }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A cursor over the input in which each read goes through Take, so the bounds test stands in one
// place. It keeps a reference, so the vector must outlive the reader.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    const std::uint8_t* Take(std::size_t n) {
        // Compares with the bytes left instead of adding n to m_pos, so the sum cannot overflow.
        // The subtraction cannot wrap either, because m_pos moves only after this test and so
        // never passes the end.
        if (n > m_bytes.size() - m_pos) {
            throw FormatError("the file is cut short: " + std::to_string(m_bytes.size()) + " bytes, a field at byte " +
                              std::to_string(m_pos) + " needs " + std::to_string(n));
        }
        const std::uint8_t* at = m_bytes.data() + m_pos;
        m_pos += n;
        return at;
    }
    std::uint8_t U8() { return *Take(1); }
    std::int16_t S16() {
        const std::uint8_t* b = Take(2);
        // Joins the bytes as unsigned and then reinterprets the sign: FE FF gives 0xFFFE, which is
        // -2.
        return std::int16_t(std::uint16_t(b[0] | (b[1] << 8)));
    }
    float F32() {
        const std::uint8_t* b = Take(4);
        return std::bit_cast<float>(std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
                                    (std::uint32_t(b[3]) << 24));
    }
    std::string Name() {
        const std::size_t n = U8();
        // A length of 0 takes no bytes and gives an empty name; a length beyond the end throws in
        // Take.
        const std::uint8_t* at = Take(n);
        return std::string(reinterpret_cast<const char*>(at), n);
    }
    std::size_t Left() const { return m_bytes.size() - m_pos; }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace

// Writes the fields in the same order in which DecodeScript reads them, so a change to one must be
// made in the other. Only limits of the format itself throw FormatError here; the rules of the
// runner belong to CheckScript.
std::vector<std::uint8_t> EncodeScript(const Script& script) {
    Writer out;
    out.Bytes(kComicSignature, kComicSignatureSize);
    out.U8(script.header);
    out.Count(script.textures.size(), "textures");
    for (const std::string& name : script.textures) out.Name(name);
    out.Count(script.sprites.size(), "sprites");
    for (const Sprite& sprite : script.sprites) {
        out.U8(sprite.texture);
        out.F32(sprite.x);
        out.F32(sprite.y);
        out.F32(sprite.w);
        out.F32(sprite.h);
    }
    out.Count(script.soundEffects.size(), "sound effects");
    for (const SoundEffect& sound : script.soundEffects) {
        out.Name(sound.name);
        out.U8(sound.channels);
    }
    out.Count(script.music.size(), "music entries");
    for (const Music& music : script.music) {
        out.Name(music.name);
        out.U8(std::uint8_t(music.flag));
        out.F32(music.a);
        out.F32(music.b);
    }
    out.U8(script.pad);
    // Keeps the cast below from turning a large size into a negative count.
    if (script.commands.size() > 32767) throw FormatError("more than 32767 commands");
    // An explicit count wins over the real number of commands, which lets a negative count from
    // DecodeScript be written back unchanged.
    out.S16(script.count.value_or(std::int16_t(script.commands.size())));
    for (const Command& command : script.commands) {
        out.S16(command.code);
        out.Count(command.operands.size(), "operands in one command");
        for (float value : command.operands) out.F32(value);
    }
    return out.Take();
}

// Rebuilds a Script from the bytes, or throws FormatError on a wrong signature, a field cut short
// or bytes left over. Each list is sized from its count first and then filled in file order.
Script DecodeScript(const std::vector<std::uint8_t>& bytes) {
    Reader in(bytes);
    // Take throws first when fewer than 16 bytes exist, so memcmp never reads past the input.
    if (std::memcmp(in.Take(kComicSignatureSize), kComicSignature, kComicSignatureSize) != 0) {
        throw FormatError("the file does not start with VANT_COMICSCRIPT");
    }
    Script script;
    script.header = in.U8();
    script.textures.resize(in.U8());
    for (std::string& name : script.textures) name = in.Name();
    script.sprites.resize(in.U8());
    for (Sprite& sprite : script.sprites) {
        sprite.texture = in.U8();
        sprite.x = in.F32();
        sprite.y = in.F32();
        sprite.w = in.F32();
        sprite.h = in.F32();
    }
    script.soundEffects.resize(in.U8());
    for (SoundEffect& sound : script.soundEffects) {
        sound.name = in.Name();
        sound.channels = in.U8();
    }
    script.music.resize(in.U8());
    for (Music& music : script.music) {
        music.name = in.Name();
        // The byte is taken as signed, so FF is read as -1; EncodeScript casts it back to the same
        // byte.
        music.flag = std::int8_t(in.U8());
        music.a = in.F32();
        music.b = in.F32();
    }
    script.pad = in.U8();
    const std::int16_t count = in.S16();
    // A negative count is kept because the empty command list could not reproduce it: FF FF gives
    // count -1 and no commands. For 0 or more the list's size says the same, so count stays unset.
    if (count < 0) script.count = count;
    script.commands.resize(std::size_t(count < 0 ? 0 : count));
    for (Command& command : script.commands) {
        command.code = in.S16();
        command.operands.resize(in.U8());
        for (float& value : command.operands) value = in.F32();
    }
    // Leftover bytes mean the counts and the data disagree, and they would be lost when encoding
    // again.
    if (in.Left() > 0) throw FormatError(std::to_string(in.Left()) + " bytes after the last command");
    return script;
}

}  // namespace comic
