// The models every train shares: the two never-drawn markers the car code line-tests against the
// lanes, the pantograph arc, the wheel sparks and the tail-lamp trail.
//
//   Track_Drift  plates across the neighbouring lanes only, left and right, from half a lane
//                spacing out to one and a half and from above the rails down past a hop's lift;
//                bones NL, NR at their inner ends, NL2, NR2 at their outer ends (L on the left, -x)
//   Track_Out    a plate across the own lane, less than half a lane spacing to each side; bone 1
//                at its left end, bone 2 at its right end (the lateral force compares the
//                distances of a lane's hit from the two)
//   arc00        two jagged flashes about its origin, meshes 0 and 1
//   WheelFire00  twelve meshes: 0..2 the left side's three frames, 3..5 the left braking frames,
//                6..8 the right side's frames, 9..11 the right braking frames; the left ones fly
//                back and out to -x, the right ones to +x
//   TailTrail    a red ribbon along -z skinned to a chain of joints 1..n (joint k + 1 one unit
//                behind joint k), animation 0 a looping flicker
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "TrainModelKit.h"

namespace DataGen::TrainKit {

namespace {

constexpr f32 kPlateTop = 1.5f;
constexpr f32 kPlateHalfDepth = 0.05f;
// The drift marker rides on a bogie that may be lifted by a track change's hop (a single-bogie
// train probes the lanes while it hops), so its plates reach this far below the bogie.
constexpr f32 kDriftPlateBottom = -3.5f;
constexpr f32 kOutPlateBottom = -1.5f;
const Rgb kMarker{0.2f, 0.9f, 0.3f};

Geometry Plate(f32 x0, f32 x1, f32 bottom) {
    return Box({x0, bottom, -kPlateHalfDepth}, {x1, kPlateTop, kPlateHalfDepth});
}

}  // namespace

std::vector<u8> BuildDriftMarker(f32 laneSpacing) {
    const f32 inner = laneSpacing * 0.5f, outer = laneSpacing * 1.5f;
    Model m;
    m.Bone("NL", m.Root(), {-inner, 0, 0});
    m.Bone("NR", m.Root(), {inner, 0, 0});
    m.Bone("NL2", m.Root(), {-outer, 0, 0});
    m.Bone("NR2", m.Root(), {outer, 0, 0});
    m.Mesh("PLATE_L", Plate(-outer, -inner, kDriftPlateBottom), kMarker);
    m.Mesh("PLATE_R", Plate(inner, outer, kDriftPlateBottom), kMarker);
    return m.Bytes("Track_Drift");
}

std::vector<u8> BuildDerailMarker(f32 laneSpacing) {
    const f32 half = laneSpacing * 0.45f;
    Model m;
    m.Bone("OUT_L", m.Root(), {-half, 0, 0});
    m.Bone("OUT_R", m.Root(), {half, 0, 0});
    m.Mesh("PLATE", Plate(-half, half, kOutPlateBottom), kMarker);
    return m.Bytes("Track_Out");
}

namespace {

// A flash of forked bolts from the origin out to about `reach`, in the x-y plane.
Geometry Flash(Random& random, f32 reach) {
    Geometry g;
    for (int branch = 0; branch < 5; ++branch) {
        const f32 angle = Engine::Math::kTwoPi * (f32(branch) + random.Next(0.0f, 0.6f)) / 5.0f;
        Vector3D at;
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            const f32 out = reach * f32(i) / f32(steps);
            const f32 bend = angle + random.Next(-0.35f, 0.35f);
            const Vector3D next(std::cos(bend) * out, std::sin(bend) * out, random.Next(-0.3f, 0.3f));
            g.Append(Rod(at, next, 0.05f * (1.2f - f32(i) / f32(steps))));
            at = next;
        }
    }
    return g;
}

// Streaks flying from the origin: back along -z, out to the side `side` (-1 left, +1 right). Each
// is a hair of light, two crossed quads drawn from both sides.
Geometry Streaks(Random& random, f32 side, int count, f32 lo, f32 hi, f32 rise, f32 y0) {
    Geometry g;
    for (int i = 0; i < count; ++i) {
        const Vector3D start(side * random.Next(0.0f, 0.08f), y0 + random.Next(0.0f, 0.1f), random.Next(-0.1f, 0.1f));
        const Vector3D dir =
            Vector3D(side * random.Next(0.15f, 0.9f), random.Next(-0.1f, rise), -1.0f).Normalized();
        g.Append(CrossedQuads(start, start + dir * random.Next(lo, hi), 0.022f));
    }
    return g;
}

}  // namespace

