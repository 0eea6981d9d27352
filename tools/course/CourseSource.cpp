/*
 * Compiles a JSON course source into the Course of one map, together with the rail labels and the
 * joint spacing of the models. One source can serve several maps: the entry under "maps" replaces
 * whole settings of the source and can add objects to its rails. The Compiler first collects model
 * ids and rail labels, which later sections refer to by name, then fills the course section by
 * section. Positions given relative to a rail are resolved through the posed rails once those are
 * complete. Bad input ends in a FormatError that names its place in the document.
 */
#include "CourseSource.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "CourseGeometry.h"
#include "Platform/TextCodec.h"

namespace course {

namespace {

using Json = nlohmann::json;

// The message reads like "source.rails[3].model: is required". Because this does not return,
// callers go on after a failed check as if it had passed, and functions with a result may end in
// it.
[[noreturn]] void Fail(const std::string& place, const std::string& message) { throw FormatError(place + ": " + message); }

std::string Index(const std::string& place, std::size_t i) { return place + "[" + std::to_string(i) + "]"; }

// One JSON object being read, with its place in the document for messages.
class Object {
public:
    Object(const Json& json, std::string place) : m_Json(json), m_Place(std::move(place)) {
        // Checked once here, so the other methods can look up keys without asking again what kind
        // of value they hold.
        if (!m_Json.is_object()) Fail(m_Place, "must be an object");
    }

    // Refuses keys outside the list, so a misspelt optional key is reported instead of silently
    // giving its default. A new key must be added to the list of its reader as well.
    void Only(std::initializer_list<const char*> known) const {
        for (const auto& item : m_Json.items()) {
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; })) {
                Fail(m_Place + "." + item.key(), "unknown key");
            }
        }
    }
    // A key whose value is null counts as present. Readers that accept null as "none" have to test
    // for it themselves.
    bool Has(const char* key) const { return m_Json.contains(key); }
    const Json& At(const char* key) const { return m_Json.at(key); }
    std::string PlaceOf(const char* key) const { return m_Place + "." + key; }
    const std::string& Place() const { return m_Place; }
    const Json& Raw() const { return m_Json; }

    // The fallback is returned as it is, without the range check; lo and hi bind only a value that
    // is present.
    long long Int(const char* key, long long fallback, long long lo, long long hi) const {
        if (!Has(key)) return fallback;
        return ToInt(At(key), PlaceOf(key), lo, hi);
    }
    float Float(const char* key, float fallback) const {
        if (!Has(key)) return fallback;
        if (!At(key).is_number()) Fail(PlaceOf(key), "must be a number");
        return At(key).get<float>();
    }
    Vec3 Vector(const char* key) const {
        if (!Has(key)) return {};
        return ToVec(At(key), PlaceOf(key));
    }
    // "Required" asks for the key, not for content: a present but empty text passes.
    std::string Text(const char* key, bool required) const {
        if (!Has(key)) {
            if (required) Fail(PlaceOf(key), "is required");
            return "";
        }
        return ToCp932(At(key), PlaceOf(key));
    }
    // Ask Has first: for a missing key, At throws the JSON library's own exception, not a
    // FormatError.
    const Json& List(const char* key) const {
        if (!At(key).is_array()) Fail(PlaceOf(key), "must be a list");
        return At(key);
    }

    // A number written as 3.0 is refused too, since the parser stores it as floating point.
    // Callers narrow the result with a plain cast and count on lo and hi to keep it within the
    // target type.
    static long long ToInt(const Json& json, const std::string& place, long long lo, long long hi) {
        if (!json.is_number_integer()) Fail(place, "must be a whole number");
        const long long v = json.get<long long>();
        if (v < lo || v > hi) Fail(place, "must be " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    }
    static Vec3 ToVec(const Json& json, const std::string& place) {
        if (!json.is_array() || json.size() != 3 || !json[0].is_number() || !json[1].is_number() || !json[2].is_number()) {
            Fail(place, "must be three numbers");
        }
        return {json[0].get<float>(), json[1].get<float>(), json[2].get<float>()};
    }
    static std::string ToCp932(const Json& json, const std::string& place) {
        if (!json.is_string()) Fail(place, "must be a text");
        // The conversion alone does not report a lost character, so the text is converted back and
        // compared with the input; a difference means that cp932 could not hold it.
        const std::string utf8 = json.get<std::string>();
        std::string cp932 = Platform::Utf8ToCp932(utf8);
        if (Platform::Cp932ToUtf8(cp932) != utf8) Fail(place, "has a character cp932 cannot hold");
        return cp932;
    }

private:
    // A reference into the parsed document, not a copy: the document must outlive the Object. It
    // also makes Object impossible to assign.
    const Json& m_Json;
    std::string m_Place;
};

