/*
 * Turns a train's JSON description into a TrainSheet, or throws with the place of the trouble,
 * such as $.cars[0].length. ParseTrainSheet wraps the document in a Reader and passes it to a
 * function for most sections; nested objects get Readers of their own with a longer path. The
 * order of the sections matters, because later ones look at earlier ones: option parts take
 * colours from the livery, and cars need the livery, the bogie count and spacing, and the axle
 * spacing. A last pass over the filled sheet confirms that the needed colours can be found.
 */
#include "TrainSheet.h"

#include <initializer_list>
#include <stdexcept>

namespace DataGen {

namespace {

using Json = nlohmann::json;
using Engine::Math::Vector2D;
using Engine::Math::Vector3D;

// One JSON object being read, with its place in the document for messages.
class Reader {
public:
    // Keeps a reference to the JSON value, so the document must outlive the Reader. Refusing
    // anything but an object here lets the methods below look up keys without checking the type
    // again.
    Reader(const Json& json, std::string path) : m_Json(json), m_Path(std::move(path)) {
        if (!m_Json.is_object()) Fail(m_Path, "must be an object");
    }

    // Static, so that helpers holding only a value and its path, such as Numbers and ReadColors,
    // report problems in the same form.
    [[noreturn]] static void Fail(const std::string& path, const std::string& message) {
        throw std::runtime_error(path + ": " + message);
    }

    // A misspelt optional key such as "dors" becomes an error here instead of silently leaving a
    // car with its default of 0 doors. A key newly read in a section must also join the list that
    // section passes in.
    void Only(std::initializer_list<const char*> known) const {
        for (const auto& item : m_Json.items()) {
            bool found = false;
            for (const char* key : known) found = found || item.key() == key;
            if (!found) Fail(At(item.key()), "unknown key");
        }
    }

    std::string At(const std::string& key) const { return m_Path + "." + key; }
    bool Has(const char* key) const { return m_Json.contains(key); }
    const Json& Get(const char* key) const {
        // Checked first so that a missing key is reported with its path; at() alone would throw
        // the JSON library's own error without it.
        if (!Has(key)) Fail(At(key), "is required");
        return m_Json.at(key);
    }

    std::string Text(const char* key) const {
        const Json& v = Get(key);
        // An empty text is refused as well, so model and colour names read through here hold at
        // least one character.
        if (!v.is_string() || v.get<std::string>().empty()) Fail(At(key), "must be a text");
        return v.get<std::string>();
    }
    std::string Text(const char* key, const std::string& fallback) const { return Has(key) ? Text(key) : fallback; }

    f32 Number(const char* key, f32 lowest, f32 highest) const {
        const Json& v = Get(key);
        if (!v.is_number()) Fail(At(key), "must be a number");
        // Narrowed to f32 before the comparison so that a value written exactly at a limit passes.
        // A floorHeight of 0.8 becomes 0.8f and equals the lower limit; compared as a double it
        // would lie just below 0.8f and be refused.
        const f32 n = v.get<f32>();
        if (n < lowest || n > highest) {
            Fail(At(key), "must be " + std::to_string(lowest) + " to " + std::to_string(highest));
        }
        return n;
    }
    // The fallback is returned without a range check; a key that is present must still lie in the
    // range.
    f32 Number(const char* key, f32 lowest, f32 highest, f32 fallback) const {
        return Has(key) ? Number(key, lowest, highest) : fallback;
    }

    const Json& List(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_array()) Fail(At(key), "must be a list");
        return v;
    }

    // Takes a value and its path instead of a key, since the items of a list have no key. The
    // exact count is enforced here, so callers can index the result without looking at its size.
    static std::vector<f32> Numbers(const Json& v, const std::string& path, size_t count) {
        if (!v.is_array() || v.size() != count) Fail(path, "must be a list of " + std::to_string(count) + " numbers");
        std::vector<f32> out;
        for (const Json& n : v) {
            if (!n.is_number()) Fail(path, "must be a list of " + std::to_string(count) + " numbers");
            out.push_back(n.get<f32>());
        }
        return out;
    }

    static Rgb Color(const Json& v, const std::string& path) {
        const std::vector<f32> c = Numbers(v, path, 3);
        for (f32 part : c) {
            if (part < 0 || part > 1) Fail(path, "colours run from 0 to 1");
        }
        return {c[0], c[1], c[2]};
    }

