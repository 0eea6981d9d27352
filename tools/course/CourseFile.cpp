/*
 * Converts courses to and from their binary file and checks them for what the game cannot take.
 * Encode appends the fields to a Writer and Decode takes them from a Reader in the same order; the
 * file has no field tags or section sizes, so a change to one side needs the same change on the
 * other. Counts and a few sign tests decide what follows, and versions above 100 add a base rail
 * to each rail. Encode and Decode throw FormatError at the first fault, while Validate, which
 * neither of them calls, runs a Checker that collects its findings as a list.
 */
#include "CourseFile.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace course {

namespace {

// The array also holds a terminating zero that the file does not, so the size is given apart: 12
// letters, followed in the file by four version digits.
constexpr char kSignature[] = "VANT_MAP_VER";
constexpr std::size_t kSignatureSize = 12;

// ---- writing ----

class Writer {
public:
    void U8(std::uint8_t v) { m_Bytes.push_back(v); }
    void S8(std::int8_t v) { U8(std::uint8_t(v)); }
    // Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12. U32 follows the
    // same rule with four bytes.
    void U16(std::uint16_t v) {
        U8(std::uint8_t(v));
        U8(std::uint8_t(v >> 8));
    }
    void S16(std::int16_t v) { U16(std::uint16_t(v)); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(std::uint8_t(v >> (8 * i)));
    }
    // The bit pattern is stored, not a converted number, so a float comes back from Reader::F32
    // with the same bits.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Vec(const Vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Raw(std::string_view text) { m_Bytes.insert(m_Bytes.end(), text.begin(), text.end()); }
    // A length byte, then the bytes without a terminator; an empty string is the single byte 0.
    // Only the 255 limit of the length byte holds here, while the tighter limits of Decode are
    // reported by Validate.
    void Text(const std::string& text, const char* what) {
        Count8(text.size(), what);
        Raw(text);
    }
    // Throws rather than let the cast wrap: 256 would be written as 0, and the entries after it
    // would be read as the next field.
    void Count8(std::size_t n, const char* what) {
        if (n > kMaxCount8) throw FormatError(std::string(what) + ": more than 255");
        U8(std::uint8_t(n));
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

// Writes one rail; ReadRail is its mirror. Two parts are optional, and the index written just
// before each of them tells the reader whether it is there.
void WriteRail(Writer& w, const Rail& rail, int version) {
    if (version > 100) {
        w.S16(rail.baseRail);
        // A negative index stands alone as two bytes; any other is followed by six floats, 24
        // bytes more.
        if (rail.baseRail >= 0) {
            w.Vec(rail.offset);
            w.Vec(rail.offsetRotation);
        }
    }
    w.Vec(rail.position);
    w.Vec(rail.bend);
    w.S8(rail.model);
    w.S16(rail.prevRail);
    // Only a rail without a predecessor has a rotation in the file, so prevRail has to be written
    // first.
    if (rail.prevRail < 0) w.Vec(rail.rotation);
    w.S8(rail.pole);
    w.S8(rail.line);
    w.S8(rail.spareModel1);
    w.Vec(rail.spare1);
    w.S8(rail.spareModel2);
    w.Vec(rail.spare2);
    w.S8(rail.companion);
    w.F32(rail.scale);
    w.U32(rail.flags);
    // The game reads the count as a signed byte: 128 and above would mean no lanes.
    if (rail.links.size() > 127) throw FormatError("rail: more than 127 lanes");
    w.U8(std::uint8_t(rail.links.size()));
    for (const Link& link : rail.links) {
        w.S16(link.nextRail);
        w.S16(link.nextPoint);
        w.S16(link.prevRail);
        w.S16(link.prevPoint);
    }
    // ReadRail takes this count as a signed byte as well, hence the same limit as for the lanes.
    if (rail.objects.size() > 127) throw FormatError("rail: more than 127 objects");
    w.U8(std::uint8_t(rail.objects.size()));
    for (const RailObject& object : rail.objects) {
        w.U8(object.code);
        w.U16(object.bone);
        w.S8(object.anime);
        w.S8(object.pattern);
    }
}

// ---- reading ----

class Reader {
public:
    // The span does not own the bytes; they must stay alive as long as the reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    void Raw(void* dst, std::size_t n) {
        // m_Pos never passes the end, so the subtraction cannot wrap, whereas m_Pos + n might.
        // With 10 bytes and m_Pos at 8, asking for 4 finds 2 left and throws, naming byte 8.
        if (m_Bytes.size() - m_Pos < n) throw FormatError("the file ends early at byte " + std::to_string(m_Pos));
        std::memcpy(dst, m_Bytes.data() + m_Pos, n);
        m_Pos += n;
    }
    std::uint8_t U8() {
        std::uint8_t v;
        Raw(&v, 1);
        return v;
    }
    std::int8_t S8() { return std::int8_t(U8()); }
    std::uint16_t U16() {
        // The low byte is read in a statement of its own, because the order in which the operands
        // of | are evaluated is not fixed and both reads move the position.
        const std::uint8_t lo = U8();
        return std::uint16_t(lo | (U8() << 8));
    }
    std::int16_t S16() { return std::int16_t(U16()); }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        // The cast comes before the shift: as an int, a byte of 128 or more shifted by 24 would
        // not fit.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(U8()) << (8 * i);
        return v;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    Vec3 Vec() {
        // One statement per component keeps the reads in file order.
        Vec3 v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    std::string Text(std::size_t limit, const char* what) {
        // The length byte allows up to 255, so the field's own limit is tested before any of the
        // text is read. The result holds the raw bytes, with no conversion.
        const std::size_t n = U8();
        if (n > limit) throw FormatError(std::string(what) + " is longer than " + std::to_string(limit) + " bytes");
        std::string text(n, '\0');
        Raw(text.data(), n);
        return text;
    }

private:
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Pos = 0;
};

// Reads one rail in the order WriteRail stores it. Parts the file leaves out keep the defaults of
// a fresh Rail.
Rail ReadRail(Reader& r, int version) {
    Rail rail;
    if (version > 100) {
        rail.baseRail = r.S16();
        if (rail.baseRail >= 0) {
            rail.offset = r.Vec();
            rail.offsetRotation = r.Vec();
        }
    }
    rail.position = r.Vec();
    rail.bend = r.Vec();
    rail.model = r.S8();
    rail.prevRail = r.S16();
    if (rail.prevRail < 0) rail.rotation = r.Vec();
    rail.pole = r.S8();
    rail.line = r.S8();
    rail.spareModel1 = r.S8();
    rail.spare1 = r.Vec();
    rail.spareModel2 = r.S8();
    rail.spare2 = r.Vec();
    rail.companion = r.S8();
    rail.scale = r.F32();
    rail.flags = r.U32();
    // Read as signed, like the game does: a byte of 200 becomes -56, passes the limit and runs the
    // loop zero times, which leaves the rail without lanes.
    const int lanes = r.S8();
    if (lanes > int(kMaxLanes)) throw FormatError("a rail has more than 6 lanes");
    for (int j = 0; j < lanes; ++j) {
        Link link;
        link.nextRail = r.S16();
        link.nextPoint = r.S16();
        link.prevRail = r.S16();
        link.prevPoint = r.S16();
        rail.links.push_back(link);
    }
    // The count is signed here too, so a byte of 128 or more gives no objects.
    const int objects = r.S8();
    if (objects > int(kMaxObjects)) throw FormatError("a rail has more than 16 objects");
    for (int j = 0; j < objects; ++j) {
        RailObject object;
        object.code = r.U8();
        object.bone = r.U16();
        object.anime = r.S8();
        object.pattern = r.S8();
        rail.objects.push_back(object);
    }
    return rail;
}

// Names an entry in a message, as rails[3].
std::string Place(const char* what, std::size_t i) { return std::string(what) + "[" + std::to_string(i) + "]"; }

}  // namespace

// Map 7 gives Rail007.bin. Three digits are the least, not the most: map 1234 gives Rail1234.bin.
std::string FileName(int map) {
    char name[32];
    std::snprintf(name, sizeof name, "Rail%03d.bin", map);
    return name;
}

// Builds the whole file in memory. Beyond the counts that would not fit their fields it checks
// nothing, so a course should pass Validate first.
std::vector<std::uint8_t> Encode(const Course& c) {
    Writer w;
    w.Raw(std::string_view(kSignature, kSignatureSize));
    // Only two version texts exist: anything above 100 is written as 0101, the rest as 0100.
    // Decode turns them into 101 and 1, the two values Validate accepts.
    w.Raw(c.version > 100 ? "0101" : "0100");

    w.Count8(c.models.size(), "models");
    for (const Model& m : c.models) {
        w.Text(m.name, "model name");
        w.U8(m.joints);
        w.S8(m.hiddenMesh);
        w.Count8(m.decorations.size(), "decorations");
        // Above the limit the count stands alone with no pairs after it, and Decode makes the same
        // test. A count of 20, say, is followed directly by the next model.
        if (m.decorations.size() <= kMaxDecorations) {
            for (const Decoration& d : m.decorations) {
                w.S16(d.anime);
                w.S16(d.pattern);
            }
        }
    }
    w.Text(c.music, "music");
    w.Text(c.subName, "second music name");
    w.F32(c.introStart);
    w.F32(c.loopStart);
    w.Text(c.carSuffix, "car suffix");

    w.Count8(c.skyLayers.size(), "sky layers");
    for (const SkyLayer& layer : c.skyLayers) {
        w.U8(layer.anime);
        w.U8(layer.pattern);
        w.Count8(layer.values.size(), "sky values");
        for (float v : layer.values) w.F32(v);
    }
    w.Count8(c.starts.size(), "starts");
    for (const Start& s : c.starts) {
        w.S16(s.rail);
        w.S16(s.lanePoint);
        w.U8(s.flag);
        w.F32(s.speedKmh);
    }
    // The count is a signed 16-bit field, so the limit is tested before the cast, which would turn
    // 32768 into -32768.
    if (c.rails.size() > kMaxRails) throw FormatError("more than 32767 rails");
    w.S16(std::int16_t(c.rails.size()));
    // The version goes along because it decides whether each rail starts with a base rail index.
    for (const Rail& rail : c.rails) WriteRail(w, rail, c.version);

    w.Count8(c.stations.size(), "stations");
    for (const Station& s : c.stations) {
        w.Text(s.name, "station name");
        w.S8(s.type);
        w.S16(s.rail);
        w.Vec(s.position);
        w.Vec(s.rotation);
    }
    w.Count8(c.cameraPaths.size(), "camera paths");
    for (const CameraPath& path : c.cameraPaths) {
        w.Vec(path.anchor);
        w.Count8(path.points.size(), "camera points");
        for (const CameraPoint& p : path.points) {
            w.Vec(p.position);
            w.F32(p.duration);
            w.U8(p.easing);
        }
    }
    w.Count8(c.triggers.size(), "triggers");
    for (const Trigger& t : c.triggers) {
        w.S16(t.rail);
        w.Vec(t.position);
        w.Vec(t.rotation);
        w.S8(t.train);
        w.U8(t.mode);
        // No count precedes the params: reader and writer both go by the length Trigger gives
        // them, so changing that length changes the file format.
        for (float p : t.params) w.F32(p);
    }
    w.Count8(c.checkPoints.size(), "check points");
    for (const CheckPoint& k : c.checkPoints) {
        w.S16(k.comic);
        w.U8(k.type);
        w.S16(k.rail);
        w.Vec(k.position);
        w.Vec(k.rotation);
        w.Vec(k.size);
    }
    return w.Take();
}

// Reads a whole file into a Course, throwing when the data ends early or a checked limit is
// passed. It does not test whether indexes point at existing rails or models; that is Validate's
// part. Reading stops after the last check point.
Course Decode(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    Course c;
    // 12 bytes of signature and 4 of version.
    char header[16];
    r.Raw(header, sizeof header);
    if (std::memcmp(header, kSignature, kSignatureSize) != 0) throw FormatError("not a course file (signature)");
    // Any version text other than 0101 counts as version 1, whose rails have no base rail.
    c.version = std::memcmp(header + kSignatureSize, "0101", 4) == 0 ? 101 : 1;

    const std::size_t models = r.U8();
    for (std::size_t i = 0; i < models; ++i) {
        Model m;
        m.name = r.Text(kMaxModelName, "a model name");
        m.joints = r.U8();
        m.hiddenMesh = r.S8();
        const std::size_t decorations = r.U8();
        if (decorations > kMaxDecorations) {
            // No pairs follow; the count alone is kept, as the game keeps it.
            m.decorations.resize(decorations);
        } else {
            for (std::size_t j = 0; j < decorations; ++j) {
                Decoration d;
                d.anime = r.S16();
                d.pattern = r.S16();
                m.decorations.push_back(d);
            }
        }
        c.models.push_back(std::move(m));
    }
    c.music = r.Text(kMaxText, "the music name");
    c.subName = r.Text(kMaxText, "the second music name");
    c.introStart = r.F32();
    c.loopStart = r.F32();
    c.carSuffix = r.Text(kMaxText, "the car suffix");

    const std::size_t layers = r.U8();
    for (std::size_t i = 0; i < layers; ++i) {
        SkyLayer layer;
        layer.anime = r.U8();
        layer.pattern = r.U8();
        const std::size_t values = r.U8();
        if (values > kMaxSkyValues) throw FormatError("a sky layer has 16 or more values");
        for (std::size_t j = 0; j < values; ++j) layer.values.push_back(r.F32());
        c.skyLayers.push_back(std::move(layer));
    }
    const std::size_t starts = r.U8();
    for (std::size_t i = 0; i < starts; ++i) {
        Start s;
        s.rail = r.S16();
        s.lanePoint = r.S16();
        s.flag = r.U8();
        s.speedKmh = r.F32();
        c.starts.push_back(s);
    }
    // A signed field, as Encode writes it; a negative count is refused here instead of passing for
    // a course without rails.
    const int rails = r.S16();
    if (rails < 0) throw FormatError("a negative rail count");
    for (int i = 0; i < rails; ++i) c.rails.push_back(ReadRail(r, c.version));

    const std::size_t stations = r.U8();
    for (std::size_t i = 0; i < stations; ++i) {
        Station s;
        s.name = r.Text(kMaxText, "a station name");
        s.type = r.S8();
        s.rail = r.S16();
        s.position = r.Vec();
        s.rotation = r.Vec();
        c.stations.push_back(std::move(s));
    }
    const std::size_t paths = r.U8();
    for (std::size_t i = 0; i < paths; ++i) {
        CameraPath path;
        path.anchor = r.Vec();
        const std::size_t points = r.U8();
        for (std::size_t j = 0; j < points; ++j) {
            CameraPoint p;
            p.position = r.Vec();
            p.duration = r.F32();
            p.easing = r.U8();
            path.points.push_back(p);
        }
        c.cameraPaths.push_back(std::move(path));
    }
    const std::size_t triggers = r.U8();
    for (std::size_t i = 0; i < triggers; ++i) {
        Trigger t;
        t.rail = r.S16();
        t.position = r.Vec();
        t.rotation = r.Vec();
        t.train = r.S8();
        t.mode = r.U8();
        for (float& p : t.params) p = r.F32();
        c.triggers.push_back(t);
    }
    const std::size_t checks = r.U8();
    for (std::size_t i = 0; i < checks; ++i) {
        CheckPoint k;
        k.comic = r.S16();
        k.type = r.U8();
        k.rail = r.S16();
        k.position = r.Vec();
        k.rotation = r.Vec();
        k.size = r.Vec();
        c.checkPoints.push_back(k);
    }
    return c;
}

// ---- what the game refuses or trips over ----

namespace {

// Goes through a course and gathers every breach it finds as "place: message", so that one run
// shows them all. A check that depends on an earlier one tests the index again before using it.
class Checker {
public:
    explicit Checker(const Course& c) : m_C(c) {}

