// Car bodies and their collision shapes. A body's origin lies on the rails' top midway between
// its bogies; the car code poses it through these bones:
//   ROOT ─ BODY_DIR ─ BODY_BANK ─ HAKO_BANK (the body) ─ HAKO_ROT_RD, HAKO_ROT_LD, HUTA (roof
//          │                                   hatch), GN (front coupler), F_JOINT, B_JOINT,
//          │                                   FOR00..FOR02 (option mounts)
//          │          └ head car: TOP ─ C02_POS, C00_POS ─ FRONT_CAM_DIR, C01_POS,
//          │            CENTER_CAM ─ CENTER_CAM_DIR, POINT_LIGHT, L00_POS..; last car: C_LAST,
//          │            LAST, TAIL00..
//          ├ TRACK0 ─ TRACK0_POS at (0, 0, +s/2), TRACK1 ─ TRACK1_POS at (0, 0, -s/2)
//          └ (one bogie: TRACK0_POS alone, at the origin)
// The bones the pose moves by setting their translation (HUTA, GN, HAKO_ROT_*, C02_POS) rest at
// their parent's origin or at the place the pose gives them, and every parent of a bone whose
// local place the placement reads (TRACK*, F_JOINT, B_JOINT) rests at the origin.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "TrainModelKit.h"

