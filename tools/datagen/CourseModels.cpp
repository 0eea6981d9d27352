#include "CourseModels.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "ModelBuilder.h"
#include "OpenShapes.h"

namespace DataGen {

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::Geometry;
using ModelWriter::MakeBox;
using ModelWriter::MakeCylinder;
using ModelWriter::ModelBuilder;

constexpr s32 kQuarterTurn = 16384;
constexpr f32 kRailLength = kRailJoints * kRailJointSpacing;
constexpr f32 kPi = 3.14159265f;

struct Rgb {
    f32 r, g, b;
};

const Rgb kBallast{0.46f, 0.43f, 0.39f};
const Rgb kSleeper{0.33f, 0.23f, 0.15f};
const Rgb kRailSteel{0.74f, 0.74f, 0.78f};
const Rgb kFence{0.30f, 0.42f, 0.33f};
const Rgb kGantry{0.55f, 0.57f, 0.60f};
const Rgb kCopper{0.45f, 0.30f, 0.18f};
const Rgb kConcrete{0.68f, 0.67f, 0.63f};

// A model under construction with one material per colour name.
class Parts {
public:
    ModelBuilder& Model() { return m_Model; }
    // `doubleSided` unset: the writer draws one side only where the parts are closed solids.
    s32 Material(const std::string& name, const Rgb& colour, std::optional<bool> doubleSided = {}) {
        const auto it = m_Materials.find(name);
        if (it != m_Materials.end()) return it->second;
        ModelWriter::Material material;
        material.name = name;
        material.doubleSided = doubleSided;
        material.color[0] = colour.r;
        material.color[1] = colour.g;
        material.color[2] = colour.b;
        material.color[3] = 1;
        return m_Materials[name] = m_Model.AddMaterial(material);
    }
    // A mesh on one bone made of parts of their own colours.
    s32 Rigid(const std::string& name, s32 bone, const std::vector<std::pair<Geometry, std::pair<std::string, Rgb>>>& parts) {
        s32 mesh = -1;
        for (const auto& [geometry, colour] : parts) {
            const s32 material = Material(colour.first, colour.second);
            if (mesh < 0) {
                mesh = m_Model.AddMesh(name, geometry, bone, material);
            } else {
                m_Model.AddMeshPart(mesh, geometry, material);
            }
        }
        return mesh;
    }
    std::vector<u8> Bytes(const std::string& kind) const {
        std::string error;
        std::vector<u8> bytes = m_Model.WriteGlb(error);
        if (bytes.empty()) throw std::runtime_error("course model " + kind + ": " + error);
        return bytes;
    }

private:
    ModelBuilder m_Model;
    std::map<std::string, s32> m_Materials;
};

std::string Name(const char* format, int n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

Geometry Placed(Geometry geometry, const Matrix& place) {
    geometry.Transform(place);
    return geometry;
}

// A cylinder standing on y = y0 at (x, z).
Geometry Upright(f32 radius, f32 height, f32 x, f32 y0, f32 z, int sides = 10) {
    return Placed(MakeCylinder(radius, height, sides), Matrix::GetRotationX(-kQuarterTurn) * Matrix::GetTranslation(x, y0, z));
}

// ---- rails ----

enum class Shape { Single, Split, Double, Merge };

int LaneCount(Shape shape) { return shape == Shape::Single ? 1 : 2; }

f32 SmoothStep(f32 t) { return t * t * (3.0f - 2.0f * t); }

// Where lane `lane` lies across the rail at `z` (x, to the right of lane 0).
f32 LaneX(Shape shape, int lane, f32 z) {
    if (lane == 0) return 0.0f;
    const f32 t = std::fmin(std::fmax(z / kRailLength, 0.0f), 1.0f);
    switch (shape) {
        case Shape::Split: return kTrackSpacing * SmoothStep(t);
        case Shape::Merge: return kTrackSpacing * (1.0f - SmoothStep(t));
        default: return kTrackSpacing;
    }
}

struct TrackGeometry {
    Geometry ballast, sleepers, rails, fence;
};

// A box without its underside, for what stands on something and is only seen from above.
Geometry OpenBelow(const Vector3D& lo, const Vector3D& hi) { return BoxFaces(lo, hi, kAllFaces & ~kBottom); }

// Half a bar's width across it, to its right: `along` is the bar's unit direction in the ground plane.
Vector3D Across(const Vector3D& along, f32 halfWidth) { return Vector3D(along.z, 0, -along.x) * halfWidth; }

// A straight bar from (x0, z0) to (x1, z1), `halfWidth` to each side and y0..y1 high: its top,
// both sides and, when asked, its underside. Its ends are left open: bars run on into their
// neighbours or into a post.
Geometry Run(f32 x0, f32 z0, f32 x1, f32 z1, f32 halfWidth, f32 y0, f32 y1, bool underside = false) {
    const Vector3D right = Across(Vector3D(x1 - x0, 0, z1 - z0).Normalized(), halfWidth);
    const Vector3D a(x0, 0, z0), b(x1, 0, z1), up(0, y1, 0), down(0, y0, 0);
    Geometry g;
    Face(g, {a - right + up, b - right + up, b + right + up, a + right + up}, {0, 1, 0});
    Face(g, {a + right + down, a + right + up, b + right + up, b + right + down}, right);
    Face(g, {a - right + down, b - right + down, b - right + up, a - right + up}, -right);
    if (underside) Face(g, {a - right + down, a + right + down, b + right + down, b - right + down}, {0, -1, 0});
    return g;
}

// The end of a bar of Run's cross-section at (x, z), facing `outward` along it.
void CloseEnd(Geometry& g, f32 x, f32 z, const Vector3D& along, f32 halfWidth, f32 y0, f32 y1, f32 outward) {
    const Vector3D right = Across(along, halfWidth);
    const Vector3D a(x, 0, z), up(0, y1, 0), down(0, y0, 0);
    Face(g, {a - right + down, a - right + up, a + right + up, a + right + down}, along * outward);
}

// One lane of a section: the ballast bed and the rails one straight run per joint span (the rails
// bend at the joints), a sleeper every 1.2. Only what can be seen is built: nothing has an
// underside, runs are open where they meet the next one, and a sleeper, low on the ballast, is
// its top and its two long sides.
void AddLane(TrackGeometry& t, Shape shape, int lane) {
    for (int k = 0; k < kRailJoints; ++k) {
        const f32 z0 = kRailJointSpacing * f32(k), z1 = z0 + kRailJointSpacing;
        const f32 x0 = LaneX(shape, lane, z0), x1 = LaneX(shape, lane, z1);
        t.ballast.Append(Run(x0, z0, x1, z1, 1.9f, -0.75f, -0.32f));
        for (f32 side : {-0.75f, 0.75f}) t.rails.Append(Run(x0 + side, z0, x1 + side, z1, 0.06f, -0.18f, 0.0f));
    }
    const f32 x0 = LaneX(shape, lane, 0.0f), x1 = LaneX(shape, lane, kRailLength);
    const f32 firstStep = LaneX(shape, lane, kRailJointSpacing) - x0;
    const f32 lastStep = x1 - LaneX(shape, lane, kRailLength - kRailJointSpacing);
    CloseEnd(t.ballast, x0, 0.0f, Vector3D(firstStep, 0, kRailJointSpacing).Normalized(), 1.9f, -0.75f, -0.32f, -1.0f);
    CloseEnd(t.ballast, x1, kRailLength, Vector3D(lastStep, 0, kRailJointSpacing).Normalized(), 1.9f, -0.75f, -0.32f, 1.0f);
    for (f32 z = 0.6f; z < kRailLength; z += 1.2f) {
        const f32 x = LaneX(shape, lane, z);
        t.sleepers.Append(BoxFaces({x - 1.3f, -0.32f, z - 0.12f}, {x + 1.3f, -0.18f, z + 0.12f}, kTop | kNearZ | kFarZ));
    }
}

// The fence on the right of the rightmost lane: a post every joint, two bars between.
void AddFence(TrackGeometry& t, Shape shape) {
    const int right = LaneCount(shape) - 1;
    for (int k = 0; k <= kRailJoints; ++k) {
        const f32 z = kRailJointSpacing * f32(k);
        const f32 x = LaneX(shape, right, z) + 3.2f;
        t.fence.Append(OpenBelow({x - 0.08f, -0.4f, z - 0.08f}, {x + 0.08f, 1.3f, z + 0.08f}));
        if (k == kRailJoints) break;
        const f32 xn = LaneX(shape, right, z + kRailJointSpacing) + 3.2f;
        for (f32 y : {0.55f, 1.1f}) {
            t.fence.Append(Run(x, z, xn, z + kRailJointSpacing, 0.04f, y - 0.04f, y + 0.04f, true));
        }
    }
}

// "J00".."J08" from the origin along +z; returns their bone indices (1..9).
std::vector<s32> AddJointChain(ModelBuilder& b, s32 root) {
    std::vector<s32> joints;
    for (int k = 0; k <= kRailJoints; ++k) {
        const s32 parent = k == 0 ? root : joints.back();
        const Matrix local = k == 0 ? Matrix() : Matrix::GetTranslation(0, 0, kRailJointSpacing);
        joints.push_back(b.AddBone(Name("J%02d", k), parent, local));
    }
    return joints;
}

std::vector<f32> JointZ() {
    std::vector<f32> z;
    for (int k = 0; k <= kRailJoints; ++k) z.push_back(kRailJointSpacing * f32(k));
    return z;
}

std::vector<u8> BuildRail(Shape shape, const std::string& kind) {
    Parts parts;
    ModelBuilder& b = parts.Model();
    const s32 root = b.AddBone("ROOT", -1);
    const std::vector<s32> joints = AddJointChain(b, root);
    const int lanes = LaneCount(shape);
    for (int l = 0; l < lanes; ++l) {
        for (int p = 0; p <= kRailJoints; ++p) {
            const f32 x = LaneX(shape, l, kRailJointSpacing * f32(p));
            b.AddBone(Name("R%03d", l * 100 + p), joints[std::size_t(p)], Matrix::GetTranslation(x, 0, 0));
        }
    }
    for (int l = 0; l < lanes; ++l) {
        for (int k = 0; 2 * k <= kRailJoints; ++k) {
            const f32 x = LaneX(shape, l, 2.0f * kRailJointSpacing * f32(k));
            b.AddBone(Name("L%03d", l * 100 + k), joints[std::size_t(2 * k)], Matrix::GetTranslation(x, kWireHeight, 0));
        }
    }
    b.AddBone("N00", joints[4], Matrix::GetTranslation(-8.0f, 0, 0));

    TrackGeometry track;
    for (int l = 0; l < lanes; ++l) AddLane(track, shape, l);
    AddFence(track, shape);
    const std::vector<f32> jointZ = JointZ();
    for (Geometry* g : {&track.ballast, &track.sleepers, &track.rails, &track.fence}) ModelWriter::SkinAlongZ(*g, jointZ);
    // Open underneath, but never seen from below: one side is enough.
    const s32 mesh = b.AddSkinnedMesh("TRACK", track.ballast, joints, parts.Material("BALLAST", kBallast, false));
    b.AddMeshPart(mesh, track.sleepers, parts.Material("SLEEPERS", kSleeper, false));
    b.AddMeshPart(mesh, track.rails, parts.Material("RAILS", kRailSteel, false));
    b.AddSkinnedMesh("FENCE", track.fence, joints, parts.Material("FENCE", kFence, false));
    return parts.Bytes(kind);
}

// ---- pieces that hang on the rails ----

std::vector<u8> BuildPole(bool twoTracks, const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    parts.Model().AddBone("N00", root, Matrix::GetTranslation(-2.8f, 3.6f, -0.35f));
    const f32 left = -2.8f, right = twoTracks ? kTrackSpacing + 2.8f : 2.8f;
    // The posts' feet are in the ground and the hangers' tops in the beam: neither is built, and
    // what is left is only ever seen from outside.
    Geometry steel = OpenBelow({left - 0.15f, -0.6f, -0.15f}, {left + 0.15f, 6.6f, 0.15f});
    steel.Append(OpenBelow({right - 0.15f, -0.6f, -0.15f}, {right + 0.15f, 6.6f, 0.15f}));
    steel.Append(MakeBox({left - 0.2f, 6.3f, -0.12f}, {right + 0.2f, 6.6f, 0.12f}));
    for (f32 x : twoTracks ? std::vector<f32>{0.0f, kTrackSpacing} : std::vector<f32>{0.0f}) {
        steel.Append(BoxFaces({x - 0.04f, kWireHeight + 0.7f, -0.04f}, {x + 0.04f, 6.3f, 0.04f}, kAllFaces & ~kTop));
    }
    parts.Material("GANTRY", kGantry, false);
    parts.Rigid("GANTRY", root, {{steel, {"GANTRY", kGantry}}});
    return parts.Bytes(kind);
}

std::vector<u8> BuildWire(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    const f32 span = 2.0f * kRailJointSpacing;
    // Each wire is open at its ends, where it runs on into the next span's.
    constexpr u32 kAlong = kLeft | kRight | kTop | kBottom;
    Geometry wire = BoxFaces({-0.03f, -0.03f, 0.0f}, {0.03f, 0.03f, span}, kAlong);
    wire.Append(BoxFaces({-0.03f, 0.77f, 0.0f}, {0.03f, 0.83f, span}, kAlong));
    // A hanger between them is a hair's width on screen: two crossed upright quads, drawn from
    // both sides, show it from every direction.
    for (f32 z : {3.015f, 6.015f, 9.015f}) {
        Face(wire, {{-0.015f, 0.0f, z}, {-0.015f, 0.8f, z}, {0.015f, 0.8f, z}, {0.015f, 0.0f, z}}, {0, 0, -1});
        Face(wire, {{0.0f, 0.0f, z - 0.015f}, {0.0f, 0.8f, z - 0.015f}, {0.0f, 0.8f, z + 0.015f}, {0.0f, 0.0f, z + 0.015f}}, {-1, 0, 0});
    }
    parts.Rigid("WIRE", root, {{wire, {"COPPER", kCopper}}});
    return parts.Bytes(kind);
}

std::vector<u8> BuildWall(const std::string& kind) {
    Parts parts;
    ModelBuilder& b = parts.Model();
    const s32 root = b.AddBone("ROOT", -1);
    const std::vector<s32> joints = AddJointChain(b, root);
    Geometry wall;
    for (int k = 0; k < kRailJoints; ++k) {
        const f32 z = kRailJointSpacing * f32(k);
        wall.Append(MakeBox({-4.8f, -0.8f, z}, {-4.3f, 2.6f, z + kRailJointSpacing}));
        wall.Append(MakeBox({-4.95f, 2.6f, z}, {-4.15f, 2.8f, z + kRailJointSpacing}));
    }
    ModelWriter::SkinAlongZ(wall, JointZ());
    b.AddSkinnedMesh("WALL", wall, joints, parts.Material("CONCRETE", kConcrete));
    return parts.Bytes(kind);
}

std::vector<u8> BuildPlatform(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry slab = MakeBox({1.75f, -0.75f, 1.0f}, {7.0f, 1.0f, 47.0f});
    Geometry edge = MakeBox({1.85f, 1.0f, 1.0f}, {2.15f, 1.03f, 47.0f});
    Geometry canopy = MakeBox({3.2f, 4.2f, 6.0f}, {7.2f, 4.45f, 42.0f});
    for (f32 z = 8.0f; z < 42.0f; z += 8.0f) canopy.Append(MakeBox({5.3f, 1.0f, z - 0.12f}, {5.55f, 4.2f, z + 0.12f}));
    parts.Rigid("PLATFORM", root,
                {{slab, {"CONCRETE", kConcrete}}, {edge, {"EDGE", {0.95f, 0.80f, 0.10f}}}, {canopy, {"CANOPY", {0.25f, 0.35f, 0.55f}}}});
    return parts.Bytes(kind);
}

// ---- the sky dome ----

// A ring of the dome between two elevations (degrees), facing its centre.
Geometry DomeBand(f32 radius, f32 el0, f32 el1, int segments) {
    Geometry g;
    const auto at = [&](f32 el, f32 az) {
        const f32 e = el * kPi / 180.0f, a = az * 2.0f * kPi;
        return Vector3D(radius * std::cos(e) * std::sin(a), radius * std::sin(e), radius * std::cos(e) * std::cos(a));
    };
    for (int i = 0; i < segments; ++i) {
        const f32 a0 = f32(i) / f32(segments), a1 = f32(i + 1) / f32(segments);
        const Vector3D p0 = at(el0, a0), p1 = at(el1, a0), p2 = at(el1, a1), p3 = at(el0, a1);
        const Vector3D inward = -((p0 + p1 + p2 + p3) * 0.25f);
        if (el1 >= 89.9f) {
            Face(g, {p0, p1, p3}, inward);  // the top closes in a point
        } else if (el0 <= -89.9f) {
            Face(g, {p0, p1, p2}, inward);  // so does the bottom
        } else {
            Face(g, {p0, p1, p2, p3}, inward);
        }
    }
    return g;
}

std::vector<u8> BuildSky(const std::string& kind) {
    Parts parts;
    ModelBuilder& b = parts.Model();
    const s32 root = b.AddBone("ROOT", -1);
    const s32 dome = b.AddBone("DOME", root);
    const s32 hills = b.AddBone("HILLS", root);
    const s32 clouds = b.AddBone("CLOUDS", root);
    constexpr f32 kRadius = 220.0f;
    // From the haze at the horizon to the deep blue above; the ground below it closes the dome
    // underneath, so that no camera (a path camera high over a bridge, the rear camera, the event
    // camera looking down at a crash) ever looks out of it into the clear colour.
    const struct {
        f32 el0, el1;
        Rgb colour;
    } bands[] = {
        {-90.0f, -25.0f, {0.26f, 0.32f, 0.24f}}, {-25.0f, 0.0f, {0.30f, 0.34f, 0.30f}},  {0.0f, 8.0f, {0.78f, 0.84f, 0.92f}},   {8.0f, 20.0f, {0.62f, 0.75f, 0.90f}},
        {20.0f, 40.0f, {0.45f, 0.63f, 0.88f}},  {40.0f, 65.0f, {0.32f, 0.52f, 0.84f}}, {65.0f, 90.0f, {0.22f, 0.42f, 0.78f}},
    };
    std::vector<std::pair<Geometry, std::pair<std::string, Rgb>>> sky;
    for (const auto& band : bands) {
        sky.push_back({DomeBand(kRadius, band.el0, band.el1, 32), {Name("SKY%02d", int(sky.size())), band.colour}});
    }
    parts.Rigid("DOME", dome, sky);
    // Hills around the horizon, each a triangle facing the centre.
    Geometry ridge;
    for (int i = 0; i < 18; ++i) {
        const f32 a = f32(i) * 2.0f * kPi / 18.0f, w = 2.0f * kPi / 18.0f * 0.8f;
        const f32 r = 190.0f, h = 18.0f + 14.0f * std::sin(f32(i) * 2.3f) * std::sin(f32(i) * 2.3f);
        const Vector3D l(r * std::sin(a - w), -12.0f, r * std::cos(a - w)), m(r * std::sin(a), h, r * std::cos(a));
        const Vector3D rr(r * std::sin(a + w), -12.0f, r * std::cos(a + w));
        Face(ridge, {l, m, rr}, -m);
    }
    parts.Rigid("HILLS", hills, {{ridge, {"HILLS", {0.20f, 0.32f, 0.24f}}}});
    Geometry puffs;
    for (int i = 0; i < 12; ++i) {
        const f32 a = f32(i) * 2.0f * kPi / 12.0f + 0.3f * f32(i % 3), r = 120.0f + 12.0f * f32(i % 4);
        const Vector3D c(r * std::sin(a), 6.0f * f32(i % 2), r * std::cos(a));
        puffs.Append(MakeBox({c.x - 14.0f, c.y - 2.0f, c.z - 6.0f}, {c.x + 14.0f, c.y + 2.5f, c.z + 6.0f}));
        puffs.Append(MakeBox({c.x - 7.0f, c.y + 2.5f, c.z - 4.0f}, {c.x + 8.0f, c.y + 5.0f, c.z + 4.0f}));
    }
    parts.Rigid("CLOUDS", clouds, {{puffs, {"CLOUDS", {0.96f, 0.97f, 1.0f}}}});
    return parts.Bytes(kind);
}

// ---- decorations and rail objects ----

std::vector<u8> BuildTree(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry crown;
    for (int i = 0; i < 4; ++i) {
        const f32 h = 2.0f + 1.6f * f32(i), w = 2.4f - 0.5f * f32(i);
        crown.Append(MakeBox({-w, h, -w}, {w, h + 1.7f, w}));
    }
    parts.Rigid("TREE", root, {{Upright(0.3f, 2.2f, 0, 0, 0), {"TRUNK", {0.35f, 0.25f, 0.15f}}}, {crown, {"LEAVES", {0.18f, 0.45f, 0.20f}}}});
    return parts.Bytes(kind);
}

std::vector<u8> BuildLamp(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry pole = Upright(0.1f, 5.5f, 0, 0, 0);
    pole.Append(MakeBox({-0.05f, 5.3f, -0.05f}, {1.2f, 5.45f, 0.05f}));
    parts.Rigid("LAMP", root, {{pole, {"POLE", kGantry}}, {MakeBox({0.9f, 5.0f, -0.2f}, {1.5f, 5.3f, 0.2f}), {"LIGHT", {1.0f, 0.92f, 0.60f}}}});
    return parts.Bytes(kind);
}

std::vector<u8> BuildSign(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry posts = Upright(0.07f, 2.2f, -0.8f, 0, 0);
    posts.Append(Upright(0.07f, 2.2f, 0.8f, 0, 0));
    parts.Rigid("SIGN", root, {{posts, {"POSTS", kGantry}}, {MakeBox({-1.1f, 1.4f, -0.05f}, {1.1f, 2.3f, 0.05f}), {"BOARD", {0.92f, 0.92f, 0.88f}}}});
    return parts.Bytes(kind);
}

// A signal head facing oncoming trains (-z), lamps green, yellow and red from the bottom.
std::vector<u8> BuildSignal(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry head = MakeBox({-0.3f, -0.8f, -0.05f}, {0.3f, 0.8f, 0.25f});
    head.Append(MakeBox({-0.1f, -0.1f, 0.25f}, {0.1f, 0.1f, 0.4f}));
    parts.Rigid("SIGNAL", root,
                {{head, {"HEAD", {0.08f, 0.08f, 0.09f}}},
                 {MakeBox({-0.16f, -0.62f, -0.1f}, {0.16f, -0.3f, -0.05f}), {"GREEN", {0.1f, 0.9f, 0.3f}}},
                 {MakeBox({-0.16f, -0.16f, -0.1f}, {0.16f, 0.16f, -0.05f}), {"YELLOW", {0.95f, 0.8f, 0.1f}}},
                 {MakeBox({-0.16f, 0.3f, -0.1f}, {0.16f, 0.62f, -0.05f}), {"RED", {0.95f, 0.15f, 0.1f}}}});
    return parts.Bytes(kind);
}

// The character selection's turntable: a round deck 11 across the middle with a pit wall around
// it and one track across, its rail tops at y = 0 like the rails'.
std::vector<u8> BuildTurntable(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry deck = Upright(11.0f, 0.3f, 0, -0.5f, 0, 48);
    Geometry pit = Upright(11.6f, 0.28f, 0, -0.55f, 0, 48);
    Geometry track = MakeBox({-1.4f, -0.2f, -10.9f}, {1.4f, -0.15f, 10.9f});
    for (f32 z = -10.2f; z < 10.5f; z += 0.9f) track.Append(MakeBox({-1.3f, -0.15f, z - 0.12f}, {1.3f, -0.08f, z + 0.12f}));
    Geometry rails = MakeBox({-0.8f, -0.08f, -10.9f}, {-0.7f, 0.0f, 10.9f});
    rails.Append(MakeBox({0.7f, -0.08f, -10.9f}, {0.8f, 0.0f, 10.9f}));
    parts.Rigid("TURNTABLE", root,
                {{pit, {"PIT", {0.30f, 0.30f, 0.32f}}},
                 {deck, {"DECK", {0.52f, 0.40f, 0.26f}}},
                 {track, {"SLEEPER", kSleeper}},
                 {rails, {"RAIL", kRailSteel}}});
    return parts.Bytes(kind);
}

// A track transponder lying on the sleepers between the rails.
std::vector<u8> BuildMarker(const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    parts.Rigid("MARKER", root, {{MakeBox({-0.3f, -0.18f, -0.25f}, {0.3f, -0.1f, 0.25f}), {"MARKER", {0.95f, 0.80f, 0.10f}}}});
    return parts.Bytes(kind);
}

// A supporters' banner: a tall narrow flag on a pole, its cloth in the colour of the story it
// cheers for with a white band at the top. The pole stands at the origin; the flag hangs toward
// +x and faces along z, so trains see it edge-on as they come and broadside as they pass.
std::vector<u8> BuildBanner(const Rgb& cloth, const std::string& kind) {
    Parts parts;
    const s32 root = parts.Model().AddBone("ROOT", -1);
    Geometry pole = Upright(0.05f, 4.2f, 0, 0, 0, 8);
    pole.Append(MakeBox({0.0f, 4.0f, -0.03f}, {0.8f, 4.06f, 0.03f}));
    parts.Rigid("BANNER", root,
                {{pole, {"POLE", {0.80f, 0.80f, 0.78f}}},
                 {MakeBox({0.06f, 1.3f, -0.02f}, {0.78f, 3.55f, 0.02f}), {"CLOTH", cloth}},
                 {MakeBox({0.06f, 3.55f, -0.02f}, {0.78f, 4.0f, 0.02f}), {"BAND", {0.97f, 0.97f, 0.95f}}}});
    return parts.Bytes(kind);
}

const std::map<std::string, std::function<std::vector<u8>(const std::string&)>>& Builders() {
    static const std::map<std::string, std::function<std::vector<u8>(const std::string&)>> kBuilders = {
        {"rail_single", [](const std::string& k) { return BuildRail(Shape::Single, k); }},
        {"rail_split", [](const std::string& k) { return BuildRail(Shape::Split, k); }},
        {"rail_double", [](const std::string& k) { return BuildRail(Shape::Double, k); }},
        {"rail_merge", [](const std::string& k) { return BuildRail(Shape::Merge, k); }},
        {"pole_single", [](const std::string& k) { return BuildPole(false, k); }},
        {"pole_double", [](const std::string& k) { return BuildPole(true, k); }},
        {"wire", BuildWire},
        {"wall", BuildWall},
        {"platform", BuildPlatform},
        {"sky", BuildSky},
        {"tree", BuildTree},
        {"lamp", BuildLamp},
        {"sign", BuildSign},
        {"signal", BuildSignal},
        {"marker", BuildMarker},
        {"banner", [](const std::string& k) { return BuildBanner({0.85f, 0.12f, 0.12f}, k); }},
        {"turntable", BuildTurntable},
    };
    return kBuilders;
}

}  // namespace

std::vector<u8> BuildBannerModel(f32 red, f32 green, f32 blue) { return BuildBanner({red, green, blue}, "banner"); }

const std::vector<std::string>& CourseModelKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> names;
        for (const auto& [name, build] : Builders()) names.push_back(name);
        return names;
    }();
    return kinds;
}

std::vector<u8> BuildCourseModel(const std::string& kind) {
    const auto it = Builders().find(kind);
    if (it == Builders().end()) throw std::runtime_error("no course model kind \"" + kind + "\"");
    return it->second(kind);
}

}  // namespace DataGen
