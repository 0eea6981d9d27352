// Bogies, pantographs and option parts.
//
// A bogie stands with its centre on the rails' top at its origin, its axles at z = ±a/2:
//   ROOT ─ N_CENTER ─ TRACK_DIR ─ OUT_BONE (frame and axles) ─ LW (left wheels), RW (right wheels)
//        ├ OUT at the front axle (the look-ahead point of the derail probe)
//        └ FIRE_L00, FIRE_L01 on the left rail, FIRE_R00, FIRE_R01 on the right rail, over the
//          front and rear axle (the car code measures the axle spacing between the R pair)
// A pantograph is drawn in the car body's space on the roof; its collector head straddles the
// contact wire, whose height above the rails' top is kWireHeight, and bone PANTA sits on it.
// An option part is drawn in the space of its mount (FOR00, FOR02 on the roof, FOR01 low on the
// leading end, facing out along +z).
#include <algorithm>
#include <stdexcept>

#include "TrainModelKit.h"
#include "TrainModels.h"

namespace DataGen::TrainKit {

namespace {

constexpr f32 kHalfGauge = 0.55f;  // from the track's centre to each rail
const Rgb kSteel{0.55f, 0.56f, 0.60f};
const Rgb kInsulator{0.85f, 0.82f, 0.72f};

}  // namespace

std::vector<u8> BuildBogie(const TrainSheet& train) {
    const CarSheet& car = train.cars.front();
    const f32 a = train.bogie.axleSpacing / 2, r = train.bogie.wheelRadius, g = kHalfGauge;
    Model m;
    const s32 centre = m.Bone("N_CENTER", m.Root());
    const s32 turn = m.Bone("TRACK_DIR", centre);
    const s32 frame = m.Bone("OUT_BONE", turn);
    const s32 left = m.Bone("LW", frame);
    const s32 right = m.Bone("RW", frame);
    m.Bone("OUT", m.Root(), {0, 0, a});
    m.Bone("FIRE_L00", m.Root(), {-g, 0, a});
    m.Bone("FIRE_L01", m.Root(), {-g, 0, -a});
    m.Bone("FIRE_R00", m.Root(), {g, 0, a});
    m.Bone("FIRE_R01", m.Root(), {g, 0, -a});

    // The springs stand on the side frames and the axles end inside them: neither has the cap
    // that would lie there, and the frame is still only ever seen from outside. A spring that
    // reaches the car's underframe runs on up to the floor, open at the top: its top stays
    // hidden in the underframe while the body leans over the bogie.
    const f32 springFoot = r + 0.28f, floor = train.floorHeight;
    const bool springUnderFloor = springFoot + 0.3f >= floor - kUnderframeDepth;
    const f32 spring = springUnderFloor ? std::max(0.3f, floor - springFoot) : 0.3f;
    Geometry body;
    for (f32 side : {1.0f, -1.0f}) {
        const f32 x0 = side * (g + 0.12f), x1 = side * (g + 0.3f);
        body.Append(Box({std::min(x0, x1), r - 0.18f, -a - r - 0.15f}, {std::max(x0, x1), springFoot, a + r + 0.15f}));
        for (f32 z : {a, -a}) {
            body.Append(Upright(0.1f, spring, {side * (g + 0.21f), springFoot, z * 0.55f}, 8,
                                springUnderFloor ? Caps::None : Caps::Far));
        }
    }
    body.Append(Box({-g - 0.3f, r + 0.05f, -0.35f}, {g + 0.3f, r + 0.35f, 0.35f}));
    for (f32 z : {a, -a}) body.Append(AlongX(0.08f, 2 * g + 0.3f, {0, r, z}, 8, Caps::None));
    m.Mesh("FRAME", body, train.Color(car, "bogie"), frame, false);
    // Twelve sides keep a wheel round at the size it is seen.
    Geometry wheelsLeft, wheelsRight;
    for (f32 z : {a, -a}) {
        wheelsLeft.Append(AlongX(r, 0.12f, {-g, r, z}, 12));
        wheelsRight.Append(AlongX(r, 0.12f, {g, r, z}, 12));
    }
    m.Mesh("WHEELS_L", wheelsLeft, train.Color(car, "under"), left);
    m.Mesh("WHEELS_R", wheelsRight, train.Color(car, "under"), right);
    return m.Bytes(train.name + " " + train.bogie.model);
}

std::vector<u8> BuildPantograph(const TrainSheet& train, const ExtraSheet& extra) {
    const f32 z = extra.z, roof = train.roofHeight;
    const f32 base = roof + 0.3f, head = kWireHeight;
    Model m;
    m.Bone("PANTA", m.Root(), {0, head, z});
    Geometry insulators, frame, arms, collector;
    for (f32 x : {-0.6f, 0.6f}) {
        for (f32 dz : {-0.5f, 0.5f}) insulators.Append(Upright(0.08f, 0.18f, {x, roof, z + dz}, 8));
    }
    frame.Append(Box({-0.75f, roof + 0.18f, z - 0.65f}, {0.75f, base, z + 0.65f}));
    // A diamond of bars from the frame up to the collector, one each side.
    const f32 knee = (base + head) / 2;
    for (f32 x : {-0.45f, 0.45f}) {
        for (f32 dz : {-0.7f, 0.7f}) {
            arms.Append(Rod({x, base, z}, {x, knee, z + dz}, 0.03f));
            arms.Append(Rod({x, knee, z + dz}, {x, head - 0.08f, z}, 0.03f));
        }
    }
    collector.Append(Box({-0.95f, head - 0.08f, z - 0.1f}, {0.95f, head + 0.08f, z + 0.1f}));
    for (f32 side : {1.0f, -1.0f}) collector.Append(Rod({side * 0.95f, head, z}, {side * 1.2f, head - 0.25f, z}, 0.04f));
    m.Mesh("INSULATORS", insulators, kInsulator);
    m.Mesh("FRAME", frame, train.Color(train.cars.front(), "under"));
    m.Mesh("ARMS", arms, kSteel);
    m.Mesh("COLLECTOR", collector, kSteel);
    return m.Bytes(train.name + " " + extra.model);
}

namespace {

// A box standing at y = 0 on its mount, without its bottom when that lies on the roof.
Geometry StandingBox(const Vector3D& lo, const Vector3D& hi, bool onRoof) {
    return BoxFaces(lo, hi, onRoof ? kAllFaces & ~kBottom : kAllFaces);
}

Geometry OptionShape(const OptionSheet& o, bool onRoof) {
    const f32 w = o.size.x, h = o.size.y, d = o.size.z;
    Geometry g;
    if (o.kind == "aircon") {
        g.Append(StandingBox({-w / 2, 0, -d / 2}, {w / 2, h, d / 2}, onRoof));
        for (f32 z : {-d / 4, d / 4}) g.Append(Upright(std::min(w, d) * 0.25f, 0.04f, {0, h, z}, 12, Caps::Far));
    } else if (o.kind == "antenna") {
        g.Append(StandingBox({-0.12f, 0, -0.12f}, {0.12f, 0.08f, 0.12f}, onRoof));
        g.Append(Upright(0.025f, h, {0, 0.08f, 0}, 6, Caps::Far));
        g.Append(Box({-w / 2, h * 0.8f, -0.02f}, {w / 2, h * 0.8f + 0.04f, 0.02f}));
    } else if (o.kind == "skirt") {
        for (f32 side : {1.0f, -1.0f}) g.Append(Fin({side * w / 2, 0, -0.1f}, {0, 0, d}, h / 2, 0.03f));
        g.Append(Box({-w / 2, -h / 2, -0.3f}, {w / 2, -h / 2 + 0.06f, 0}));
    } else if (o.kind == "headmark") {
        g.Append(AlongZ(w / 2, d, {0, 0, 0}, 24));
        g.Append(AlongZ(w / 2 + 0.05f, d / 2, {0, 0, -d / 4}, 24));
    } else if (o.kind == "horn") {
        g.Append(Box({-0.25f, 0, -0.1f}, {0.25f, h / 2, 0.1f}));
        for (f32 x : {-0.15f, 0.15f}) g.Append(AlongZ(w, d, {x, h, -d / 2}, 10));
    } else if (o.kind == "beacon") {
        g.Append(StandingBox({-w / 2, 0, -d / 2}, {w / 2, h, d / 2}, onRoof));
    } else if (o.kind == "deflector") {
        for (f32 side : {1.0f, -1.0f}) {
            g.Append(Box({side * w / 2 - 0.03f, 0, -d / 2}, {side * w / 2 + 0.03f, h, d / 2}));
        }
    } else if (o.kind == "vent") {
        for (int i = 0; i < 3; ++i) g.Append(Upright(w / 2, h, {0, 0, d * (f32(i) - 1) / 3}, 10));
    } else {
        throw std::runtime_error("unknown option part kind \"" + o.kind + "\"");
    }
    return Placed(g, Matrix::GetTranslation(o.offset.x, o.offset.y, o.offset.z));
}

}  // namespace

std::vector<u8> BuildOptionPart(const TrainSheet& train, s32 k) {
    if (k < 0 || size_t(k) >= train.options.size()) {
        throw std::runtime_error(train.name + ": no option part " + std::to_string(k));
    }
    const OptionSheet& option = train.options[size_t(k)];
    Model m;
    // The fans and the antenna's rod stand on their own box, without the cap hidden there; a box
    // on a roof mount (all but FOR01, low on the end) standing right on the roof has no bottom. A
    // steam engine's roof mounts are over its boiler and cab, not on a roof.
    const bool steam = std::any_of(train.cars.begin(), train.cars.end(), [](const CarSheet& c) { return c.style == "steam"; });
    const bool onRoof = k != 1 && !steam && option.offset.y == 0.0f;
    const bool open = option.kind == "aircon" || option.kind == "antenna" || (onRoof && option.kind == "beacon");
    m.Mesh("OPTION", OptionShape(option, onRoof), option.color, 0, open ? std::optional<bool>(false) : std::nullopt);
    return m.Bytes(train.name + " option " + std::to_string(k));
}

}  // namespace DataGen::TrainKit
