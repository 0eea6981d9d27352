/*
 * Turns a course held in memory into JSON text laid out for reading. DumpJson builds a Dumper,
 * whose constructor first settles an id for each model; Run then gathers the sections into one
 * ordered JSON tree, in which rails refer to models by those ids. Pretty prints the tree and asks
 * Inline for the one-line form of each value. The course's strings pass through Text and its float
 * fields through Number on the way in, so the tree holds UTF-8 and short decimals.
 */
#include "CourseDump.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "Platform/TextCodec.h"

namespace course {

namespace {

using OrderedJson = nlohmann::ordered_json;

// The float's shortest decimal form, so a dump shows 0.1 rather than 0.10000000149011612 and
// still reads back as the same float.
double Number(float v) {
    // The float is printed as a float and its text read back as a double: 0.1f gives "0.1", then
    // the double 0.1, which the JSON library prints as 0.1. The shortest form of any float fits in
    // 32 characters.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    double d = 0.0;
    std::from_chars(text, result.ptr, d);
    return d;
}

OrderedJson Vector(const Vec3& v) { return OrderedJson::array({Number(v.x), Number(v.y), Number(v.z)}); }

// The course keeps its strings as cp932 bytes, while the JSON library by default throws when it
// dumps a string that is not UTF-8.
std::string Text(const std::string& cp932) { return Platform::Cp932ToUtf8(cp932); }

// Builds the JSON tree for one course. It holds references and a pointer, so the course, labels
// and frames must outlive it; DumpJson uses it within a single expression.
class Dumper {
public:
    Dumper(const Course& c, const std::vector<std::string>& labels, const std::vector<RailFrame>* frames)
        : m_C(c), m_Labels(labels), m_pFrames(frames) {
        // Models and ModelId read m_Ids, so the names must be ready before Run.
        NameModels();
    }

    OrderedJson Run() {
        // An ordered object keeps its keys as inserted, so these assignments set the order of the
        // sections in the text.
        OrderedJson out;
        out["comment"] = "Dumped course: indexes are the file's; compile it as map 0.";
        out["version"] = m_C.version;
        out["maps"] = OrderedJson::object({{"0", OrderedJson::object()}});
        out["music"] = {{"file", Text(m_C.music)}, {"sub", Text(m_C.subName)}, {"intro", Number(m_C.introStart)},
                        {"loop", Number(m_C.loopStart)}};
        out["carSuffix"] = Text(m_C.carSuffix);
        out["models"] = Models();
        out["skyLayers"] = SkyLayers();
        out["rails"] = Rails();
        out["starts"] = Starts();
        out["stations"] = Stations();
        out["cameraPaths"] = CameraPaths();
        out["triggers"] = Triggers();
        out["checkPoints"] = CheckPoints();
        return out;
    }

private:
    // Model ids: the file name, or name#index when the table lists a name twice.
    void NameModels() {
        // Uses are counted over the whole table first, so the first of two equal names gets its
        // suffix as well: a, b, a become a#0, b, a#2. The count goes by the cp932 bytes, before
        // conversion.
        std::map<std::string, int> uses;
        for (const Model& m : m_C.models) ++uses[m.name];
        for (std::size_t i = 0; i < m_C.models.size(); ++i) {
            const std::string name = Text(m_C.models[i].name);
            m_Ids.push_back(uses[m_C.models[i].name] > 1 ? name + "#" + std::to_string(i) : name);
        }
    }
    OrderedJson ModelId(int index) const {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (index >= 0 && std::size_t(index) < m_Ids.size()) return m_Ids[std::size_t(index)];
        return index;  // outside the table: shown as the number
    }

    OrderedJson Models() const {
        OrderedJson list = OrderedJson::array();
        for (std::size_t i = 0; i < m_C.models.size(); ++i) {
            const Model& m = m_C.models[i];
            OrderedJson decorations = OrderedJson::array();
            for (const Decoration& d : m.decorations) decorations.push_back({d.anime, d.pattern});
            list.push_back({{"index", i}, {"id", m_Ids[i]}, {"file", Text(m.name)}, {"joints", m.joints},
                            {"hiddenMesh", m.hiddenMesh}, {"decorations", decorations}});
        }
        return list;
    }

