/*
 * Turns JSON values into checked numbers, strings, points, colours and paints, throwing
 * std::runtime_error through Fail at the first mistake. The constructor checks the keys before any
 * getter runs; a getter then looks up its key, and the To methods test the type and form of the
 * value. Polar points and gradients get a nested reader, whose place in messages is the outer one
 * with more detail added. A reader keeps a reference to its JSON object, which must outlive it.
 */
#include "SourceReader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace PictureGen {

using nlohmann::json;

SourceReader::SourceReader(const json& object, std::string where, std::initializer_list<const char*> allowed)
    : m_Object(object), m_Where(std::move(where)) {
    if (!object.is_object()) {
        Fail("is not an object");
    }
    for (const auto& item : object.items()) {
        bool known = item.key() == "comment";
        for (const char* key : allowed) {
            known = known || item.key() == key;
        }
        // A misspelt key is thus an error instead of a setting quietly left at its fallback.
        if (!known) {
            Fail("unknown key \"" + item.key() + "\"");
        }
    }
}

void SourceReader::Fail(const std::string& what) const { throw std::runtime_error(m_Where + ": " + what); }

f32 SourceReader::ToNumber(const json& value, const std::string& what) const {
    // Numeric strings and booleans are refused. NaN must be stopped here because it would pass the
    // range checks, whose comparisons are false for it.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        Fail(what + " is not a number");
    }
    return value.get<f32>();
}

f32 SourceReader::Number(const char* key, f32 fallback, f32 min, f32 max) const {
    // This test must come first: operator[] on a const json object is undefined for a missing key.
    // The fallback itself isn't checked against min and max.
    if (!Has(key)) {
        return fallback;
    }
    const f32 v = ToNumber(m_Object[key], std::string("\"") + key + "\"");
    if (v < min || v > max) {
        Fail(std::string("\"") + key + "\" must lie in " + std::to_string(min) + " .. " + std::to_string(max));
    }
    return v;
}

f32 SourceReader::RequiredNumber(const char* key, f32 min, f32 max) const {
    if (!Has(key)) {
        Fail(std::string("needs \"") + key + "\"");
    }
    // The key is present by now, so the fallback 0 is never returned.
    return Number(key, 0, min, max);
}

std::string SourceReader::String(const char* key, const std::string& fallback) const {
    if (!Has(key)) {
        return fallback;
    }
    if (!m_Object[key].is_string()) {
        Fail(std::string("\"") + key + "\" is not a string");
    }
    return m_Object[key].get<std::string>();
}

std::string SourceReader::Choice(const char* key, std::initializer_list<const char*> choices) const {
    // An absent key yields the first choice, which then matches at once, so choices must not be
    // empty. The list for the message is complete when the loop ends without a match.
    const std::string value = String(key, *choices.begin());
    std::string list;
    for (const char* choice : choices) {
        if (value == choice) {
            return value;
        }
        list += std::string(list.empty() ? "" : ", ") + choice;
    }
    Fail(std::string("\"") + key + "\" must be one of " + list);
}

Vec2 SourceReader::ToPoint(const json& value, const std::string& what) const {
    if (value.is_array() && value.size() == 2) {
        return {ToNumber(value[0], what), ToNumber(value[1], what)};
    }
    if (value.is_object()) {
        // The centre may itself be polar, since Point leads back here. Around [50, 50], angle 90
        // and radius 10 give [60, 50]; a negative radius goes the opposite way.
        const SourceReader polar(value, m_Where + " " + what, {"around", "angle", "radius"});
        const Vec2 centre = polar.Point("around");
        const f32 angle = polar.RequiredNumber("angle", -3600, 3600);
        const f32 radius = polar.RequiredNumber("radius", -1e5f, 1e5f);
        return centre + Direction(angle) * radius;
    }
    Fail(what + " must be [x, y] or {\"around\", \"angle\", \"radius\"}");
}

Vec2 SourceReader::Point(const char* key) const {
    if (!Has(key)) {
        Fail(std::string("needs \"") + key + "\"");
    }
    return ToPoint(m_Object[key], std::string("\"") + key + "\"");
}

std::optional<Vec2> SourceReader::OptionalPoint(const char* key) const {
    // A present but malformed point still throws; only absence gives nullopt.
    return Has(key) ? std::optional<Vec2>(Point(key)) : std::nullopt;
}

