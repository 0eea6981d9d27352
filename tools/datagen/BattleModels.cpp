/*
 * Builds each battle model in code and returns it as GLB bytes. BuildBattleModel looks the kind up
 * in a table of builder functions. A builder collects boxes and cylinders into one Geometry per
 * colour, hands each to Parts as a named mesh, and ends with Parts::Bytes, which writes the model
 * out. Meshes follow the root bone unless a bone index is passed, so a bone must be created before
 * the mesh that follows it.
 */
#include "BattleModels.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "ModelBuilder.h"

namespace DataGen {

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::Geometry;
using ModelWriter::MakeBox;
using ModelWriter::MakeCylinder;
using ModelWriter::ModelBuilder;

constexpr s32 kQuarterTurn = 16384;  // engine angle units: 65536 a turn

struct Rgb {
    f32 r, g, b;
};

// A model under construction: its builder, the root bone and a material per colour name.
class Parts {
public:
    Parts() : m_nRoot(m_Model.AddBone("ROOT", -1)) {}

    s32 Root() const { return m_nRoot; }
    // The position is relative to the root. The returned index can be passed to Add to hang a mesh
    // on this bone.
    s32 Bone(const std::string& name, const Vector3D& at) {
        return m_Model.AddBone(name, m_nRoot, Matrix::GetTranslation(at.x, at.y, at.z));
    }
    // Adds `geometry` as a mesh of one colour following `bone` (the root by default).
    void Add(const std::string& name, const Geometry& geometry, const Rgb& colour, s32 bone = -1) {
        // Any negative index selects the root. The mesh name doubles as the material name, and
        // each call adds its own material, even for a colour used before.
        m_Model.AddMesh(name, geometry, bone < 0 ? m_nRoot : bone, Material(name, colour));
    }
    std::vector<u8> Bytes(const std::string& kind) const {
        std::string error;
        std::vector<u8> bytes = m_Model.WriteGlb(error);
        // An empty result is the sign of failure; `kind` serves only to name the model in the
        // message.
        if (bytes.empty()) throw std::runtime_error("battle model " + kind + ": " + error);
        return bytes;
    }

private:
    s32 Material(const std::string& name, const Rgb& colour) {
        ModelWriter::Material material;
        material.name = name;
        material.color[0] = colour.r;
        material.color[1] = colour.g;
        material.color[2] = colour.b;
        material.color[3] = 1;
        return m_Model.AddMaterial(material);
    }