    // The calls set the order of the messages. The list is moved out at the end, so Run is meant
    // for one use per Checker.
    std::vector<std::string> Run() {
        CheckTexts();
        CheckModels();
        CheckSky();
        for (std::size_t i = 0; i < m_C.rails.size(); ++i) CheckRail(i);
        CheckStarts();
        CheckPlaced();
        return std::move(m_Errors);
    }

private:
    void Fail(const std::string& place, const std::string& message) { m_Errors.push_back(place + ": " + message); }

    // The sign is tested before the cast, which would turn -1 into a huge index. IsRail does the
    // same.
    bool IsModel(int m) const { return m >= 0 && std::size_t(m) < m_C.models.size(); }
    bool IsRail(int r) const { return r >= 0 && std::size_t(r) < m_C.rails.size(); }
    // The rail must exist; IsSegment asks IsRail first. A rail whose model is outside the table
    // counts as having 0 joints, so no lane point on it is accepted.
    int Joints(int rail) const {
        const int m = m_C.rails[std::size_t(rail)].model;
        return IsModel(m) ? m_C.models[std::size_t(m)].joints : 0;
    }
    int Lanes(int rail) const { return int(m_C.rails[std::size_t(rail)].links.size()); }
    // A lane point that names a segment of the rail: lane below its lane count, point below
    // its joint count.
    bool IsSegment(int rail, int lanePoint) const {
        // Negative points are refused up front because division truncates toward zero: -1 / 100 is
        // 0 and -1 % 100 is -1, so -1 would pass both tests below.
        if (!IsRail(rail) || lanePoint < 0) return false;
        // A lane point is lane times 100 plus point. 203 means lane 2, point 3, and needs at least
        // 3 lanes and 4 joints.
        return lanePoint / 100 < Lanes(rail) && lanePoint % 100 < Joints(rail);
    }