    OrderedJson SkyLayers() const {
        OrderedJson list = OrderedJson::array();
        for (const SkyLayer& layer : m_C.skyLayers) {
            OrderedJson values = OrderedJson::array();
            for (float v : layer.values) values.push_back(Number(v));
            list.push_back({{"anime", layer.anime}, {"pattern", layer.pattern}, {"values", values}});
        }
        return list;
    }

    OrderedJson Rails() const {
        OrderedJson list = OrderedJson::array();
        for (std::size_t i = 0; i < m_C.rails.size(); ++i) {
            const Rail& r = m_C.rails[i];
            OrderedJson rail;
            rail["index"] = i;
            // Labels may be fewer than the rails, or empty strings; both leave the key out.
            if (i < m_Labels.size() && !m_Labels[i].empty()) rail["label"] = m_Labels[i];
            if (m_pFrames && i < m_pFrames->size()) rail["comment"] = Where((*m_pFrames)[i]);
            rail["model"] = ModelId(r.model);
            rail["prev"] = r.prevRail;
            // A rail with a predecessor carries no rotation in the file either; see WriteRail.
            if (r.prevRail < 0) rail["rotation"] = Vector(r.rotation);
            // From here on, fields that hold their neutral value (a default vector, a negative
            // model index, scale 1, flags 0) are left out, which keeps plain rails short.
            if (r.position != Vec3{}) rail["position"] = Vector(r.position);
            if (r.bend != Vec3{}) rail["bend"] = Vector(r.bend);
            if (r.pole >= 0) rail["pole"] = ModelId(r.pole);
            if (r.line >= 0) rail["line"] = ModelId(r.line);
            if (r.companion >= 0) rail["companion"] = ModelId(r.companion);
            // Either half is enough to write the record, so a vector without a model is not lost.
            if (r.spareModel1 >= 0 || r.spare1 != Vec3{}) rail["spare1"] = Spare(r.spareModel1, r.spare1);
            if (r.spareModel2 >= 0 || r.spare2 != Vec3{}) rail["spare2"] = Spare(r.spareModel2, r.spare2);
            if (r.scale != 1.0f) rail["scale"] = Number(r.scale);
            // Hexadecimal goes in as a string, since JSON has no hex numbers: 31 becomes "0x1F".
            // Eight digits, the prefix and the terminator fit in 16 characters.
            if (r.flags != 0) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "0x%X", r.flags);
                rail["flags"] = hex;
            }
            // Only versions above 100 store a base rail, and its offsets only when the index is
            // not negative.
            if (m_C.version > 100 && r.baseRail >= 0) {
                rail["base"] = r.baseRail;
                rail["offset"] = Vector(r.offset);
                rail["offsetRotation"] = Vector(r.offsetRotation);
            }
            // Each lane is four numbers told apart by position: next rail, next point, previous
            // rail, previous point. The list is written even when empty, unlike the objects below.
            OrderedJson links = OrderedJson::array();
            for (const Link& l : r.links) links.push_back({l.nextRail, l.nextPoint, l.prevRail, l.prevPoint});
            rail["links"] = links;
            if (!r.objects.empty()) {
                OrderedJson objects = OrderedJson::array();
                for (const RailObject& o : r.objects) {
                    objects.push_back({{"code", o.code}, {"bone", o.bone}, {"anime", o.anime}, {"pattern", o.pattern}});
                }
                rail["objects"] = objects;
            }
            list.push_back(rail);
        }
        return list;
    }

    // A missing model becomes null rather than its negative index, and the vector is written
    // beside it in either case.
    OrderedJson Spare(int model, const Vec3& v) const {
        OrderedJson spare = OrderedJson::object();
        spare["model"] = model >= 0 ? ModelId(model) : OrderedJson(nullptr);
        spare["vector"] = Vector(v);
        return spare;
    }

    OrderedJson Starts() const {
        OrderedJson list = OrderedJson::array();
        for (const Start& s : m_C.starts) {
            // lanePoint goes out as the packed number, lane times 100 plus point: 203 is lane 2,
            // point 3.
            list.push_back({{"rail", s.rail}, {"lanePoint", s.lanePoint}, {"flag", s.flag}, {"speedKmh", Number(s.speedKmh)}});
        }
        return list;
    }

    OrderedJson Stations() const {
        OrderedJson list = OrderedJson::array();
        for (const Station& s : m_C.stations) {
            list.push_back({{"name", Text(s.name)}, {"type", s.type}, {"rail", s.rail}, {"position", Vector(s.position)},
                            {"rotation", Vector(s.rotation)}});
        }
        return list;
    }

