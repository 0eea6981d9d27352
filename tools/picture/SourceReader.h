#pragma once
// Reading one object of a picture source: numbers in their ranges, points, colours and paints,
// and only the keys the object may have. Every error names the object's place in the source.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Paint.h"

namespace PictureGen {

class SourceReader {
public:
    // Checks that `object` is an object whose keys are all in `allowed` ("comment" always is).
    SourceReader(const nlohmann::json& object, std::string where, std::initializer_list<const char*> allowed);

    bool Has(const char* key) const { return m_Object.contains(key); }
    const nlohmann::json& Raw(const char* key) const { return m_Object.at(key); }
    const std::string& Where() const { return m_Where; }

    f32 Number(const char* key, f32 fallback, f32 min, f32 max) const;
    f32 RequiredNumber(const char* key, f32 min, f32 max) const;
    std::string String(const char* key, const std::string& fallback) const;
    // One of `choices`; the first when the key is absent.
    std::string Choice(const char* key, std::initializer_list<const char*> choices) const;
    // [x, y], or {"around": [x, y], "angle": degrees clockwise from up, "radius": r}.
    Vec2 Point(const char* key) const;
    std::optional<Vec2> OptionalPoint(const char* key) const;
    std::vector<Vec2> Points(const char* key, size_t minCount) const;
    // A radius: a number, or [rx, ry].
    Vec2 Radii(const char* key) const;
    Rgba Colour(const char* key, const Rgba& fallback) const;
    // A colour, or a gradient: {"linear": [from, to], "stops": [...]} or {"radial": centre,
    // "radius": r, "stops": [...]}; stops are colours spread evenly or [at, colour] pairs.
    std::optional<Paint> PaintOf(const char* key) const;

    [[noreturn]] void Fail(const std::string& what) const;

private:
    f32 ToNumber(const nlohmann::json& value, const std::string& what) const;
    Vec2 ToPoint(const nlohmann::json& value, const std::string& what) const;
    Rgba ToColour(const nlohmann::json& value, const std::string& what) const;
    std::vector<ColourStop> ToStops(const nlohmann::json& value) const;

    const nlohmann::json& m_Object;
    std::string m_Where;
};

}  // namespace PictureGen
