/*
 * Turns the JSON text into Formation values, descending from the root through one Object per JSON
 * object. Each Object carries its path, so a failure throws FormatError with a place such as
 * $.formations[0].notches[2].value. A reader writes a field only when its key is present, which is
 * how the defaults of a freshly built Formation, Notch or Light survive. Length limits and rules
 * between fields are not checked here; Validate in FormationWriter.cpp covers those.
 */
#include "FormationJson.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "Platform/TextCodec.h"

namespace formation {

namespace {

using Json = nlohmann::json;

// One JSON object being read, with its place in the document for messages.
class Object {
public:
    // Later lookups rely on this check: once constructed, the value is known to be an object.
    Object(const Json& json, std::string path) : m_Json(json), m_Path(std::move(path)) {
        if (!m_Json.is_object()) {
            Fail(m_Path, "must be an object");
        }
    }

    // Static, so that ToByte, ToCp932 and the free functions can report a list entry that has no
    // Object of its own.
    [[noreturn]] static void Fail(const std::string& path, const std::string& message) {
        throw FormatError(path + ": " + message);
    }

    // Every key must be one of `known`.
    void Only(std::initializer_list<const char*> known) const {
        // Stops at the first unknown key. The library keeps keys sorted, so that is the first by
        // name, not by position in the text.
        for (const auto& item : m_Json.items()) {
            bool found = false;
            for (const char* key : known) {
                found = found || item.key() == key;
            }
            if (!found) {
                Fail(m_Path + "." + item.key(), "unknown key");
            }
        }
    }

    bool Has(const char* key) const { return m_Json.contains(key); }
    // Call Has first: for a missing key the library throws its own exception, not a FormatError.
    const Json& At(const char* key) const { return m_Json.at(key); }
    std::string PathOf(const char* key) const { return m_Path + "." + key; }

    // A missing optional key leaves `out` as it was. A required text has to be present but may be
    // empty.
    void Text(const char* key, std::string& out, bool required = false) const {
        if (!Has(key)) {
            if (required) Fail(PathOf(key), "is required");
            return;
        }
        out = ToCp932(At(key), PathOf(key));
    }

    void Float(const char* key, float& out) const {
        if (!Has(key)) return;
        // Whole numbers pass too, so 40 reads as 40.0. A key set to null counts as present and
        // fails.
        if (!At(key).is_number()) Fail(PathOf(key), "must be a number");
        out = At(key).get<float>();
    }

    // A byte; negative values down to -128 are stored as the signed byte the game reads.
    void Byte(const char* key, std::uint8_t& out, int lowest = 0) const {
        if (!Has(key)) return;
        out = ToByte(At(key), PathOf(key), lowest);
    }

    // With `lowest` at -128, -1 is stored as 255 and -128 as 128, so -1 and 255 in the document
    // give the same byte.
    static std::uint8_t ToByte(const Json& json, const std::string& path, int lowest) {
        // The library treats 3.0 as a floating-point value, so it is refused although it is whole.
        if (!json.is_number_integer()) Fail(path, "must be a whole number");
        const long long v = json.get<long long>();
        // Tested before narrowing: 300 fails here instead of becoming 44.
        if (v < lowest || v > 255) Fail(path, "must be " + std::to_string(lowest) + " to 255");
        return std::uint8_t(v);
    }

    // The result is cp932 bytes, so the length limits applied later count bytes: a full-width
    // character takes two. A real '?' in the text passes, as it comes back unchanged.
    static std::string ToCp932(const Json& json, const std::string& path) {
        if (!json.is_string()) Fail(path, "must be a text");
        const std::string utf8 = json.get<std::string>();
        std::string cp932 = Platform::Utf8ToCp932(utf8);
        // The conversion turns what cp932 lacks into '?': a text that does not come back
        // unchanged held such a character.
        if (Platform::Cp932ToUtf8(cp932) != utf8) Fail(path, "has a character cp932 cannot hold");
        return cp932;
    }

