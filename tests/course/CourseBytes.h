#pragma once
// Course map files written byte by byte, the way the format lays them out, for the reader's
// fixtures: a header, then the ten sections, each helper appending one field or record.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

class CourseBytes {
public:
    CourseBytes& U8(std::uint8_t v) {
        m_Bytes.push_back(v);
        return *this;
    }
    CourseBytes& S16(std::int16_t v) { return U16(std::uint16_t(v)); }
    CourseBytes& U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
    CourseBytes& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    CourseBytes& F32(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }
    CourseBytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    CourseBytes& Raw(const std::string& text) {
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A length byte and the text.
    CourseBytes& Str(const std::string& text) { return U8(std::uint8_t(text.size())).Raw(text); }

    CourseBytes& Header(const std::string& version = "0101") { return Raw("VANT_MAP_VER").Raw(version); }
    // One model entry: name, joints, hidden mesh, decoration count and `pairs` pairs (a, a + 1).
    CourseBytes& Model(const std::string& name, std::uint8_t joints, std::uint8_t hidden, std::uint8_t decorations,
                       int pairs) {
        Str(name).U8(joints).U8(hidden).U8(decorations);
        for (int j = 0; j < pairs; ++j) S16(std::int16_t(j)).S16(std::int16_t(j + 1));
        return *this;
    }
    CourseBytes& Music(const std::string& name, float intro, float loop) { return Str(name).Str("").F32(intro).F32(loop); }

    const std::vector<std::uint8_t>& Bytes() const { return m_Bytes; }
    std::size_t Size() const { return m_Bytes.size(); }

private:
    std::vector<std::uint8_t> m_Bytes;
};