// Rail flags by name, as the race acts on them.
const std::map<std::string, std::uint32_t> kFlagNames = {
    {"skipPick", 0x1},      {"bridge", 0x2},      {"attachLast00", 0x4}, {"attachLast01", 0x8},
    {"attachLastPos", 0x10}, {"hideMesh", 0x20},   {"carFlag40", 0x40},   {"crossing", 0x80},
    {"widePick", 0x100},    {"heavyBrake", 0x200}, {"shake", 0x400},     {"jump", 0x800},
    {"fast", 0x1000},       {"pickShown", 0x4000}, {"carCamera2", 0x8000},
};

// A rail of the source after the repeats are unrolled.
struct RailEntry {
    // Points into the parsed source. The passes of a repeat share one node and one place, so only
    // the label tells them apart.
    const Json* json;
    std::string label;
    std::string place;
};

// Good for a single Run, which moves the finished result out. The root document must stay alive
// and unchanged until then, as the members hold references and pointers into it.
class Compiler {
public:
    Compiler(const Json& root, int map) : m_Root(root, "source"), m_nMap(map) {}

    Compiled Run() {
        m_Root.Only({"comment", "version", "maps", "music", "carSuffix", "models", "skyLayers", "rails", "starts",
                     "stations", "cameraPaths", "triggers", "checkPoints"});
        // Must come first: Setting and SettingPlace look into the map's entry without checking
        // that it exists.
        FindMap();
        m_Out.course.version = int(m_Root.Int("version", 101, 1, 101));
        // The range above lets 2 to 100 through; this leaves the two versions the course format
        // knows.
        if (m_Out.course.version != 1 && m_Out.course.version != 101) Fail(m_Root.PlaceOf("version"), "must be 1 or 101");
        // Models come before rails, because a rail names its models by id and linking needs their
        // joint counts.
        ReadModels();
        ReadMusic();
        m_Out.course.carSuffix = Setting("carSuffix") ? Object::ToCp932(*Setting("carSuffix"), SettingPlace("carSuffix")) : "";
        ReadSkyLayers();
        ReadRails();
        // Needs the finished rail list and the labels. The sections after it also look up rails,
        // and may ask for the posed frames.
        AddMapRailObjects();
        ReadStarts();
        ReadStations();
        ReadCameraPaths();
        ReadTriggers();
        ReadCheckPoints();
        return std::move(m_Out);
    }

private:
    // ---- the map and its overrides ----

    void FindMap() {
        if (!m_Root.Has("maps")) Fail(m_Root.PlaceOf("maps"), "is required");
        const Object maps(m_Root.At("maps"), m_Root.PlaceOf("maps"));
        const std::string key = std::to_string(m_nMap);
        if (!maps.Has(key.c_str())) Fail(maps.Place(), "the source serves no map " + key);
        // Built in place because an Object cannot be assigned. An empty object is a valid entry:
        // such a map takes its settings from the source unchanged.
        m_pOverride.emplace(maps.At(key.c_str()), maps.PlaceOf(key.c_str()));
        m_pOverride->Only({"comment", "music", "carSuffix", "skyLayers", "starts", "stations", "cameraPaths", "triggers",
                           "checkPoints", "railObjects"});
    }

    // A list or value of the map's override when it has one, else of the source.
    const Json* Setting(const char* key) const {
        // The override replaces the setting as a whole, without merging: "stations": [] in a map's
        // entry leaves that map without stations, whatever the source lists. A null does not fall
        // back to the source either; it goes to the reader and fails there.
        if (m_pOverride->Has(key)) return &m_pOverride->At(key);
        return m_Root.Has(key) ? &m_Root.At(key) : nullptr;
    }
    std::string SettingPlace(const char* key) const {
        // Must make the same choice as Setting, or messages would point at the wrong one of the
        // two values.
        return m_pOverride->Has(key) ? m_pOverride->PlaceOf(key) : m_Root.PlaceOf(key);
    }
    // Calls `read` for the items of the chosen list in order. A setting found in neither place is
    // an empty section, not an error.
    template <typename F>
    void EachOf(const char* key, F&& read) {
        const Json* list = Setting(key);
        if (!list) return;
        const std::string place = SettingPlace(key);
        if (!list->is_array()) Fail(place, "must be a list");
        for (std::size_t i = 0; i < list->size(); ++i) {
            read(Object((*list)[i], Index(place, i)));
        }
    }

    // ---- references ----