std::vector<u8> BuildArc() {
    Model m;
    Random random(17);
    m.Mesh("ARC0", Flash(random, 4.0f), {0.75f, 0.85f, 1.0f});
    m.Mesh("ARC1", Flash(random, 3.6f), {0.88f, 0.78f, 1.0f});
    return m.Bytes("arc00");
}

std::vector<u8> BuildWheelFire() {
    Model m;
    Random random(29);
    const Rgb spark{1.0f, 0.92f, 0.55f}, brake{1.0f, 0.55f, 0.15f};
    for (f32 side : {-1.0f, 1.0f}) {
        const char* letter = side < 0 ? "L" : "R";
        for (int frame = 0; frame < 3; ++frame) {
            m.Mesh(std::string("FIRE_") + letter + std::to_string(frame), Streaks(random, side, 7, 0.4f, 1.3f, 0.6f, 0.0f),
                   spark);
        }
        for (int frame = 0; frame < 3; ++frame) {
            m.Mesh(std::string("BRAKE_") + letter + std::to_string(frame),
                   Streaks(random, side, 5, 0.2f, 0.5f, 0.1f, 0.3f), brake);
        }
    }
    return m.Bytes("WheelFire00");
}

std::vector<u8> BuildTrail(s32 joints) {
    constexpr f32 kSpacing = 1.0f;
    if (joints < 2) throw std::runtime_error("TailTrail: a trail needs at least 2 joints");
    Model m;
    std::vector<s32> chain;
    s32 parent = m.Root();
    for (s32 k = 0; k < joints; ++k) {
        char name[16];
        std::snprintf(name, sizeof(name), "TRAIL%02d", int(k + 1));
        parent = m.Bone(name, parent, {0, 0, k == 0 ? 0.0f : -kSpacing});
        chain.push_back(parent);
    }
    // A cross of two strips, one flat and one upright, narrowing toward the end; ring k follows
    // joint slot k.
    Geometry ribbon;
    for (s32 k = 0; k < joints; ++k) {
        const f32 z = -kSpacing * f32(k);
        const f32 half = 0.3f * (1.0f - 0.8f * f32(k) / f32(std::max(joints - 1, 1)));
        for (const Vector3D& p : {Vector3D(-half, 0, z), Vector3D(half, 0, z), Vector3D(0, -half, z), Vector3D(0, half, z)}) {
            ModelWriter::Vertex v;
            v.position = p;
            v.normal = p.x != 0 ? Vector3D(0, 1, 0) : Vector3D(1, 0, 0);
            v.uv = {p.x > 0 || p.y > 0 ? 1.0f : 0.0f, f32(k) / f32(joints)};
            v.joints = {u16(k), 0, 0, 0};
            ribbon.vertices.push_back(v);
        }
    }
    for (s32 k = 0; k + 1 < joints; ++k) {
        const u32 a = u32(k * 4), b = a + 4;
        for (u32 strip : {0u, 2u}) {
            ribbon.indices.insert(ribbon.indices.end(), {a + strip, b + strip, b + strip + 1, a + strip, b + strip + 1, a + strip + 1});
        }
    }
    m.SkinnedMesh("TRAIL", TwoSided(ribbon), chain, {1.0f, 0.12f, 0.08f});
    const s32 flicker = m.Builder().AddAnimation("FLICKER");
    m.Builder().AddKeys(flicker, chain.front(), ModelWriter::Channel::Scale, {0, 15, 30},
                        {1, 1, 1, 1.35f, 1.35f, 1, 1, 1, 1});
    return m.Bytes("TailTrail");
}

}  // namespace DataGen::TrainKit