    // Must stay declared before m_nRoot, whose initialiser calls AddBone on it: members are
    // constructed in order of declaration.
    ModelBuilder m_Model;
    s32 m_nRoot;
};

// Takes the geometry by value, so the caller's copy stays as it was and a fresh shape can be
// passed straight in.
Geometry Placed(Geometry geometry, const Matrix& place) {
    geometry.Transform(place);
    return geometry;
}

// A cylinder standing on y = `y0` around (x, z).
Geometry Upright(f32 radius, f32 height, f32 x, f32 y0, f32 z, int sides = 16) {
    // MakeCylinder's shape runs along +z from the origin. The negative quarter turn about x brings
    // +z up to +y; a positive one would hang the cylinder below y0. The turn comes first in the
    // product, so it happens about the origin before the move.
    return Placed(MakeCylinder(radius, height, sides),
                  Matrix::GetRotationX(-kQuarterTurn) * Matrix::GetTranslation(x, y0, z));
}

// A cylinder lying along x, centred on (x, y, z).
Geometry AlongX(f32 radius, f32 length, f32 x, f32 y, f32 z, int sides = 12) {
    // A quarter turn about y carries +z to +x, so the cylinder starts at the translation. Moving
    // back by half the length centres it: length 2.1 at x = 0 spans -1.05 to 1.05.
    return Placed(MakeCylinder(radius, length, sides),
                  Matrix::GetRotationY(kQuarterTurn) * Matrix::GetTranslation(x - length / 2, y, z));
}

// A cylinder lying along z from z0.
Geometry AlongZ(f32 radius, f32 length, f32 x, f32 y, f32 z0, int sides = 12) {
    return Placed(MakeCylinder(radius, length, sides), Matrix::GetTranslation(x, y, z0));
}

// ---- the 2000 series ----

constexpr f32 kCarLength = 9.0f;
constexpr f32 kCarGap = 0.5f;
constexpr f32 kHalfWidth = 1.45f;
constexpr f32 kFloor = 0.9f;
constexpr f32 kRoof = 3.7f;

const Rgb kMaroon{0.42f, 0.06f, 0.09f};
const Rgb kIvory{0.90f, 0.87f, 0.78f};
const Rgb kGlass{0.16f, 0.22f, 0.30f};
const Rgb kUnderfloor{0.16f, 0.16f, 0.17f};
const Rgb kSteel{0.55f, 0.56f, 0.60f};

// One geometry per colour, filled by every car of the train, so three cars still end up as four
// meshes.
struct CarMeshes {
    Geometry body, roof, windows, running;
};

// One car between z0 and z0 + kCarLength: body, roof, a window band on both sides and in the
// ends, and two bogies with their wheels.
void AddCar(CarMeshes& m, f32 z0) {
    const f32 z1 = z0 + kCarLength;
    m.body.Append(MakeBox({-kHalfWidth, kFloor, z0}, {kHalfWidth, kRoof, z1}));
    m.roof.Append(MakeBox({-kHalfWidth + 0.1f, kRoof, z0 + 0.1f}, {kHalfWidth - 0.1f, kRoof + 0.25f, z1 - 0.1f}));
    for (f32 side : {-1.0f, 1.0f}) {
        // The panes are centred 0.02 outside the wall and are 0.06 thick, so they span 1.44 to
        // 1.50 against a wall at 1.45. The outer face stands clear of the body side instead of
        // lying in the same plane.
        const f32 x = side * (kHalfWidth + 0.02f);
        // With a 9-unit car the windows start at 0.8, 2.4, 4.0, 5.6 and 7.2 from z0. The fifth
        // ends at 8.3, inside the limit of 8.5, and a sixth would overrun the car.
        for (f32 wz = z0 + 0.8f; wz + 1.1f < z1 - 0.5f; wz += 1.6f) {
            m.windows.Append(MakeBox({x - 0.03f, 2.3f, wz}, {x + 0.03f, 3.2f, wz + 1.1f}));
        }
    }
    for (f32 bz : {z0 + 1.6f, z1 - 1.6f}) {
        m.running.Append(MakeBox({-1.1f, 0.35f, bz - 1.1f}, {1.1f, kFloor, bz + 1.1f}));
        // The axle height equals the wheel radius, so the wheels touch y = 0, the top of the
        // rails. One cylinder across the car stands for both wheels of an axle.
        for (f32 wz : {bz - 0.7f, bz + 0.7f}) m.running.Append(AlongX(0.42f, 2.1f, 0, 0.42f, wz));
    }
    // The equipment box fills the space between the bogies: they end 2.7 from each car end and it
    // starts at 3.0, leaving a gap of 0.3.
    m.running.Append(MakeBox({-1.2f, 0.55f, z0 + 3.0f}, {1.2f, kFloor, z1 - 3.0f}));
}

// The lead car's face: a wide windscreen, head lights low on the front and an ivory band.
void AddLeadFace(Parts& parts, f32 front) {
    parts.Add("WINDSCREEN", MakeBox({-1.2f, 2.2f, front}, {1.2f, 3.3f, front + 0.05f}), kGlass);
    Geometry lights = MakeBox({-1.15f, 1.35f, front}, {-0.75f, 1.65f, front + 0.08f});
    lights.Append(MakeBox({0.75f, 1.35f, front}, {1.15f, 1.65f, front + 0.08f}));
    parts.Add("HEADLIGHTS", lights, {1.0f, 0.95f, 0.6f});
    parts.Add("FRONT_BAND", MakeBox({-kHalfWidth, 1.8f, front}, {kHalfWidth, 1.95f, front + 0.04f}), kIvory);
}

// A diamond pantograph: a base frame and a raised collector bar.
Geometry Pantograph(f32 z) {
    Geometry p = MakeBox({-0.8f, kRoof + 0.25f, z - 0.6f}, {0.8f, kRoof + 0.4f, z + 0.6f});
    // The two arms lean toward each other by 22.5 degrees. An arm 1.3 long rises about 1.2 and
    // reaches about 0.5 inward, so from 0.45 off centre both tips meet near z at kRoof + 1.6, the
    // underside of the collector bar. Changing the length or the angle means moving the bar too.
    p.Append(Placed(MakeBox({-0.05f, 0, -0.05f}, {0.05f, 1.3f, 0.05f}),
                    Matrix::GetRotationX(kQuarterTurn / 4) * Matrix::GetTranslation(0, kRoof + 0.4f, z - 0.45f)));
    p.Append(Placed(MakeBox({-0.05f, 0, -0.05f}, {0.05f, 1.3f, 0.05f}),
                    Matrix::GetRotationX(-kQuarterTurn / 4) * Matrix::GetTranslation(0, kRoof + 0.4f, z + 0.45f)));
    p.Append(MakeBox({-0.9f, kRoof + 1.6f, z - 0.08f}, {0.9f, kRoof + 1.7f, z + 0.08f}));
    return p;
}

std::vector<u8> BuildTrain2000() {
    Parts parts;
    // Centres the lead car on the origin, from z = -4.5 to 4.5. The others follow behind it at
    // steps of 9.5, starting at -14 and -23.5.
    const f32 lead = -kCarLength / 2;
    // The weapons sit on their mounts on the roofs of the lead and the second car.
    parts.Bone("MAIN_W", {0, kRoof + 0.25f, lead + kCarLength / 2 + 0.8f});
    parts.Bone("SUB_W", {0, kRoof + 0.25f, lead - kCarGap - kCarLength / 2});
    CarMeshes cars;
    for (int i = 0; i < 3; ++i) AddCar(cars, lead - f32(i) * (kCarLength + kCarGap));
    parts.Add("BODY", cars.body, kMaroon);
    parts.Add("ROOF", cars.roof, kIvory);
    parts.Add("WINDOWS", cars.windows, kGlass);
    parts.Add("RUNNING_GEAR", cars.running, kUnderfloor);
    AddLeadFace(parts, lead + kCarLength);
    // This puts the pantograph at z = -6.8, toward the front of the second car and clear of the
    // weapon mount at -9.5.
    parts.Add("PANTOGRAPH", Pantograph(lead - kCarGap - kCarLength * 0.2f), kSteel);
    // The mounts repeat the z positions of MAIN_W and SUB_W, and their tops at kRoof + 0.25 match
    // the bones' height. Move a bone and its mount together.
    Geometry mounts = Upright(0.7f, 0.15f, 0, kRoof + 0.1f, lead + kCarLength / 2 + 0.8f);
    mounts.Append(Upright(0.7f, 0.15f, 0, kRoof + 0.1f, lead - kCarGap - kCarLength / 2));
    parts.Add("WEAPON_MOUNTS", mounts, kSteel);
    return parts.Bytes("train2000");
}

// ---- the weapons ----

std::vector<u8> BuildRailgun() {
    Parts parts;
    parts.Add("TURRET", Upright(0.65f, 0.5f, 0, 0, 0), {0.30f, 0.33f, 0.38f});
    parts.Add("BREECH", MakeBox({-0.45f, 0.4f, -1.2f}, {0.45f, 1.0f, 0.6f}), {0.38f, 0.42f, 0.48f});
    Geometry rails = MakeBox({-0.32f, 0.55f, 0.6f}, {-0.16f, 0.85f, 6.4f});
    rails.Append(MakeBox({0.16f, 0.55f, 0.6f}, {0.32f, 0.85f, 6.4f}));
    parts.Add("RAILS", rails, {0.78f, 0.80f, 0.84f});
    Geometry coils;
    // Six rings, at z = 1.0 to 5.5. They are centred at 0.7, the middle of the rails' height, and
    // the radius of 0.42 encloses the rails' outer corners, about 0.35 from that centre.
    for (f32 z = 1.0f; z < 6.2f; z += 0.9f) coils.Append(AlongZ(0.42f, 0.18f, 0, 0.7f, z, 12));
    parts.Add("COILS", coils, {0.30f, 0.75f, 1.0f});
    return parts.Bytes("railgun");
}

std::vector<u8> BuildChainGun() {
    Parts parts;
    parts.Add("BASE", MakeBox({-0.5f, 0, -0.6f}, {0.5f, 0.5f, 0.6f}), {0.30f, 0.30f, 0.26f});
    parts.Add("DRUM", AlongX(0.45f, 0.5f, -0.75f, 0.8f, -0.2f, 16), {0.45f, 0.40f, 0.22f});
    // The chain of spike-shaped rounds from the drum into the breech.
    Geometry links;
    // Each link is 0.08 wide at a pitch of 0.14. The four run from x = -0.55, just inside the
    // drum's end at -0.5, to -0.05, over the housing.
    for (int i = 0; i < 4; ++i) links.Append(MakeBox({-0.55f + 0.14f * f32(i), 0.95f, -0.1f}, {-0.47f + 0.14f * f32(i), 1.05f, 0.1f}));
    parts.Add("CHAIN", links, {0.72f, 0.60f, 0.30f});
    parts.Add("HOUSING", AlongZ(0.35f, 1.0f, 0, 0.8f, -0.6f, 12), {0.25f, 0.25f, 0.27f});
    Geometry barrels;
    for (int i = 0; i < 6; ++i) {
        // Multiplying before dividing keeps the rounding of each angle below one unit, with no
        // error adding up round the circle.
        const s32 angle = i * 65536 / 6;
        // The barrels sit on a circle of radius 0.2 about y = 0.8, the housing's axis, and start
        // at its front end, z = 0.4. Neighbours are 0.2 apart and 0.14 thick, so they do not
        // touch.
        barrels.Append(AlongZ(0.07f, 2.6f, 0.2f * Engine::Math::Cos(angle), 0.8f + 0.2f * Engine::Math::Sin(angle), 0.4f, 8));
    }
    // Its radius of 0.3 covers the barrels' outer reach of 0.27.
    barrels.Append(AlongZ(0.3f, 0.12f, 0, 0.8f, 2.7f, 12));  // the muzzle clamp
    parts.Add("BARRELS", barrels, {0.12f, 0.12f, 0.13f});
    return parts.Bytes("chaingun");
}

// The flash at a muzzle, about 2.4 units across.
std::vector<u8> BuildFlash() {
    Parts parts;
    Geometry star = MakeBox({-0.35f, -0.35f, -0.35f}, {0.35f, 0.35f, 0.35f});
    star.Append(MakeBox({-1.2f, -0.12f, -0.12f}, {1.2f, 0.12f, 0.12f}));
    star.Append(MakeBox({-0.12f, -1.2f, -0.12f}, {0.12f, 1.2f, 0.12f}));
    // The z spike is lopsided: 1.6 forward, along the shot, but only 0.4 back toward the weapon.
    star.Append(MakeBox({-0.12f, -0.12f, -0.4f}, {0.12f, 0.12f, 1.6f}));
    // Has to follow the last Append, since shapes added later would keep their own normals.
    for (ModelWriter::Vertex& v : star.vertices) v.normal = Vector3D(0, 1, 0);
    parts.Add("FLASH", star, {1.0f, 0.92f, 0.55f});
    return parts.Bytes("flash");
}

// ---- the enemy ----

std::vector<u8> BuildMole() {
    Parts parts;
    const Rgb fur{0.36f, 0.24f, 0.15f};
    const Rgb mud{0.25f, 0.18f, 0.11f};
    // A round body from stacked, narrowing boxes.
    Geometry body;
    // Half widths of six layers from the ground up, each 0.8 high, for a body 4.8 tall. The depth
    // is 1.1 times the width, so the widest layer reaches z = 3.41.
    const f32 radii[] = {2.4f, 2.9f, 3.1f, 2.9f, 2.4f, 1.6f};
    for (int i = 0; i < 6; ++i) {
        const f32 r = radii[i];
        body.Append(MakeBox({-r, f32(i) * 0.8f, -r * 1.1f}, {r, f32(i + 1) * 0.8f, r * 1.1f}));
    }
    parts.Add("BODY", body, fur);
    Geometry splashes;
    for (int i = 0; i < 5; ++i) {
        // Even splashes go to -x and odd ones to +x. Only the centre is mirrored, so the box's
        // minimum stays below its maximum on both sides.
        const f32 side = i % 2 == 0 ? -1.0f : 1.0f;
        splashes.Append(MakeBox({side * 2.95f - 0.05f, 0.6f + 0.5f * f32(i), -1.5f + 0.6f * f32(i)},
                                {side * 2.95f + 0.05f, 1.2f + 0.5f * f32(i), -0.6f + 0.6f * f32(i)}));
    }
    parts.Add("MUD", splashes, mud);
    // The snout starts at z = 3.0, inside the body layer whose front is at 3.19, so no gap shows.
    // It ends at 4.4, where the nose begins.
    parts.Add("SNOUT", AlongZ(0.7f, 1.4f, 0, 2.6f, 3.0f, 12), {0.93f, 0.60f, 0.62f});
    parts.Add("NOSE", AlongZ(0.35f, 0.2f, 0, 2.6f, 4.4f, 10), {0.60f, 0.25f, 0.30f});
    Geometry eyes = MakeBox({-1.1f, 3.4f, 2.9f}, {-0.7f, 3.75f, 3.05f});
    eyes.Append(MakeBox({0.7f, 3.4f, 2.9f}, {1.1f, 3.75f, 3.05f}));
    parts.Add("EYES", eyes, {0.03f, 0.03f, 0.03f});
    // Broad, flat digging hands with three long claws each, turned out to the sides.
    Geometry palms, claws;
    for (f32 side : {-1.0f, 1.0f}) {
        // Turns each hand 22.5 degrees away from the middle. Palm and claws are laid out round the
        // hand's own origin and share this matrix, which keeps the claws attached when the hand is
        // moved.
        const Matrix turn = Matrix::GetRotationY(s32(side * kQuarterTurn / 4)) *
                            Matrix::GetTranslation(side * 2.6f, 1.2f, 2.6f);
        palms.Append(Placed(MakeBox({-0.9f, 0, -0.3f}, {0.9f, 1.4f, 0.3f}), turn));
        for (int c = 0; c < 3; ++c) {
            const f32 x = -0.6f + 0.6f * f32(c);
            claws.Append(Placed(MakeBox({x - 0.12f, -0.5f, 0.1f}, {x + 0.12f, 0.2f, 0.9f}), turn));
        }
    }
    parts.Add("HANDS", palms, {0.90f, 0.62f, 0.60f});
    parts.Add("CLAWS", claws, {0.92f, 0.90f, 0.82f});
    const s32 jaw = parts.Bone("U_AGO_0", {0, 2.1f, 3.2f});
    // The one mesh here that does not follow the root, so the jaw can move alone. Its box is laid
    // out round the origin, with the back edge at z = 0.
    parts.Add("JAW", MakeBox({-0.5f, -0.2f, 0}, {0.5f, 0.1f, 0.9f}), {0.80f, 0.45f, 0.48f}, jaw);
    return parts.Bytes("mole");
}

// A new model needs an entry only here, as the list of kinds is read from this table. Being a
// local static, the table is filled on first use.
const std::map<std::string, std::function<std::vector<u8>()>>& Builders() {
    static const std::map<std::string, std::function<std::vector<u8>()>> kBuilders = {
        {"train2000", BuildTrain2000},
        {"railgun", BuildRailgun},
        {"chaingun", BuildChainGun},
        {"mole", BuildMole},
        {"flash", BuildFlash},
    };
    return kBuilders;
}

}  // namespace

// Filled once, on the first call. The names come in the map's sorted order: chaingun, flash, mole,
// railgun, train2000.
const std::vector<std::string>& BattleModelKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> names;
        for (const auto& [name, build] : Builders()) names.push_back(name);
        return names;
    }();
    return kinds;
}

// Nothing is cached: each call builds the model afresh.
std::vector<u8> BuildBattleModel(const std::string& kind) {
    const auto it = Builders().find(kind);
    if (it == Builders().end()) throw std::runtime_error("unknown battle model \"" + kind + "\"");
    return it->second();
}

}  // namespace DataGen