    // The key must exist, as for At.
    const Json& Array(const char* key) const {
        if (!At(key).is_array()) Fail(PathOf(key), "must be a list");
        return At(key);
    }

private:
    // A reference, not a copy: the parsed document has to outlive every Object made from it.
    const Json& m_Json;
    std::string m_Path;
};

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A list must have exactly N entries; it is neither padded nor cut. An entry that fails partway
// leaves `out` half filled, but the exception discards the formation with it.
template <std::size_t N>
void FixedBytes(const Object& o, const char* key, std::array<std::uint8_t, N>& out, int lowest) {
    if (!o.Has(key)) return;
    const Json& list = o.Array(key);
    if (list.size() != N) Object::Fail(o.PathOf(key), "needs " + std::to_string(N) + " entries");
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = Object::ToByte(list[i], Index(o.PathOf(key), i), lowest);
    }
}

// The five keys shared by head lights and tail lamps. The caller runs Only itself, because a lamp
// allows more keys than a light.
void ReadLightFields(const Object& o, Light& light) {
    o.Text("pictureA", light.pictureA);
    o.Text("pictureB", light.pictureB);
    o.Float("size", light.size);
    o.Float("range", light.range);
    FixedBytes(o, "color", light.rgba, 0);
}

void ReadNotches(const Object& o, Formation& f) {
    if (!o.Has("notches")) return;
    const Json& list = o.Array("notches");
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An entry may omit either number and then keeps the value a new Notch starts with. The
        // order of the list is kept.
        const Object notch(list[i], Index(o.PathOf("notches"), i));
        notch.Only({"speedKmh", "value"});
        Notch n;
        notch.Float("speedKmh", n.speedKmh);
        notch.Float("value", n.value);
        f.notches.push_back(n);
    }
}

void ReadPhysics(const Object& o, Formation& f) {
    if (!o.Has("physics")) return;
    const Object physics(o.At("physics"), o.PathOf("physics"));
    // Checked against kPhysicsNames rather than a list for Only, so the names are spelled in one
    // place.
    for (const auto& item : o.At("physics").items()) {
        bool known = false;
        for (const PhysicsName& name : kPhysicsNames) {
            known = known || item.key() == name.key;
        }
        if (!known) Object::Fail(physics.PathOf(item.key().c_str()), "unknown key");
    }
    // The position in the table is the position in f.physics. The constructor has already filled
    // in the fallbacks, so {"driftDecay": 3} changes index 23 and nothing else.
    for (std::size_t i = 0; i < kPhysicsCount; ++i) {
        physics.Float(kPhysicsNames[i].key, f.physics[i]);
    }
}

void ReadCars(const Object& o, Formation& f) {
    o.Byte("bogieCount", f.bogieCount);
    o.Text("bogieModel", f.bogieModel);
    o.Byte("carCount", f.carCount);
    if (o.Has("carKinds")) {
        const Json& list = o.Array("carKinds");
        // The count is fixed, but an entry may still omit "body" or "collision".
        if (list.size() != kCarKinds) Object::Fail(o.PathOf("carKinds"), "needs 3 entries (head, middle, last)");
        for (std::size_t i = 0; i < kCarKinds; ++i) {
            const Object kind(list[i], Index(o.PathOf("carKinds"), i));
            kind.Only({"body", "collision"});
            kind.Text("body", f.carKinds[i].body);
            kind.Text("collision", f.carKinds[i].collision);
        }
    }
    if (o.Has("extraModels")) {
        const Json& list = o.Array("extraModels");
        for (std::size_t i = 0; i < list.size(); ++i) {
            f.extraModels.push_back(Object::ToCp932(list[i], Index(o.PathOf("extraModels"), i)));
        }
    }
    // The length is not compared with carCount here; Encode and Validate do that, and only when
    // there are extra models.
    if (o.Has("carExtra")) {
        const Json& list = o.Array("carExtra");
        for (std::size_t i = 0; i < list.size(); ++i) {
            f.carExtra.push_back(Object::ToByte(list[i], Index(o.PathOf("carExtra"), i), -128));
        }
    }
    FixedBytes(o, "optionParts", f.optionParts, -128);
}