    static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    const Json& m_Json;
    std::string m_Path;
};

std::map<std::string, Rgb> ReadColors(const Json& json, const std::string& path) {
    if (!json.is_object()) Reader::Fail(path, "must be an object of colours");
    std::map<std::string, Rgb> colors;
    for (const auto& item : json.items()) {
        colors[item.key()] = Reader::Color(item.value(), path + "." + item.key());
    }
    return colors;
}

// A missing key and an empty list both give no points. Whether that is acceptable is left to the
// caller, as ReadCar decides for head lights.
std::vector<Vector2D> ReadPoints(const Reader& r, const char* key) {
    std::vector<Vector2D> points;
    if (!r.Has(key)) return points;
    const Json& list = r.List(key);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::vector<f32> p = Reader::Numbers(list[i], Reader::Index(r.At(key), i), 2);
        points.push_back({p[0], p[1]});
    }
    return points;
}

void ReadSize(const Reader& root, TrainSheet& sheet) {
    const Reader r(root.Get("size"), root.At("size"));
    r.Only({"width", "roofHeight", "floorHeight", "bogies", "bogieSpacing", "couplerGap", "couplerHeight"});
    sheet.width = r.Number("width", 2.0f, 3.2f);
    sheet.roofHeight = r.Number("roofHeight", 3.0f, 4.6f);
    sheet.floorHeight = r.Number("floorHeight", 0.8f, 1.6f);
    sheet.bogies = s32(r.Number("bogies", 1, 2));
    // With one bogie the spacing is not read and 0 is stored, even if the description gives a
    // value. With two it is required, and ReadCar measures the cars against it.
    sheet.bogieSpacing = sheet.bogies == 2 ? r.Number("bogieSpacing", 4.0f, 16.0f) : 0.0f;
    sheet.couplerGap = r.Number("couplerGap", 0.2f, 2.0f);
    sheet.couplerHeight = r.Number("couplerHeight", 0.5f, 1.5f);
}

CarSheet ReadCar(const Reader& r, const TrainSheet& sheet) {
    r.Only({"body", "collision", "role", "length", "style", "front", "rear", "doors", "headLights", "tailLamps",
            "colors"});
    CarSheet car;
    car.body = r.Text("body");
    car.collision = r.Text("collision");
    const std::string role = r.Text("role");
    if (role != "head" && role != "middle" && role != "last" && role != "single") {
        Reader::Fail(r.At("role"), "must be head, middle, last or single");
    }
    // A "single" car sets both flags and a "middle" car neither.
    car.head = role == "head" || role == "single";
    car.last = role == "last" || role == "single";
    car.length = r.Number("length", 6.0f, 20.0f);
    // Leaves at least one axle spacing between each bogie's centre and the car's end when the
    // bogies sit evenly about the middle. With a spacing of 13.8 and axles 2.1 apart the car needs
    // 13.8 + 4.2 = 18.0, so 19.5 passes and 17.5 fails. One bogie has no such limit.
    if (sheet.bogies == 2 && car.length < sheet.bogieSpacing + 2 * sheet.bogie.axleSpacing) {
        Reader::Fail(r.At("length"), "is too short for the bogie spacing");
    }
    car.style = r.Text("style");
    if (car.style != "emu" && car.style != "coach" && car.style != "loco" && car.style != "steam") {
        Reader::Fail(r.At("style"), "must be emu, coach, loco or steam");
    }
    for (const char* end : {"front", "rear"}) {
        const std::string kind = r.Text(end);
        if (kind != "cab" && kind != "slant" && kind != "end" && kind != "smokebox" && kind != "tender") {
            Reader::Fail(r.At(end), "must be cab, slant, end, smokebox or tender");
        }
        (std::string(end) == "front" ? car.front : car.rear) = kind;
    }
    car.doors = s32(r.Number("doors", 0, 5, 0));
    car.headLights = ReadPoints(r, "headLights");
    car.tailLamps = ReadPoints(r, "tailLamps");
    if (car.headLights.size() > 4) Reader::Fail(r.At("headLights"), "holds at most 4");
    if (car.tailLamps.size() > 3) Reader::Fail(r.At("tailLamps"), "holds at most 3");
    // Only head lights are demanded: a last car without tail lamps is accepted.
    if (car.head && car.headLights.empty()) Reader::Fail(r.At("headLights"), "a head car needs a head light");
    // Starts from a copy of the whole livery and then overwrites or adds the car's own entries. A
    // car that gives only "body" keeps the train's "roof", and the other cars are not affected.
    car.colors = sheet.colors;
    if (r.Has("colors")) {
        for (const auto& [name, rgb] : ReadColors(r.Get("colors"), r.At("colors"))) car.colors[name] = rgb;
    }
    return car;
}