    void CheckTexts() {
        // The pairs hold pointers so that the strings are not copied into the list.
        for (const auto& [text, what] : {std::pair{&m_C.music, "music"}, std::pair{&m_C.subName, "second music name"},
                                         std::pair{&m_C.carSuffix, "car suffix"}}) {
            if (text->size() > kMaxText) Fail(what, "longer than 63 bytes");
        }
        if (m_C.version != 1 && m_C.version != 101) Fail("version", "must be 1 or 101");
        for (std::size_t i = 0; i < m_C.stations.size(); ++i) {
            if (m_C.stations[i].name.size() > kMaxText) Fail(Place("stations", i), "name longer than 63 bytes");
            // A negative rail is accepted as no rail at all; only an index past the table is a
            // breach. Triggers and check points follow the same rule.
            if (m_C.stations[i].rail >= 0 && !IsRail(m_C.stations[i].rail)) Fail(Place("stations", i), "no such rail");
        }
        for (std::size_t i = 0; i < m_C.triggers.size(); ++i) {
            if (m_C.triggers[i].rail >= 0 && !IsRail(m_C.triggers[i].rail)) Fail(Place("triggers", i), "no such rail");
        }
        for (std::size_t i = 0; i < m_C.checkPoints.size(); ++i) {
            const CheckPoint& k = m_C.checkPoints[i];
            if (k.rail >= 0 && !IsRail(k.rail)) Fail(Place("checkPoints", i), "no such rail");
            if (k.type > 3) Fail(Place("checkPoints", i), "type must be 0 to 3");
        }
    }