std::vector<Vec2> SourceReader::Points(const char* key, size_t minCount) const {
    if (!Has(key) || !m_Object[key].is_array() || m_Object[key].size() < minCount) {
        Fail(std::string("needs \"") + key + "\": a list of at least " + std::to_string(minCount) + " points");
    }
    std::vector<Vec2> points;
    for (const json& value : m_Object[key]) {
        points.push_back(ToPoint(value, std::string("a point of \"") + key + "\""));
    }
    return points;
}

Vec2 SourceReader::Radii(const char* key) const {
    if (!Has(key)) {
        Fail(std::string("needs \"") + key + "\"");
    }
    const json& value = m_Object[key];
    const std::string what = std::string("\"") + key + "\"";
    // One number serves both axes. An array of another length lands in the second branch, where
    // ToNumber refuses it.
    const Vec2 radii = value.is_array() && value.size() == 2 ? Vec2{ToNumber(value[0], what), ToNumber(value[1], what)}
                                                             : Vec2{ToNumber(value, what), ToNumber(value, what)};
    if (radii.x <= 0 || radii.y <= 0 || radii.x > 1e5f || radii.y > 1e5f) {
        Fail(what + " must be above 0");
    }
    return radii;
}

Rgba SourceReader::ToColour(const json& value, const std::string& what) const {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // Needed before std::stoi, which would stop at a bad digit and read "1g" as 1. "#ff8000"
        // gives 1, 128 / 255 = 0.502 and 0, with alpha 1.
        const bool hexDigits = text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (text.size() >= 7 && text[0] == '#' && hexDigits && (text.size() == 7 || text.size() == 9)) {
            const auto channel = [&](size_t at) { return f32(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
            return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
        }
    } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 255, so three channels mean opaque.
        f32 c[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < value.size(); ++i) {
            c[i] = ToNumber(value[i], what);
            if (c[i] < 0 || c[i] > 255) {
                Fail(what + ": colour channels lie in 0 .. 255");
            }
        }
        return {c[0] / 255, c[1] / 255, c[2] / 255, c[3] / 255};
    }
    Fail(what + " must be \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0 .. 255");
}

Rgba SourceReader::Colour(const char* key, const Rgba& fallback) const {
    return Has(key) ? ToColour(m_Object[key], std::string("\"") + key + "\"") : fallback;
}

std::vector<ColourStop> SourceReader::ToStops(const json& value) const {
    if (!value.is_array() || value.size() < 2) {
        Fail("a gradient needs \"stops\": two colours or more");
    }
    std::vector<ColourStop> stops;
    for (size_t i = 0; i < value.size(); ++i) {
        const json& stop = value[i];
        // A bare colour array holds three or four numbers, so two entries ending in a string or an
        // array can only be an [at, colour] pair.
        const bool pair = stop.is_array() && stop.size() == 2 && (stop[1].is_string() || stop[1].is_array());
        ColourStop out;
        // Bare colours are placed by index: the second of five lies at 0.25. The size check above
        // keeps the divisor from being 0.
        out.at = pair ? ToNumber(stop[0], "a stop's place") : f32(i) / f32(value.size() - 1);
        out.colour = ToColour(pair ? stop[1] : stop, "a stop's colour");
        // Equal places pass; a step back is refused.
        if (out.at < 0 || out.at > 1 || (!stops.empty() && out.at < stops.back().at)) {
            Fail("gradient stops must lie in 0 .. 1 in rising order");
        }
        stops.push_back(out);
    }
    return stops;
}

std::optional<Paint> SourceReader::PaintOf(const char* key) const {
    if (!Has(key)) {
        return std::nullopt;
    }
    const json& value = m_Object[key];
    if (!value.is_object()) {
        return Paint::Solid(ToColour(value, std::string("\"") + key + "\""));
    }
    // Built first, so an unknown key is reported before the stops are read.
    const SourceReader gradient(value, m_Where + " \"" + key + "\"", {"linear", "radial", "radius", "stops"});
    Paint paint;
    // Missing stops are passed on as null, which ToStops refuses with its own message.
    paint.stops = ToStops(value.contains("stops") ? value["stops"] : json());
    if (gradient.Has("linear")) {
        const std::vector<Vec2> ends = gradient.Points("linear", 2);
        paint.kind = Paint::Kind::Linear;
        paint.from = ends[0];
        paint.to = ends[1];
    } else if (gradient.Has("radial")) {
        paint.kind = Paint::Kind::Radial;
        paint.centre = gradient.Point("radial");
        paint.radius = gradient.RequiredNumber("radius", 1e-3f, 1e5f);
    } else {
        gradient.Fail("a gradient is \"linear\" or \"radial\"");
    }
    return paint;
}

}  // namespace PictureGen