namespace DataGen::TrainKit {

namespace {

std::string Numbered(const char* pattern, int n) {
    char name[16];
    std::snprintf(name, sizeof(name), pattern, n);
    return name;
}

// The car's measures, shared by its pieces.
struct Frame {
    const TrainSheet& train;
    const CarSheet& car;
    f32 hw, hl, floor, roof;
};

// Geometry of the car body by colour name.
class Shapes {
public:
    void Add(const std::string& color, const Geometry& g) {
        for (auto& [name, geometry] : m_Parts) {
            if (name == color) {
                geometry.Append(g);
                return;
            }
        }
        m_Parts.push_back({color, g});
    }
    // A shape open only on its back, which lies against or inside the body: its colour is still
    // seen from the front only, with its other shapes all closed.
    void AddPanel(const std::string& color, const Geometry& g) {
        Add(color, g);
        m_OpenBacks.insert(color);
    }
    void AddAll(const Shapes& other, const Matrix& place) {
        for (const auto& [name, geometry] : other.m_Parts) Add(name, Placed(geometry, place));
        m_OpenBacks.insert(other.m_OpenBacks.begin(), other.m_OpenBacks.end());
    }
    void MeshesOn(Model& model, const Frame& f, s32 bone) const {
        for (const auto& [name, geometry] : m_Parts) {
            std::string mesh = name;
            std::transform(mesh.begin(), mesh.end(), mesh.begin(), [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
            const std::optional<bool> doubleSided = m_OpenBacks.count(name) ? std::optional<bool>(false) : std::nullopt;
            model.Mesh(mesh, geometry, f.train.Color(f.car, name), bone, doubleSided);
        }
    }

private:
    std::vector<std::pair<std::string, Geometry>> m_Parts;
    std::set<std::string> m_OpenBacks;
};

// A thin panel on both sides of the body between z0 and z1, from y0 to y1, raised `out`.
void Sides(Shapes& s, const Frame& f, const std::string& color, f32 z0, f32 z1, f32 y0, f32 y1, f32 out) {
    s.Add(color, Box({-f.hw - out, y0, z0}, {-f.hw + 0.01f, y1, z1}));
    s.Add(color, Box({f.hw - 0.01f, y0, z0}, {f.hw + out, y1, z1}));
}

// A pane standing no more than this proud of what it lies on is drawn as its outer face alone:
// its edges, seen edge-on, would be a strip a pixel or two wide in a colour close to the body's.
constexpr f32 kThinPane = 0.03f;

// The faces of a pane standing `proud` out: its outer face, and its edges only when it is thick
// enough for them to show. Its back lies inside the body or against it and is left out.
u32 PaneFaces(u32 outer, u32 back, f32 proud) {
    return proud > kThinPane ? kAllFaces & ~back : outer;
}

// A window or door on both sides of the body between z0 and z1, from y0 to y1, raised `out`.
void Panels(Shapes& s, const Frame& f, const std::string& color, f32 z0, f32 z1, f32 y0, f32 y1, f32 out) {
    s.AddPanel(color, BoxFaces({-f.hw - out, y0, z0}, {-f.hw + 0.01f, y1, z1}, PaneFaces(kLeft, kRight, out)));
    s.AddPanel(color, BoxFaces({f.hw - 0.01f, y0, z0}, {f.hw + out, y1, z1}, PaneFaces(kRight, kLeft, out)));
}

// A pane on the front end from lo to hi, its back (the -z face) against what it lies on.
void OnEnd(Shapes& s, const std::string& color, const Vector3D& lo, const Vector3D& hi) {
    s.AddPanel(color, BoxFaces(lo, hi, PaneFaces(kFarZ, kNearZ, hi.z - lo.z)));
}

// ---- the shell ----

bool Raked(const std::string& end) { return end == "slant"; }

void Shell(Shapes& s, const Frame& f) {
    const f32 front = Raked(f.car.front) ? f.hl - 1.0f : f.hl;
    const f32 rear = Raked(f.car.rear) ? -f.hl + 1.0f : -f.hl;
    const f32 waist = f.floor + 0.9f;
    // A raked end keeps its lower nose at full length below the windscreen.
    s.Add("body", Box({-f.hw, f.floor, -f.hl}, {f.hw, waist, f.hl}));
    s.Add("body", Box({-f.hw, waist, rear}, {f.hw, f.roof - 0.3f, front}));
    s.Add("roof", Box({-f.hw + 0.06f, f.roof - 0.3f, rear + 0.05f}, {f.hw - 0.06f, f.roof - 0.1f, front - 0.05f}));
    s.Add("roof", Box({-f.hw + 0.45f, f.roof - 0.1f, rear + 0.3f}, {f.hw - 0.45f, f.roof, front - 0.3f}));
    for (const Stripe& stripe : f.train.stripes) {
        Sides(s, f, stripe.color, -f.hl, f.hl, stripe.y, stripe.y + stripe.height, 0.015f);
    }
}

void Underframe(Shapes& s, const Frame& f) {
    s.Add("under", Box({-f.hw + 0.1f, f.floor - 0.25f, -f.hl + 0.05f}, {f.hw - 0.1f, f.floor, f.hl - 0.05f}));
    const f32 clear = f.train.bogie.axleSpacing / 2 + f.train.bogie.wheelRadius + 0.5f;
    if (f.train.bogies == 2) {
        const f32 z = f.train.bogieSpacing / 2 - clear;
        if (z > 0.5f) s.Add("under", Box({-f.hw + 0.35f, f.floor - 0.75f, -z}, {f.hw - 0.35f, f.floor - 0.25f, z}));
    } else if (f.hl - 0.4f > clear) {
        for (f32 side : {1.0f, -1.0f}) {
            const f32 a = side * clear, b = side * (f.hl - 0.4f);
            s.Add("under", Box({-f.hw + 0.35f, f.floor - 0.7f, std::min(a, b)}, {f.hw - 0.35f, f.floor - 0.25f, std::max(a, b)}));
        }
    }
}

// ---- the sides ----

void Windows(Shapes& s, const Frame& f, f32 z0, f32 z1, f32 pane) {
    const f32 y0 = f.floor + 1.0f, y1 = f.floor + 2.0f;
    const int count = std::max(1, int((z1 - z0) / pane));
    const f32 step = (z1 - z0) / f32(count);
    for (int i = 0; i < count; ++i) {
        Panels(s, f, "window", z0 + step * f32(i) + 0.12f, z0 + step * f32(i + 1) - 0.12f, y0, y1, 0.025f);
    }
}

void Door(Shapes& s, const Frame& f, f32 z, f32 width) {
    Panels(s, f, "door", z - width / 2, z + width / 2, f.floor + 0.05f, f.roof - 0.55f, 0.02f);
    Panels(s, f, "window", z - width / 2 + 0.15f, z + width / 2 - 0.15f, f.floor + 1.15f, f.roof - 0.8f, 0.03f);
}

void EmuSides(Shapes& s, const Frame& f) {
    const int doors = std::max(1, f.car.doors);
    const f32 cab = 2.2f;
    const f32 z0 = -f.hl + (f.car.rear == "end" ? 0.6f : cab), z1 = f.hl - (f.car.front == "end" ? 0.6f : cab);
    const f32 step = (z1 - z0) / f32(doors);
    f32 last = z0;
    for (int i = 0; i < doors; ++i) {
        const f32 z = z0 + step * (f32(i) + 0.5f);
        Door(s, f, z, 1.3f);
        if (z - 0.65f - last > 1.0f) Windows(s, f, last, z - 0.65f, 2.2f);
        last = z + 0.65f;
    }
    if (z1 - last > 1.0f) Windows(s, f, last, z1, 2.2f);
}

void CoachSides(Shapes& s, const Frame& f) {
    for (f32 side : {1.0f, -1.0f}) Door(s, f, side * (f.hl - 1.0f), 0.8f);
    Windows(s, f, -f.hl + 1.6f, f.hl - 1.6f, 1.45f);
}

void LocoSides(Shapes& s, const Frame& f) {
    for (f32 side : {1.0f, -1.0f}) {
        const f32 z = side * (f.hl - 1.4f);
        Panels(s, f, "window", z - 0.4f, z + 0.4f, f.floor + 1.1f, f.floor + 1.9f, 0.025f);
    }
    const f32 span = f.hl - 2.4f;
    const int louvres = std::max(1, int(span * 2 / 2.4f));
    const f32 step = span * 2 / f32(louvres);
    for (int i = 0; i < louvres; ++i) {
        const f32 z = -span + step * f32(i);
        Panels(s, f, "door", z + 0.2f, z + step - 0.2f, f.floor + 0.9f, f.floor + 1.9f, 0.02f);
    }
}

// ---- the ends (built for the front at z = hl; the rear is the same turned about) ----

void CabEnd(Shapes& s, const Frame& f, bool raked) {
    const f32 hl = f.hl;
    if (raked) {
        s.Add("face", Box({-f.hw + 0.05f, f.floor - 0.2f, hl}, {f.hw - 0.05f, f.floor + 0.9f, hl + 0.02f}));
        s.Add("window", Slab({0, f.floor + 0.9f, hl}, {0, f.roof - 0.3f, hl - 1.0f}, f.hw - 0.08f, 0.03f));
    } else {
        s.Add("face", Box({-f.hw + 0.05f, f.floor - 0.2f, hl}, {f.hw - 0.05f, f.roof - 0.3f, hl + 0.02f}));
        for (f32 side : {1.0f, -1.0f}) {
            const f32 a = side * 0.06f, b = side * (f.hw - 0.3f);
            OnEnd(s, "window", {std::min(a, b), f.floor + 1.05f, hl + 0.02f}, {std::max(a, b), f.floor + 2.15f, hl + 0.06f});
        }
    }
    s.Add("under", Box({-f.hw + 0.2f, f.floor - 0.5f, hl - 0.3f}, {f.hw - 0.2f, f.floor - 0.2f, hl}));
}

void GangwayEnd(Shapes& s, const Frame& f) {
    const f32 hl = f.hl;
    OnEnd(s, "door", {-0.45f, f.floor + 0.05f, hl}, {0.45f, f.roof - 0.6f, hl + 0.05f});
    OnEnd(s, "window", {-0.3f, f.floor + 1.15f, hl + 0.05f}, {0.3f, f.floor + 1.9f, hl + 0.07f});
    s.Add("under", Box({-0.6f, f.floor + 0.1f, hl}, {0.6f, f.roof - 0.5f, hl + f.train.couplerGap / 2 - 0.05f}));
}

void End(Shapes& s, const Frame& f, const std::string& kind) {
    if (kind == "cab" || kind == "slant") {
        CabEnd(s, f, kind == "slant");
    } else if (kind == "end") {
        GangwayEnd(s, f);
    }
}

void Lights(Shapes& s, const Frame& f) {
    for (const auto& p : f.car.headLights) {
        s.Add("face", Box({p.x - 0.3f, p.y - 0.18f, f.hl}, {p.x + 0.3f, p.y + 0.18f, f.hl + 0.05f}));
        s.Add("headLight", Box({p.x - 0.22f, p.y - 0.12f, f.hl + 0.05f}, {p.x + 0.22f, p.y + 0.12f, f.hl + 0.1f}));
    }
    for (const auto& p : f.car.tailLamps) {
        s.Add("face", Box({p.x - 0.24f, p.y - 0.15f, -f.hl - 0.05f}, {p.x + 0.24f, p.y + 0.15f, -f.hl}));
        s.Add("tailLamp", Box({p.x - 0.16f, p.y - 0.1f, -f.hl - 0.1f}, {p.x + 0.16f, p.y + 0.1f, -f.hl - 0.05f}));
    }
}

// ---- a steam engine: smokebox and boiler ahead, the cab in the middle, the tender behind ----

void SteamEngine(Shapes& s, const Frame& f) {
    const f32 hl = f.hl;
    const f32 cabFront = -0.8f, cabRear = -3.6f, tenderFront = -4.0f;
    s.Add("under", Box({-f.hw + 0.1f, f.floor - kUnderframeDepth, -hl}, {f.hw - 0.1f, f.floor, hl}));
    s.Add("face", AlongZ(0.9f, 1.2f, {0, 2.2f, hl - 1.2f}, 16));
    s.Add("body", AlongZ(0.82f, hl - 1.2f - cabFront, {0, 2.2f, cabFront}, 16));
    s.Add("face", AlongZ(0.6f, 0.05f, {0, 2.2f, hl}, 16));
    s.Add("body", Upright(0.28f, 0.75f, {0, 2.9f, hl - 0.7f}));
    s.Add("body", Upright(0.34f, 0.45f, {0, 2.9f, 1.2f}));
    s.Add("body", Upright(0.3f, 0.4f, {0, 2.9f, -0.2f}));
    s.Add("body", Box({-f.hw, f.floor, cabRear}, {f.hw, f.roof - 0.3f, cabFront}));
    s.Add("roof", Box({-f.hw - 0.08f, f.roof - 0.3f, cabRear - 0.2f}, {f.hw + 0.08f, f.roof - 0.15f, cabFront + 0.2f}));
    Panels(s, f, "window", -2.6f, -1.4f, f.floor + 1.3f, f.floor + 2.0f, 0.025f);
    s.Add("body", Box({-f.hw, f.floor, -hl}, {f.hw, f.roof - 0.9f, tenderFront}));
    s.Add("under", Box({-f.hw + 0.25f, f.roof - 0.9f, -hl + 0.6f}, {f.hw - 0.25f, f.roof - 0.6f, tenderFront - 0.6f}));
    for (f32 end : {1.0f, -1.0f}) {
        const f32 z = end * hl;
        s.Add("band", Box({-f.hw, f.floor - 0.45f, std::min(z, z - end * 0.12f)}, {f.hw, f.floor - 0.05f, std::max(z, z - end * 0.12f)}));
    }
    // The driving wheels between the bogies, and their rods.
    for (f32 z : {-1.9f, -0.2f, 1.5f}) {
        for (f32 side : {1.0f, -1.0f}) s.Add("band", AlongX(0.72f, 0.12f, {side * 0.66f, 0.74f, z}, 16));
    }
    for (f32 side : {1.0f, -1.0f}) {
        s.Add("under", Box({side * 0.76f - 0.04f, 0.6f, -2.1f}, {side * 0.76f + 0.04f, 0.72f, 1.7f}));
    }
}

// ---- bones ----

struct BodyBones {
    s32 dir = -1, bank = -1, hako = -1, lid = -1, gun = -1;
};

BodyBones AddBodyBones(Model& m, const Frame& f) {
    BodyBones b;
    b.dir = m.Bone("BODY_DIR", m.Root());
    b.bank = m.Bone("BODY_BANK", b.dir);
    b.hako = m.Bone("HAKO_BANK", b.bank);
    m.Bone("HAKO_ROT_RD", b.hako);
    m.Bone("HAKO_ROT_LD", b.hako);
    b.lid = m.Bone("HUTA", b.hako);
    b.gun = m.Bone("GN", b.hako);
    const f32 joint = f.hl + f.train.couplerGap / 2;
    m.Bone("F_JOINT", b.hako, {0, f.train.couplerHeight, joint});
    m.Bone("B_JOINT", b.hako, {0, f.train.couplerHeight, -joint});
    const f32 mount = std::min(f.hl - 3.5f, f.hl * 0.6f);
    m.Bone("FOR00", b.hako, {0, f.roof, mount});
    // The front mount sits low on the end that leads: the rear end on a last car.
    if (f.car.last && !f.car.head) {
        m.Bone("FOR01", b.hako, {0, f.floor - 0.45f, -f.hl}, kHalfTurn);
    } else {
        m.Bone("FOR01", b.hako, {0, f.floor - 0.45f, f.hl});
    }
    m.Bone("FOR02", b.hako, {0, f.roof, -mount});
    return b;
}

void AddTrackBones(Model& m, const Frame& f) {
    if (f.train.bogies == 2) {
        const f32 half = f.train.bogieSpacing / 2;
        m.Bone("TRACK0_POS", m.Bone("TRACK0", m.Root(), {0, 0, half}));
        m.Bone("TRACK1_POS", m.Bone("TRACK1", m.Root(), {0, 0, -half}));
    } else {
        m.Bone("TRACK0_POS", m.Root());
    }
}

void AddHeadBones(Model& m, const Frame& f, s32 dir) {
    const bool steam = f.car.style == "steam";
    const s32 top = m.Bone("TOP", dir, {0, 1.6f, f.hl});
    m.Bone("C02_POS", top, {0, 0, 25.0f});
    const Vector3D cab = steam ? Vector3D(0.7f, 3.1f, -1.3f)
                               : Vector3D(0, f.floor + 1.75f, f.hl - (Raked(f.car.front) ? 1.6f : 0.9f));
    m.Bone("FRONT_CAM_DIR", m.Bone("C00_POS", dir, cab), {0, -0.5f, 20.0f});
    m.Bone("C01_POS", dir, {0, f.roof + 4.0f, -f.hl - 6.0f});
    m.Bone("CENTER_CAM_DIR", m.Bone("CENTER_CAM", dir, {0, f.roof + 3.0f, 0}), {0, -1.0f, 24.0f});
    m.Bone("POINT_LIGHT", dir, {0, 2.0f, f.hl + 8.0f});
    for (size_t i = 0; i < f.car.headLights.size(); ++i) {
        const auto& p = f.car.headLights[i];
        m.Bone(Numbered("L%02d_POS", int(i)), dir, {p.x, p.y, f.hl + 0.1f});
    }
}

void AddLastBones(Model& m, const Frame& f, s32 dir) {
    m.Bone("C_LAST", dir, {0, f.roof + 2.0f, -f.hl - 14.0f});
    m.Bone("LAST", dir, {0, 1.6f, -f.hl});
    for (size_t i = 0; i < f.car.tailLamps.size(); ++i) {
        const auto& p = f.car.tailLamps[i];
        m.Bone(Numbered("TAIL%02d", int(i)), dir, {p.x, p.y, -f.hl - 0.1f});
    }
}

Frame FrameOf(const TrainSheet& train, const CarSheet& car) {
    return {train, car, train.width / 2, car.length / 2, train.floorHeight, train.roofHeight};
}

}  // namespace

std::vector<u8> BuildCarBody(const TrainSheet& train, const CarSheet& car) {
    const Frame f = FrameOf(train, car);
    Model m;
    const BodyBones bones = AddBodyBones(m, f);
    AddTrackBones(m, f);
    if (car.head) AddHeadBones(m, f, bones.dir);
    if (car.last) AddLastBones(m, f, bones.dir);

    Shapes body;
    if (car.style == "steam") {
        SteamEngine(body, f);
    } else {
        Shell(body, f);
        Underframe(body, f);
        if (car.style == "emu") EmuSides(body, f);
        if (car.style == "coach") CoachSides(body, f);
        if (car.style == "loco") LocoSides(body, f);
        Shapes front, rear;
        End(front, f, car.front);
        End(rear, f, car.rear);
        body.AddAll(front, Matrix());
        body.AddAll(rear, Matrix::GetRotationY(kHalfTurn));
    }
    Lights(body, f);
    // The rear coupler stays with the body; the front one slides back on GN.
    const f32 ch = train.couplerHeight;
    const f32 reach = train.couplerGap / 2 - 0.05f;
    body.Add("under", Box({-0.15f, ch - 0.12f, -f.hl - reach}, {0.15f, ch + 0.12f, -f.hl + 0.1f}));
    body.MeshesOn(m, f, bones.hako);
    Shapes lid, gun;
    lid.Add("roof", Box({-0.5f, f.roof, -0.6f}, {0.5f, f.roof + 0.12f, 0.6f}));
    gun.Add("under", Box({-0.15f, ch - 0.12f, f.hl - 0.1f}, {0.15f, ch + 0.12f, f.hl + reach}));
    lid.MeshesOn(m, f, bones.lid);
    gun.MeshesOn(m, f, bones.gun);
    return m.Bytes(train.name + " " + car.body);
}

// The collision shape: part 1 the front end, 2 the rear end, 3..5 the left side and 6..8 the
// right side, each side from the rear to the front; all on bone 0. The end plates stay between
// the side walls, so a car drawing alongside touches side parts only and never an end.
std::vector<u8> BuildCarCollision(const TrainSheet& train, const CarSheet& car) {
    const Frame f = FrameOf(train, car);
    Model m;
    const f32 y0 = f.floor - 0.3f, y1 = f.roof;
    const f32 end = 0.5f, wall = 0.3f;
    const f32 inner = f.hw - wall - 0.05f;
    m.Collision(1, Box({-inner, y0, f.hl - end}, {inner, y1, f.hl}));
    m.Collision(2, Box({-inner, y0, -f.hl}, {inner, y1, -f.hl + end}));
    const f32 span = (car.length - 2 * end) / 3;
    for (int i = 0; i < 3; ++i) {
        const f32 z0 = -f.hl + end + span * f32(i), z1 = z0 + span;
        m.Collision(3 + i, Box({-f.hw, y0, z0}, {-f.hw + wall, y1, z1}));
        m.Collision(6 + i, Box({f.hw - wall, y0, z0}, {f.hw, y1, z1}));
    }
    return m.Bytes(train.name + " " + car.collision);
}

}  // namespace DataGen::TrainKit