    void CheckModels() {
        if (m_C.models.size() > kMaxCount8) Fail("models", "more than 255");
        for (std::size_t i = 0; i < m_C.models.size(); ++i) {
            const Model& m = m_C.models[i];
            if (m.name.empty() || m.name.size() > kMaxModelName) Fail(Place("models", i), "name must be 1 to 31 bytes");
            // Decode accepts such a count but keeps no pairs for it, so a decoded course can be
            // reported here.
            if (m.decorations.size() > kMaxDecorations) Fail(Place("models", i), "more than 16 decorations");
        }
    }

    void CheckSky() {
        for (std::size_t i = 0; i < m_C.skyLayers.size(); ++i) {
            if (m_C.skyLayers[i].values.size() > kMaxSkyValues) Fail(Place("skyLayers", i), "more than 15 values");
        }
    }

    void CheckLink(const std::string& place, int rail, int lanePoint, const char* which) {
        // A negative rail means the lane has no neighbour on that side, and its point is not
        // looked at.
        if (rail < 0) return;
        if (!IsSegment(rail, lanePoint)) {
            Fail(place, std::string(which) + " link names no segment of a rail (" + std::to_string(rail) + ", " +
                            std::to_string(lanePoint) + ")");
        }
    }

    void CheckRail(std::size_t i) {
        const Rail& rail = m_C.rails[i];
        const std::string place = Place("rails", i);
        // The joint test reads the model table, so it runs only when the index is known to lie
        // inside. Every rail needs a main model; a negative index is a breach here, unlike for the
        // models below.
        if (!IsModel(rail.model)) {
            Fail(place, "main model outside the model table");
        } else if (m_C.models[std::size_t(rail.model)].joints == 0) {
            Fail(place, "main model has no joints");
        }
        // These models are optional: a negative index means none.
        for (const auto& [m, what] : {std::pair{rail.pole, "pole"}, std::pair{rail.line, "line"},
                                      std::pair{rail.companion, "companion"}, std::pair{rail.spareModel1, "spare"},
                                      std::pair{rail.spareModel2, "spare"}}) {
            if (m >= 0 && !IsModel(m)) Fail(place, std::string(what) + " model outside the model table");
        }
        if (rail.prevRail >= 0 && !IsRail(rail.prevRail)) Fail(place, "previous rail outside the course");
        if (m_C.version > 100 && rail.baseRail >= 0) {
            if (!IsRail(rail.baseRail)) {
                Fail(place, "base rail outside the course");
            } else if (std::size_t(rail.baseRail) >= i) {
                Fail(place, "base rail comes after its dependant");
            }
        }
        if (rail.links.size() > kMaxLanes) Fail(place, "more than 6 lanes");
        if (rail.objects.size() > kMaxObjects) Fail(place, "more than 16 objects");
        // The course build takes a one-lane rail's predecessor from its lane; keep both equal.
        if (rail.links.size() == 1 && rail.links[0].prevRail != rail.prevRail) {
            Fail(place, "a one-lane rail's previous rail differs from its lane's");
        }
        // Lanes beyond the limit were reported once above, so their links add no further messages.
        for (std::size_t j = 0; j < rail.links.size() && j < kMaxLanes; ++j) {
            const std::string lane = place + ".links[" + std::to_string(j) + "]";
            CheckLink(lane, rail.links[j].nextRail, rail.links[j].nextPoint, "next");
            CheckLink(lane, rail.links[j].prevRail, rail.links[j].prevPoint, "previous");
        }
        for (std::size_t j = 0; j < rail.objects.size(); ++j) CheckObject(place + ".objects[" + std::to_string(j) + "]", rail, j);
    }