void ReadSounds(const Object& o, Formation& f) {
    if (o.Has("sounds")) {
        // A nested Object extends the path, so a bad entry is reported as ...sounds.run and not
        // just as sounds.
        const Object sounds(o.At("sounds"), o.PathOf("sounds"));
        sounds.Only({"run", "sound2", "notchStem", "sound4", "stream1", "stream1Blocks"});
        sounds.Text("run", f.runStream);
        sounds.Text("sound2", f.soundName2);
        sounds.Text("notchStem", f.notchStem);
        sounds.Text("sound4", f.soundName4);
        sounds.Text("stream1", f.stream1);
        sounds.Text("stream1Blocks", f.stream1Blocks);
    }
    // These values have no effect on the reading of other keys; they are carried through so that
    // Encode can write them at their places.
    if (o.Has("unused")) {
        const Object unused(o.At("unused"), o.PathOf("unused"));
        unused.Only({"skipped", "name7", "byte1", "name8", "byte2", "name9"});
        FixedBytes(unused, "skipped", f.skipped, 0);
        unused.Text("name7", f.name7);
        unused.Byte("byte1", f.byte1);
        unused.Text("name8", f.name8);
        unused.Byte("byte2", f.byte2);
        unused.Text("name9", f.name9);
    }
}

void ReadLights(const Object& o, Formation& f) {
    if (o.Has("headLights")) {
        const Json& list = o.Array("headLights");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Object light(list[i], Index(o.PathOf("headLights"), i));
            light.Only({"pictureA", "pictureB", "size", "range", "color"});
            // A new Light for each entry, so omitted keys fall back to the defaults and not to the
            // previous light's values.
            Light l;
            ReadLightFields(light, l);
            f.headLights.push_back(l);
        }
    }
    if (o.Has("tailLamps")) {
        const Json& list = o.Array("tailLamps");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Object lamp(list[i], Index(o.PathOf("tailLamps"), i));
            lamp.Only({"model", "trailLength", "pictureA", "pictureB", "size", "range", "color"});
            TailLamp t;
            lamp.Text("model", t.model);
            lamp.Byte("trailLength", t.trailLength, -128);
            ReadLightFields(lamp, t.light);
            f.tailLamps.push_back(t);
        }
    }
}

Formation ReadFormation(const Object& o) {
    // A key read by any of the functions below must also be listed here, or a document that uses
    // it is refused.
    o.Only({"name", "notches", "physics", "recoverTime", "recoverSwing", "bogieCount", "bogieModel", "carCount",
            "carKinds", "extraModels", "carExtra", "optionParts", "sounds", "unused", "headLights", "tailLamps"});
    Formation f;
    o.Text("name", f.name, true);
    ReadNotches(o, f);
    ReadPhysics(o, f);
    o.Float("recoverTime", f.recoverTime);
    o.Float("recoverSwing", f.recoverSwing);
    ReadCars(o, f);
    ReadSounds(o, f);
    ReadLights(o, f);
    return f;
}

}  // namespace

std::vector<Formation> ParseJson(std::string_view utf8) {
    // Declared outside the try block because the Objects below refer into it until the last
    // formation is read.
    Json document;
    try {
        document = Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::parse_error& e) {
        // Syntax errors become FormatError too, so callers can handle them like any other bad
        // input.
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
    const Object root(document, "$");
    root.Only({"formations"});
    if (!root.Has("formations")) Object::Fail("$.formations", "is required");
    const Json& list = root.Array("formations");
    std::vector<Formation> formations;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The temporary Object lasts until ReadFormation returns, and the Formation it yields
        // keeps no reference to the JSON. An empty list gives an empty result; Validate is what
        // reports it.
        formations.push_back(ReadFormation(Object(list[i], Index("$.formations", i))));
    }
    return formations;
}

}  // namespace formation