OptionSheet ReadOption(const Reader& r, const TrainSheet& sheet) {
    r.Only({"kind", "size", "color", "offset"});
    OptionSheet option;
    option.kind = r.Text("kind");
    // These are the kinds OptionShape can build. A kind added only here would pass parsing and
    // then throw when its model is built.
    static const char* const kKinds[] = {"aircon", "antenna", "skirt", "headmark", "horn", "beacon", "deflector", "vent"};
    bool known = false;
    for (const char* kind : kKinds) known = known || option.kind == kind;
    if (!known) Reader::Fail(r.At("kind"), "is not a kind of option part");
    const std::vector<f32> size = Reader::Numbers(r.Get("size"), r.At("size"), 3);
    option.size = {size[0], size[1], size[2]};
    if (r.Has("offset")) {
        const std::vector<f32> offset = Reader::Numbers(r.Get("offset"), r.At("offset"), 3);
        option.offset = {offset[0], offset[1], offset[2]};
    }
    const Json& color = r.Get("color");
    // A text is a colour name, looked up in the train's livery because an option part belongs to
    // no car, so a car's replacement colours have no effect on it. Any other value must be three
    // numbers from 0 to 1.
    if (color.is_string()) {
        const auto it = sheet.colors.find(color.get<std::string>());
        if (it == sheet.colors.end()) Reader::Fail(r.At("color"), "names no colour of the train");
        option.color = it->second;
    } else {
        option.color = Reader::Color(color, r.At("color"));
    }
    return option;
}

// Needs sheet.colors filled in beforehand, since ReadOption looks names up there.
void ReadParts(const Reader& root, TrainSheet& sheet) {
    const Reader bogie(root.Get("bogie"), root.At("bogie"));
    bogie.Only({"model", "axleSpacing", "wheelRadius"});
    sheet.bogie.model = bogie.Text("model");
    sheet.bogie.axleSpacing = bogie.Number("axleSpacing", 1.5f, 4.0f);
    sheet.bogie.wheelRadius = bogie.Number("wheelRadius", 0.3f, 0.8f);

    if (root.Has("extras")) {
        const Json& list = root.List("extras");
        for (size_t i = 0; i < list.size(); ++i) {
            const Reader r(list[i], Reader::Index(root.At("extras"), i));
            r.Only({"model", "kind", "z"});
            ExtraSheet extra{r.Text("model"), r.Text("kind"), r.Number("z", -9.0f, 9.0f)};
            if (extra.kind != "pantograph") Reader::Fail(r.At("kind"), "must be pantograph");
            sheet.extras.push_back(extra);
        }
    }
    const Json& options = root.List("options");
    // BuildOptionPart picks a part by its position, so the order in the description decides which
    // k each one gets.
    if (options.size() != 3) Reader::Fail(root.At("options"), "needs 3 option parts");
    for (size_t i = 0; i < options.size(); ++i) {
        sheet.options.push_back(ReadOption(Reader(options[i], Reader::Index(root.At("options"), i)), sheet));
    }
}

// Color is called only for its exception and the result is dropped. This brings a missing colour
// to light while parsing rather than while a model is being built. Stripe colours are tested
// against every car because each car carries its own map.
void CheckColors(const TrainSheet& sheet) {
    static const char* const kNeeded[] = {"body", "roof", "window", "door", "under", "face",
                                          "bogie", "headLight", "tailLamp"};
    for (const CarSheet& car : sheet.cars) {
        for (const char* name : kNeeded) sheet.Color(car, name);
        for (const Stripe& stripe : sheet.stripes) sheet.Color(car, stripe.color);
    }
}

}  // namespace

// Searches the car's merged map and not the train's, so replacements win without a second lookup.
// The car must have had that map filled, as ReadCar does.
Rgb TrainSheet::Color(const CarSheet& car, const std::string& color) const {
    const auto it = car.colors.find(color);
    if (it == car.colors.end()) throw std::runtime_error(name + ": " + car.body + " has no colour \"" + color + "\"");
    return it->second;
}

TrainSheet ParseTrainSheet(const nlohmann::json& json) {
    const Reader root(json, "$");
    root.Only({"comment", "name", "size", "colors", "stripes", "bogie", "cars", "extras", "options"});
    TrainSheet sheet;
    sheet.name = root.Text("name");
    ReadSize(root, sheet);
    sheet.colors = ReadColors(root.Get("colors"), root.At("colors"));
    if (root.Has("stripes")) {
        const Json& list = root.List("stripes");
        for (size_t i = 0; i < list.size(); ++i) {
            const Reader r(list[i], Reader::Index(root.At("stripes"), i));
            r.Only({"y", "height", "color"});
            sheet.stripes.push_back({r.Number("y", 0.0f, 5.0f), r.Number("height", 0.02f, 2.0f), r.Text("color")});
        }
    }
    ReadParts(root, sheet);
    const Json& cars = root.List("cars");
    if (cars.empty()) Reader::Fail(root.At("cars"), "needs a car");
    for (size_t i = 0; i < cars.size(); ++i) {
        sheet.cars.push_back(ReadCar(Reader(cars[i], Reader::Index(root.At("cars"), i)), sheet));
    }
    // Runs last because it needs both the stripes and the finished cars.
    CheckColors(sheet);
    return sheet;
}

}  // namespace DataGen