    int ModelRef(const Json& json, const std::string& place) const {
        if (!json.is_string()) Fail(place, "must name a model by its id");
        // Ids only; a model's index is not accepted here. The result is the model's position in
        // the list, which is what the course records store.
        const auto it = m_ModelIds.find(json.get<std::string>());
        if (it == m_ModelIds.end()) Fail(place, "no model \"" + json.get<std::string>() + "\"");
        return it->second;
    }
    std::int8_t OptionalModel(const Object& o, const char* key) const {
        // Lets a source say "pole": null as well as leave the key out; both give -1.
        if (!o.Has(key) || o.At(key).is_null()) return -1;
        return std::int8_t(ModelRef(o.At(key), o.PlaceOf(key)));
    }
    // A rail by label or index; null and -1 are none when `none` is allowed.
    int RailRef(const Json& json, const std::string& place, bool none) const {
        // Any negative number is no rail, as the game reads it.
        if (json.is_null() || (json.is_number_integer() && json.get<long long>() < 0)) {
            if (!none) Fail(place, "must name a rail");
            // A negative number is kept as written, so -2 stays -2 in the file, while null becomes
            // -1. The lower bound keeps it within the 16-bit field.
            return json.is_null() ? -1 : int(Object::ToInt(json, place, -32768, -1));
        }
        if (json.is_number_integer()) {
            const long long v = json.get<long long>();
            // Indexes count the unrolled rails. Unroll has collected the complete list before the
            // first reference is resolved, so a rail may also name one that comes after it.
            if (v < 0 || std::size_t(v) >= m_Rails.size()) Fail(place, "no rail " + std::to_string(v));
            return int(v);
        }
        if (!json.is_string()) Fail(place, "must name a rail by label or index");
        // A label from inside a repeat must be given with its pass, such as "curve.2".
        const auto it = m_Labels.find(json.get<std::string>());
        if (it == m_Labels.end()) Fail(place, "no rail labelled \"" + json.get<std::string>() + "\"");
        return it->second;
    }
    // Valid only for a rail that ReadRail has already given its model; before that the model is -1
    // and would index outside the list.
    int Joints(int rail) const {
        const int m = m_Out.course.rails[std::size_t(rail)].model;
        return m_Out.course.models[std::size_t(m)].joints;
    }

    // A world position: three numbers, or {"rail": ..., "at": [x, y, z]} in the rail's start frame.
    Vec3 Position(const Json& json, const std::string& place) {
        // An array is taken as world coordinates and needs no posed rails.
        if (json.is_array()) return Object::ToVec(json, place);
        const Object o(json, place);
        o.Only({"rail", "at"});
        if (!o.Has("rail")) Fail(o.PlaceOf("rail"), "is required");
        const int rail = RailRef(o.At("rail"), o.PlaceOf("rail"), false);
        // Without "at" this is the rail's start point. The offset passes through the rail's first
        // joint, so the rail's rotation and scale act on it too.
        return AtRail(Frames().at(std::size_t(rail)), o.Vector("at"));
    }
    Vec3 OptionalPosition(const Object& o, const char* key) {
        return o.Has(key) ? Position(o.At(key), o.PlaceOf(key)) : Vec3{};
    }
    const std::vector<RailFrame>& Frames() {
        // Posed on first use and kept, so this must not be called before the rails are read. A
        // source without rail-relative positions does not pose its rails at all, and so does not
        // meet the errors of PlaceRails.
        if (!m_Frames) m_Frames = PlaceRails(m_Out.course, m_Spacing);
        return *m_Frames;
    }

    // ---- sections ----