    void CheckObject(const std::string& place, const Rail& rail, std::size_t j) {
        const RailObject& o = rail.objects[j];
        // The last two decimal digits are the kind: code 106 is kind 6. The byte is taken as
        // signed, so 156 becomes -100 and yields kind 0, which is why codes from 128 up are
        // refused separately below.
        const int kind = std::int8_t(o.code) % 100;
        if (kind != 0 && kind != 1 && kind != 2 && kind != 6) Fail(place, "kind must be 0, 1, 2 or 6");
        if (o.code >= 128) Fail(place, "code must be below 128");
        // Pole index 0 is refused too, although CheckRail accepts it for a rail without signals.
        if (kind == 2 && rail.pole <= 0) Fail(place, "a signal needs a pole model above index 0");
        // A negative pattern marks an object drawn from the model table, and anime then holds the
        // model index.
        if (o.pattern < 0 && !IsModel(o.anime)) Fail(place, "model object outside the model table");
        // Skipped when the main model is missing, which CheckRail has already reported and which
        // leaves no joint count to compare with.
        if ((kind == 0 || kind == 6) && IsModel(rail.model)) {
            const int joints = m_C.models[std::size_t(rail.model)].joints;
            // Kind 0 uses the bone as a plain number, kind 6 packs it as lane times 100 plus bone:
            // 204 is bone 4 of lane 2 and needs at least 3 lanes. The joint count itself is
            // allowed, unlike in IsSegment, so a model with 10 joints takes bones 0 to 10.
            const bool ok = kind == 0 ? o.bone <= joints : (o.bone % 100 <= joints && int(o.bone / 100) < int(rail.links.size()));
            if (!ok) Fail(place, "bone outside the rail model");
        }
    }