    OrderedJson CameraPaths() const {
        OrderedJson list = OrderedJson::array();
        for (const CameraPath& path : m_C.cameraPaths) {
            OrderedJson points = OrderedJson::array();
            for (const CameraPoint& p : path.points) {
                points.push_back({{"position", Vector(p.position)}, {"duration", Number(p.duration)}, {"easing", p.easing}});
            }
            list.push_back({{"anchor", Vector(path.anchor)}, {"points", points}});
        }
        return list;
    }

    OrderedJson Triggers() const {
        OrderedJson list = OrderedJson::array();
        for (const Trigger& t : m_C.triggers) {
            OrderedJson params = OrderedJson::array();
            for (float p : t.params) params.push_back(Number(p));
            list.push_back({{"rail", t.rail}, {"position", Vector(t.position)}, {"rotation", Vector(t.rotation)},
                            {"train", t.train}, {"mode", t.mode}, {"params", params}});
        }
        return list;
    }

    OrderedJson CheckPoints() const {
        OrderedJson list = OrderedJson::array();
        for (const CheckPoint& k : m_C.checkPoints) {
            list.push_back({{"comic", k.comic}, {"type", k.type}, {"rail", k.rail}, {"position", Vector(k.position)},
                            {"rotation", Vector(k.rotation)}, {"size", Vector(k.size)}});
        }
        return list;
    }

    // The rail's start as a note for whoever reads the dump, rounded to one decimal; snprintf cuts
    // the text should it outgrow the buffer.
    static std::string Where(const RailFrame& frame) {
        const Engine::Math::Vector3D p = frame.start.GetTranslation();
        char text[96];
        std::snprintf(text, sizeof text, "starts at (%.1f, %.1f, %.1f), heading %.1f, bank %.1f", p.x, p.y, p.z,
                      frame.rotation.y, frame.rotation.z);
        return text;
    }

    const Course& m_C;
    const std::vector<std::string>& m_Labels;
    // Null when the caller gave no placement; Rails then writes no comments.
    const std::vector<RailFrame>* m_pFrames;
    // One id per model, at the model's own index.
    std::vector<std::string> m_Ids;
};

// JSON on one line with a space after every separator.
std::string Inline(const OrderedJson& v) {
    // The library's compact dump puts no space after separators, so lists and records are joined
    // here, and only keys and plain values go through dump, which quotes and escapes strings. A
    // record comes out as {"a": [1, 2]}.
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Inline(v[i]);
        return out + "]";
    }
    if (v.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& item : v.items()) {
            out += (first ? "" : ", ") + OrderedJson(item.key()).dump() + ": " + Inline(item.value());
            first = false;
        }
        return out + "}";
    }
    return v.dump();
}

// Lists and records below the top two levels stay on one line when they fit, so each rail,
// start or station reads as one line.
std::string Pretty(const OrderedJson& v, int depth) {
    const std::string flat = Inline(v);
    // Depth 0 is the document, 1 a section such as the rail list, 2 one rail. A rail of up to 400
    // bytes is thus one line; a longer one is split into its keys, whose values get the same test
    // at depth 3. Plain values and empty lists are flat at every depth, which ends the recursion.
    if (!(v.is_array() || v.is_object()) || v.empty() || (depth >= 2 && flat.size() <= 400)) return flat;
    // At depth 1 the children stand 4 blanks in and the closing bracket 2.
    const std::string pad(std::size_t(depth + 1) * 2, ' ');
    const std::string close(std::size_t(depth) * 2, ' ');
    std::string out = v.is_array() ? "[\n" : "{\n";
    std::size_t i = 0;
    // items() also walks arrays, giving the index as key, so the key is printed for objects only.
    for (const auto& item : v.items()) {
        out += pad;
        if (v.is_object()) out += OrderedJson(item.key()).dump() + ": ";
        out += Pretty(item.value(), depth + 1);
        // The counter tells the last entry, after which JSON allows no comma.
        out += (++i < v.size() ? ",\n" : "\n");
    }
    return out + close + (v.is_array() ? "]" : "}");
}

}  // namespace

std::string DumpJson(const Course& course, const std::vector<std::string>& labels, const std::vector<RailFrame>* frames) {
    return Pretty(Dumper(course, labels, frames).Run(), 0) + "\n";
}

}  // namespace course