    void ReadModels() {
        if (!m_Root.Has("models")) return;
        const Json& list = m_Root.List("models");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Object o(list[i], Index(m_Root.PlaceOf("models"), i));
            o.Only({"id", "file", "joints", "hiddenMesh", "decorations", "spacing", "index"});
            Model m;
            m.name = o.Text("file", true);
            m.joints = std::uint8_t(o.Int("joints", 0, 0, 255));
            m.hiddenMesh = std::int8_t(o.Int("hiddenMesh", -1, -128, 127));
            if (o.Has("decorations")) {
                const Json& decorations = o.List("decorations");
                // The number of pairs is not limited here; the game's limit of 16 is left to
                // Validate.
                for (std::size_t j = 0; j < decorations.size(); ++j) {
                    const std::string place = Index(o.PlaceOf("decorations"), j);
                    if (!decorations[j].is_array() || decorations[j].size() != 2) Fail(place, "must be [anime, pattern]");
                    m.decorations.push_back({std::int16_t(Object::ToInt(decorations[j][0], place, -32768, 32767)),
                                             std::int16_t(Object::ToInt(decorations[j][1], place, -32768, 32767))});
                }
            }
            if (o.Has("id") && !o.At("id").is_string()) Fail(o.PlaceOf("id"), "must be a text");
            // The id defaults to the file name as the source spells it, before the cp932
            // conversion, because references are compared in the source's own spelling.
            const std::string id = o.Has("id") ? o.At("id").get<std::string>() : o.At("file").get<std::string>();
            // Two entries that use the same file therefore need ids of their own.
            if (!m_ModelIds.emplace(id, int(i)).second) Fail(o.Place(), "a second model with the id \"" + id + "\"");
            // In step with course.models, one value per model: PlaceRails looks the spacing up by
            // model index.
            m_Spacing.push_back(o.Float("spacing", 6.0f));
            m_Out.jointSpacing.push_back(m_Spacing.back());
            m_Out.course.models.push_back(std::move(m));
        }
    }

    void ReadMusic() {
        const Json* json = Setting("music");
        if (!json) return;
        // As an override replaces the whole object, a map that gives just "file" gets intro and
        // loop at 0 and no sub name, not the values of the source.
        const Object o(*json, SettingPlace("music"));
        o.Only({"file", "sub", "intro", "loop"});
        m_Out.course.music = o.Text("file", true);
        m_Out.course.subName = o.Text("sub", false);
        m_Out.course.introStart = o.Float("intro", 0.0f);
        m_Out.course.loopStart = o.Float("loop", 0.0f);
    }

    void ReadSkyLayers() {
        EachOf("skyLayers", [&](const Object& o) {
            o.Only({"anime", "pattern", "values"});
            SkyLayer layer;
            layer.anime = std::uint8_t(o.Int("anime", 0, 0, 255));
            layer.pattern = std::uint8_t(o.Int("pattern", 0, 0, 255));
            if (o.Has("values")) {
                // The values are taken in order and not counted; the limit of the game's record is
                // not applied here.
                for (const Json& v : o.List("values")) {
                    if (!v.is_number()) Fail(o.PlaceOf("values"), "must be numbers");
                    layer.values.push_back(v.get<float>());
                }
            }
            m_Out.course.skyLayers.push_back(std::move(layer));
        });
    }

    // Unrolls {"repeat": n, "rails": [...]} (nested too); a label inside a repeat becomes
    // "label.k" for pass k.
    void Unroll(const Json& list, const std::string& place, const std::string& suffix) {
        if (!list.is_array()) Fail(place, "must be a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Object o(list[i], Index(place, i));
            if (o.Has("repeat")) {
                // A repeat takes no label of its own; labels belong to the rails inside it.
                o.Only({"repeat", "rails", "comment"});
                // A count of 0 leaves the group out, which switches it off without deleting it.
                const long long n = o.Int("repeat", 0, 0, 10000);
                if (!o.Has("rails")) Fail(o.PlaceOf("rails"), "is required");
                // The suffix grows from the outside in: a rail labelled "curve" in inner pass 0 of
                // outer pass 1 becomes "curve.1.0".
                for (long long k = 0; k < n; ++k) Unroll(o.At("rails"), o.PlaceOf("rails"), suffix + "." + std::to_string(k));
                continue;
            }
            std::string label;
            if (o.Has("label")) {
                // An empty label is refused because RailEntry uses the empty text for a rail
                // without one.
                if (!o.At("label").is_string() || o.At("label").get<std::string>().empty()) Fail(o.PlaceOf("label"), "must be a text");
                label = o.At("label").get<std::string>() + suffix;
                // The size before the push is the index this rail is about to get, so the label
                // has to be entered first. Suffixed labels share one set with plain ones: a rail
                // labelled "a.0" clashes with pass 0 of a repeated "a".
                if (!m_Labels.emplace(label, int(m_Rails.size())).second) Fail(o.PlaceOf("label"), "a second rail labelled " + label);
            }
            m_Rails.push_back({&list[i], label, o.Place()});
        }
    }

    void ReadRails() {
        if (!m_Root.Has("rails")) return;
        Unroll(m_Root.At("rails"), m_Root.PlaceOf("rails"), "");
        // Sized once before reading, since LinkToPrevious holds references to two rails and writes
        // into the earlier one. The reading must also go in index order, as a rail uses the model
        // and lanes of its predecessor.
        m_Out.course.rails.resize(m_Rails.size());
        m_ExplicitLinks.assign(m_Rails.size(), false);
        for (std::size_t i = 0; i < m_Rails.size(); ++i) {
            // Rails without a label get an entry too, so that positions in railLabels equal rail
            // indexes.
            m_Out.railLabels.push_back(m_Rails[i].label);
            ReadRail(i);
        }
    }

    void ReadRail(std::size_t i) {
        const Object o(*m_Rails[i].json, m_Rails[i].place);
        o.Only({"comment", "index", "label", "model", "prev", "position", "rotation", "bend", "pole", "line", "companion",
                "scale", "flags", "lanes", "from", "links", "objects", "base", "offset", "offsetRotation", "spare1",
                "spare2"});
        // A check only, it does not move the rail. It counts unrolled rails, so inside a repeat of
        // two or more passes it cannot hold for each of them.
        if (o.Has("index") && o.Int("index", 0, 0, 32767) != (long long)i) Fail(o.PlaceOf("index"), "is not the rail's index");
        Rail& rail = m_Out.course.rails[i];
        if (!o.Has("model")) Fail(o.PlaceOf("model"), "is required");
        rail.model = std::int8_t(ModelRef(o.At("model"), o.PlaceOf("model")));
        rail.pole = OptionalModel(o, "pole");
        rail.line = OptionalModel(o, "line");
        rail.companion = OptionalModel(o, "companion");
        ReadSpare(o, "spare1", rail.spareModel1, rail.spare1);
        ReadSpare(o, "spare2", rail.spareModel2, rail.spare2);
        rail.position = o.Vector("position");
        rail.bend = o.Vector("bend");
        rail.scale = o.Float("scale", 1.0f);
        rail.flags = Flags(o);
        if (o.Has("base")) {
            // The field exists in version 101 files only, so a base in a version 1 source would be
            // lost; it is refused instead.
            if (m_Out.course.version != 101) Fail(o.PlaceOf("base"), "only a version 101 course has base rails");
            rail.baseRail = std::int16_t(RailRef(o.At("base"), o.PlaceOf("base"), true));
            rail.offset = o.Vector("offset");
            rail.offsetRotation = o.Vector("offsetRotation");
        }
        // Without "prev" a rail continues the one listed before it, which gives rail 0 the value
        // -1. A null or a negative number starts a separate stretch.
        const int prev = o.Has("prev") ? RailRef(o.At("prev"), o.PlaceOf("prev"), true) : int(i) - 1;
        rail.prevRail = std::int16_t(prev);
        // The file holds a rotation only for a rail without a predecessor; others get their
        // direction from the chain. Giving one there is an error, as it would have no effect.
        if (prev < 0) rail.rotation = o.Vector("rotation");
        else if (o.Has("rotation")) Fail(o.PlaceOf("rotation"), "only a rail without a predecessor has one");
        if (o.Has("links")) {
            ReadLinks(o, rail);
            // Marks the links as final: later rails that continue this one will not fill in its
            // open ends.
            m_ExplicitLinks[i] = true;
        } else {
            LinkToPrevious(o, i, prev);
        }
        if (o.Has("objects")) {
            const Json& list = o.List("objects");
            for (std::size_t j = 0; j < list.size(); ++j) {
                rail.objects.push_back(ReadObject(Object(list[j], Index(o.PlaceOf("objects"), j))));
            }
        }
    }

    void ReadSpare(const Object& o, const char* key, std::int8_t& model, Vec3& vector) {
        // Leaves the rail's defaults, model -1 and a zero vector.
        if (!o.Has(key)) return;
        const Object spare(o.At(key), o.PlaceOf(key));
        spare.Only({"model", "vector"});
        model = OptionalModel(spare, "model");
        vector = spare.Vector("vector");
    }

    std::uint32_t Flags(const Object& o) const {
        if (!o.Has("flags")) return 0;
        const Json& json = o.At("flags");
        // A JSON number is taken as the raw bits, including bits that have no name in the table.
        if (json.is_number_integer()) return std::uint32_t(Object::ToInt(json, o.PlaceOf("flags"), 0, 0xFFFFFFFFll));
        if (json.is_string()) {
            const std::string text = json.get<std::string>();
            try {
                std::size_t used = 0;
                // Base 0 reads the prefix, so "0x82" is hexadecimal, the same as ["bridge",
                // "crossing"], and a leading 0 means octal: "010" is 8. `used` catches trailing
                // characters, as in "0x82z".
                const unsigned long long v = std::stoull(text, &used, 0);
                if (used == text.size() && v <= 0xFFFFFFFFull) return std::uint32_t(v);
            } catch (const std::exception&) {
            }
            // Reached both by a text that is no number and by one too large. It stands outside the
            // try, whose handler would otherwise swallow the FormatError.
            Fail(o.PlaceOf("flags"), "must be a number, a number text or a list of flag names");
        }
        if (!json.is_array()) Fail(o.PlaceOf("flags"), "must be a number or a list of flag names");
        std::uint32_t flags = 0;
        for (const Json& name : json) {
            // An item that is not a text is handled like an unknown name, so both give the same
            // message.
            const auto it = name.is_string() ? kFlagNames.find(name.get<std::string>()) : kFlagNames.end();
            if (it == kFlagNames.end()) Fail(o.PlaceOf("flags"), "unknown flag " + name.dump());
            flags |= it->second;
        }
        return flags;
    }

    void ReadLinks(const Object& o, Rail& rail) {
        const Json& list = o.List("links");
        for (std::size_t j = 0; j < list.size(); ++j) {
            const std::string place = Index(o.PlaceOf("links"), j);
            // One entry per lane, so with explicit links the length of this list is the lane
            // count. Nothing is filled in at the other end: the neighbouring rails' links must be
            // given to match.
            if (!list[j].is_array() || list[j].size() != 4) Fail(place, "must be [next rail, next lane point, previous rail, previous lane point]");
            Link link;
            link.nextRail = std::int16_t(RailRef(list[j][0], place, true));
            link.nextPoint = std::int16_t(Object::ToInt(list[j][1], place, -32768, 32767));
            link.prevRail = std::int16_t(RailRef(list[j][2], place, true));
            link.prevPoint = std::int16_t(Object::ToInt(list[j][3], place, -32768, 32767));
            rail.links.push_back(link);
        }
    }

    // Lane l continues lane `from[l]` of the previous rail (by default the same lane, or its
    // last one); every lane of the previous rail that has no next rail yet goes on into lane
    // min(k, lanes - 1) of this one: a split starts both lanes at lane 0, a merge ends both in it.
    void LinkToPrevious(const Object& o, std::size_t i, int prev) {
        Rail& rail = m_Out.course.rails[i];
        const int lanes = int(o.Int("lanes", 1, 0, 6));
        rail.links.assign(std::size_t(lanes), Link{});
        // The lanes stay with -1 at both ends; a later rail may still fill in the next side.
        if (prev < 0) {
            if (o.Has("from")) Fail(o.PlaceOf("from"), "a rail without a predecessor continues no lane");
            return;
        }
        // The previous rail's model and links must already be read. This refuses the rail itself
        // as its own predecessor as well.
        if (std::size_t(prev) >= i) Fail(o.PlaceOf("prev"), "a predecessor must come before the rail when links are not given");
        Rail& before = m_Out.course.rails[std::size_t(prev)];
        const int beforeLanes = int(before.links.size());
        if (beforeLanes == 0) Fail(o.Place(), "its predecessor has no lane to continue");
        const int n = Joints(prev);
        for (int l = 0; l < lanes; ++l) {
            // From one lane into two, both take lane 0; from two into three they take 0, 1 and 1.
            int from = std::min(l, beforeLanes - 1);
            if (o.Has("from")) {
                const Json& list = o.List("from");
                if (list.size() != std::size_t(lanes)) Fail(o.PlaceOf("from"), "needs one lane of the predecessor per lane");
                from = int(Object::ToInt(list[std::size_t(l)], o.PlaceOf("from"), 0, beforeLanes - 1));
            }
            rail.links[std::size_t(l)].prevRail = std::int16_t(prev);
            // The last point of the lane being continued: lane 1 of a predecessor with 10 joints
            // gives 1 × 100 + 10 - 1 = 109.
            rail.links[std::size_t(l)].prevPoint = std::int16_t(from * 100 + n - 1);
        }
        // With no lanes here, the min below would give lane -1 and a point of -100.
        if (m_ExplicitLinks[std::size_t(prev)] || lanes == 0) return;
        for (int k = 0; k < beforeLanes; ++k) {
            Link& link = before.links[std::size_t(k)];
            // The first rail that continues `before` takes its open lanes. If rails 5 and 6 both
            // follow 4, the lanes of 4 lead into 5, while 6 still names 4 as its previous rail.
            if (link.nextRail >= 0) continue;
            link.nextRail = std::int16_t(i);
            // Point 0 of the target lane: three lanes running into two give 0, 100 and 100. "from"
            // has no part in this direction.
            link.nextPoint = std::int16_t(std::min(k, lanes - 1) * 100);
        }
    }

    RailObject ReadObject(const Object& o) const {
        o.Only({"comment", "code", "kind", "group", "bone", "anime", "pattern", "model"});
        RailObject object;
        if (o.Has("code")) {
            object.code = std::uint8_t(o.Int("code", 0, 0, 255));
        } else {
            // Kind 7 in group 1 gives 107. When "code" is present it wins, and kind and group are
            // not looked at.
            object.code = std::uint8_t(o.Int("kind", 0, 0, 99) + 100 * o.Int("group", 0, 0, 1));
        }
        object.bone = std::uint16_t(o.Int("bone", 0, 0, 65535));
        if (o.Has("model")) {
            // A model object keeps the course model's index in `anime`; the negative pattern is
            // what marks it as one.
            object.anime = std::int8_t(ModelRef(o.At("model"), o.PlaceOf("model")));
            object.pattern = -1;
        } else {
            object.anime = std::int8_t(o.Int("anime", 0, -128, 127));
            object.pattern = std::int8_t(o.Int("pattern", 0, -128, 127));
        }
        return object;
    }

    void AddMapRailObjects() {
        if (!m_pOverride->Has("railObjects")) return;
        const Object added(m_pOverride->At("railObjects"), m_pOverride->PlaceOf("railObjects"));
        for (const auto& item : added.Raw().items()) {
            const std::string place = added.Place() + "." + item.key();
            // A label, or the rail's index.
            const bool number = !item.key().empty() && item.key().size() <= 6 && item.key().find_first_not_of("0123456789") == std::string::npos &&
                                m_Labels.find(item.key()) == m_Labels.end();
            // JSON keys are texts, so an index arrives as "12". A label made of digits wins over
            // the index of the same spelling, and the limit of six characters keeps stoll within
            // its range; longer keys are looked up as labels.
            const int rail = number ? RailRef(Json(std::stoll(item.key())), place, false) : RailRef(Json(item.key()), place, false);
            if (!item.value().is_array()) Fail(place, "must be a list");
            for (std::size_t j = 0; j < item.value().size(); ++j) {
                // Added after the objects the rail has from the source, which stay in place; this
                // is the one override that extends instead of replacing.
                m_Out.course.rails[std::size_t(rail)].objects.push_back(ReadObject(Object(item.value()[j], Index(place, j))));
            }
        }
    }

    void ReadStarts() {
        EachOf("starts", [&](const Object& o) {
            o.Only({"comment", "rail", "lane", "point", "lanePoint", "flag", "speedKmh"});
            Start s;
            if (!o.Has("rail")) Fail(o.PlaceOf("rail"), "is required");
            s.rail = std::int16_t(RailRef(o.At("rail"), o.PlaceOf("rail"), false));
            if (o.Has("lanePoint")) {
                // The packed value is taken as it stands, negative ones included, and it wins over
                // lane and point.
                s.lanePoint = std::int16_t(o.Int("lanePoint", 0, -32768, 32767));
            } else {
                // Lane 1, point 5 gives 105. The limit of 99 keeps a point from running over into
                // the next lane.
                s.lanePoint = std::int16_t(o.Int("lane", 0, 0, 5) * 100 + o.Int("point", 0, 0, 99));
            }
            s.flag = std::uint8_t(o.Int("flag", 1, 0, 255));
            s.speedKmh = o.Float("speedKmh", 0.0f);
            m_Out.course.starts.push_back(s);
        });
    }

    std::int16_t OptionalRail(const Object& o) const {
        // A missing key, null and a negative number are accepted here as no rail, unlike for a
        // start.
        return o.Has("rail") ? std::int16_t(RailRef(o.At("rail"), o.PlaceOf("rail"), true)) : std::int16_t(-1);
    }

    void ReadStations() {
        EachOf("stations", [&](const Object& o) {
            o.Only({"comment", "name", "type", "rail", "position", "rotation"});
            Station s;
            s.name = o.Text("name", false);
            s.type = std::int8_t(o.Int("type", 0, -128, 127));
            s.rail = OptionalRail(o);
            s.position = OptionalPosition(o, "position");
            // Taken as written even when the position is relative to a rail: the rail's own
            // direction is not added. The "rail" field above is likewise independent of the rail
            // named inside the position.
            s.rotation = o.Vector("rotation");
            m_Out.course.stations.push_back(std::move(s));
        });
    }

    void ReadCameraPaths() {
        EachOf("cameraPaths", [&](const Object& o) {
            o.Only({"comment", "anchor", "points"});
            CameraPath path;
            path.anchor = OptionalPosition(o, "anchor");
            if (o.Has("points")) {
                const Json& list = o.List("points");
                for (std::size_t j = 0; j < list.size(); ++j) {
                    const Object p(list[j], Index(o.PlaceOf("points"), j));
                    p.Only({"position", "duration", "easing"});
                    CameraPoint point;
                    // Points are resolved one by one, so a path can mix world positions with
                    // positions relative to different rails.
                    point.position = OptionalPosition(p, "position");
                    point.duration = p.Float("duration", 0.0f);
                    point.easing = std::uint8_t(p.Int("easing", 0, 0, 255));
                    path.points.push_back(point);
                }
            }
            m_Out.course.cameraPaths.push_back(std::move(path));
        });
    }

    void ReadTriggers() {
        EachOf("triggers", [&](const Object& o) {
            o.Only({"comment", "rail", "position", "rotation", "train", "mode", "params"});
            Trigger t;
            t.rail = OptionalRail(o);
            t.position = OptionalPosition(o, "position");
            t.rotation = o.Vector("rotation");
            t.train = std::int8_t(o.Int("train", 0, -128, 127));
            t.mode = std::uint8_t(o.Int("mode", 0, 0, 255));
            if (o.Has("params")) {
                const Json& list = o.List("params");
                // Fewer than 8 numbers are fine; the rest stay 0 from the record's initialiser.
                if (list.size() > t.params.size()) Fail(o.PlaceOf("params"), "at most 8 numbers");
                for (std::size_t j = 0; j < list.size(); ++j) {
                    if (!list[j].is_number()) Fail(o.PlaceOf("params"), "must be numbers");
                    t.params[j] = list[j].get<float>();
                }
            }
            m_Out.course.triggers.push_back(t);
        });
    }

    void ReadCheckPoints() {
        EachOf("checkPoints", [&](const Object& o) {
            o.Only({"comment", "comic", "type", "rail", "position", "rotation", "size"});
            CheckPoint k;
            k.comic = std::int16_t(o.Int("comic", -1, -32768, 32767));
            k.type = std::uint8_t(o.Int("type", 0, 0, 255));
            k.rail = OptionalRail(o);
            k.position = OptionalPosition(o, "position");
            k.rotation = o.Vector("rotation");
            // Not put through a rail's frame: a scaled rail stretches the offset of a relative
            // position, but not this size.
            k.size = o.Vector("size");
            m_Out.course.checkPoints.push_back(k);
        });
    }

    Object m_Root;
    int m_nMap;
    std::optional<Object> m_pOverride;
    Compiled m_Out;
    // Model id to index in course.models.
    std::map<std::string, int> m_ModelIds;
    std::vector<float> m_Spacing;
    // The unrolled rails, index for index with course.rails.
    std::vector<RailEntry> m_Rails;
    std::map<std::string, int> m_Labels;
    std::vector<bool> m_ExplicitLinks;
    std::optional<std::vector<RailFrame>> m_Frames;
};