    void CheckStarts() {
        for (std::size_t i = 0; i < m_C.starts.size(); ++i) {
            // A start must stand on a rail: a negative index fails here, where CheckLink would let
            // it pass.
            if (!IsSegment(m_C.starts[i].rail, m_C.starts[i].lanePoint)) Fail(Place("starts", i), "names no segment of a rail");
        }
    }

    // Following predecessors from any rail must end at a rail placed freely.
    void CheckPlaced() {
        if (m_C.rails.size() > kMaxRails) Fail("rails", "more than 32767");
        for (std::size_t i = 0; i < m_C.rails.size(); ++i) {
            int rail = int(i);
            std::size_t steps = 0;
            // A chain without repeats takes fewer steps than there are rails, so more steps than
            // rails prove a circle. With 3 rails, of which 0 and 1 name each other, the walk stops
            // at step 4. An index outside the course ends the walk as well; CheckRail reports that
            // one.
            while (IsRail(rail) && m_C.rails[std::size_t(rail)].prevRail >= 0 && steps <= m_C.rails.size()) {
                rail = m_C.rails[std::size_t(rail)].prevRail;
                ++steps;
            }
            if (steps > m_C.rails.size()) {
                Fail(Place("rails", i), "its predecessors run in a circle");
                // One message is enough, since each further rail on the circle or leading into it
                // would only repeat it.
                return;
            }
        }
    }

    // A reference, so the course must outlive the checker; Validate uses both within one
    // expression.
    const Course& m_C;
    std::vector<std::string> m_Errors;
};

}  // namespace

// An empty list means no breach was found. Faults in the course are returned, not thrown, so that
// the caller can print them all.
std::vector<std::string> Validate(const Course& course) { return Checker(course).Run(); }

}  // namespace course