Json Parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Turns the library's parse error into the one exception type that callers of this module
        // have to handle.
        throw FormatError(std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace

std::vector<int> SourceMaps(std::string_view json) {
    const Json root = Parse(json);
    const Object source(root, "source");
    if (!source.Has("maps")) Fail("source.maps", "is required");
    const Object maps(source.At("maps"), "source.maps");
    std::vector<int> numbers;
    for (const auto& item : maps.Raw().items()) {
        std::size_t used = 0;
        int n = -1;
        try {
            // stoi stops at the first character that is no digit: "12a" gives 12 with `used` 2 of
            // 3 and is refused below. For an empty or oversized key it throws, and n stays -1,
            // which is refused as well.
            n = std::stoi(item.key(), &used);
        } catch (const std::exception&) {
        }
        if (used != item.key().size() || n < 0 || n > 999) Fail("source.maps." + item.key(), "must be a map number 0 to 999");
        numbers.push_back(n);
    }
    // The JSON object iterates its keys in text order, where "10" comes before "9".
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

Compiled CompileSource(std::string_view json, int map) {
    // Must live until Run returns, because the Compiler works on references into it. The result is
    // not passed through Validate here.
    const Json root = Parse(json);
    return Compiler(root, map).Run();
}

Compiled CompileSourceFile(const std::string& path, int map) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatError(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return CompileSource(text.str(), map);
    } catch (const FormatError& e) {
        // Puts the file's path in front, so the message leads from the file to the place inside
        // it.
        throw FormatError(path + ": " + e.what());
    }
}

int FindRail(const Compiled& compiled, const std::string& label) {
    // Searches the labels as they are after unrolling, so a rail from a repeat is found under its
    // suffixed label. The result indexes course.rails, or is -1 when there is no match.
    const auto it = std::find(compiled.railLabels.begin(), compiled.railLabels.end(), label);
    return it == compiled.railLabels.end() ? -1 : int(it - compiled.railLabels.begin());
}

}  // namespace course
