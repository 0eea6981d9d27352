#include "BattleField.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "ModelBuilder.h"
#include "OpenShapes.h"

namespace DataGen {

namespace {

using Engine::Math::CRandom;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::Geometry;
using ModelWriter::MakeBox;
using ModelWriter::ModelBuilder;

constexpr s32 kQuarterTurn = 16384;  // engine angle units: 65536 a turn

s32 AddColour(ModelBuilder& model, const char* name, f32 r, f32 g, f32 b) {
    ModelWriter::Material material;
    material.name = name;
    material.color[0] = r;
    material.color[1] = g;
    material.color[2] = b;
    material.color[3] = 1;
    return model.AddMaterial(material);
}

Geometry PlacedBox(const Vector3D& min, const Vector3D& max, const Matrix& place) {
    Geometry box = MakeBox(min, max);
    box.Transform(place);
    return box;
}

// The battle's light shines straight down, so a surface that stands upright gets only the dim
// ambient light and looks black from the camera. The sky and the distant hills are scenery that
// should show its own colour: their normals all point up, into the light.
void FaceTheLight(Geometry& g) {
    for (ModelWriter::Vertex& v : g.vertices) v.normal = Vector3D(0, 1, 0);
}

// Ground of 10-unit tiles in two shades of grass, so distance and depth read on screen.
void AddGround(ModelBuilder& model, s32 root) {
    Geometry light, dark;
    for (int tz = -8; tz < 8; ++tz) {
        for (int tx = -8; tx < 8; ++tx) {
            const Geometry tile = MakeBox({f32(tx) * 10, -0.5f, f32(tz) * 10}, {f32(tx + 1) * 10, 0, f32(tz + 1) * 10});
            ((tx + tz) % 2 == 0 ? light : dark).Append(tile);
        }
    }
    model.AddMesh("GROUND_A", light, root, AddColour(model, "grass", 0.42f, 0.56f, 0.28f));
    model.AddMesh("GROUND_B", dark, root, AddColour(model, "grass_dark", 0.37f, 0.50f, 0.25f));
}

// Ballast, sleepers and two rails along x under the party, ending short of the enemy.
void AddTrack(ModelBuilder& model, s32 root, const Vector3D& party) {
    const f32 x0 = party.x - 34, x1 = party.x + 20;
    const f32 railTop = party.y;
    model.AddMesh("BALLAST", MakeBox({x0, 0, -2.2f}, {x1, railTop - 0.35f, 2.2f}), root,
                  AddColour(model, "ballast", 0.47f, 0.44f, 0.40f));
    Geometry sleepers;
    for (f32 x = x0 + 0.6f; x < x1 - 0.4f; x += 1.2f) {
        sleepers.Append(MakeBox({x - 0.2f, railTop - 0.35f, -1.6f}, {x + 0.2f, railTop - 0.2f, 1.6f}));
    }
    model.AddMesh("SLEEPERS", sleepers, root, AddColour(model, "sleeper", 0.36f, 0.23f, 0.13f));
    Geometry rails = MakeBox({x0, railTop - 0.2f, -0.78f}, {x1, railTop, -0.66f});
    rails.Append(MakeBox({x0, railTop - 0.2f, 0.66f}, {x1, railTop, 0.78f}));
    model.AddMesh("RAILS", rails, root, AddColour(model, "rail", 0.72f, 0.74f, 0.78f));
    // A buffer stop at the end of the line.
    model.AddMesh("BUFFER_STOP", MakeBox({x1 - 0.6f, railTop - 0.2f, -1.4f}, {x1, railTop + 1.4f, 1.4f}), root,
                  AddColour(model, "buffer_stop", 0.75f, 0.15f, 0.12f));
}

// The enemy's burrow: a dark hole in a ring of heaped soil clods.
void AddBurrow(ModelBuilder& model, s32 root, const Vector3D& enemy, CRandom& random) {
    Geometry hole = ModelWriter::MakeCylinder(3.2f, 0.06f, 24);
    hole.Transform(Matrix::GetRotationX(-kQuarterTurn) * Matrix::GetTranslation(enemy.x, 0.01f, enemy.z));
    model.AddMesh("BURROW_HOLE", hole, root, AddColour(model, "hole", 0.07f, 0.05f, 0.04f));
    Geometry clods;
    for (int i = 0; i < 18; ++i) {
        const s32 angle = s32(i * 65536 / 18) + random.GetInt(-900, 900);
        const f32 radius = random.GetFloat(3.4f, 4.6f);
        const f32 size = random.GetFloat(0.5f, 1.1f);
        const Matrix place = Matrix::GetRotationY(random.GetInt(0, 65535)) *
                             Matrix::GetTranslation(enemy.x + radius * Engine::Math::Cos(angle), 0.0f,
                                                    enemy.z + radius * Engine::Math::Sin(angle));
        clods.Append(PlacedBox({-size, 0, -size}, {size, size * 0.9f, size}, place));
    }
    model.AddMesh("BURROW_SOIL", clods, root, AddColour(model, "soil", 0.43f, 0.30f, 0.17f));
}

void AddRocksAndHills(ModelBuilder& model, s32 root, CRandom& random) {
    Geometry rocks;
    for (int i = 0; i < 14; ++i) {
        const f32 x = random.GetFloat(-70, 50);
        const f32 z = random.GetFloat(8, 45) * (i % 3 == 0 ? -0.4f : 1.0f);
        const f32 size = random.GetFloat(0.6f, 2.2f);
        const Matrix place = Matrix::GetRotationY(random.GetInt(0, 65535)) * Matrix::GetTranslation(x, 0, z);
        rocks.Append(PlacedBox({-size, -0.3f, -size * 0.8f}, {size, size * 1.1f, size * 0.8f}, place));
    }
    model.AddMesh("ROCKS", rocks, root, AddColour(model, "rock", 0.52f, 0.52f, 0.54f));
    Geometry hills;
    for (int i = 0; i < 7; ++i) {
        const f32 x = -90.0f + f32(i) * 30.0f + random.GetFloat(-6, 6);
        const f32 height = random.GetFloat(10, 24);
        const f32 width = random.GetFloat(14, 22);
        hills.Append(MakeBox({x - width, 0, 70}, {x + width, height, 90}));
    }
    FaceTheLight(hills);
    model.AddMesh("HILLS", hills, root, AddColour(model, "hills", 0.24f, 0.38f, 0.30f));
}

// The sky: a dome over the whole field, from far grass below the horizon (beyond the tiles) to
// the top, paling toward the horizon; its centre is the camera's foot, so every direction the
// fixed battle camera looks at is covered.
void AddSky(ModelBuilder& model, s32 root) {
    constexpr f32 kPi = 3.14159265f, kRadius = 230.0f;
    const Vector3D centre(-10.0f, 0.0f, -45.0f);
    const struct {
        f32 el0, el1, r, g, b;
        const char* name;
    } bands[] = {{-30.0f, 0.0f, 0.33f, 0.45f, 0.24f, "far_ground"},
                 {0.0f, 12.0f, 0.74f, 0.85f, 0.96f, "sky_haze"},
                 {12.0f, 35.0f, 0.52f, 0.70f, 0.93f, "sky_low"},
                 {35.0f, 90.0f, 0.34f, 0.55f, 0.88f, "sky_high"}};
    const auto at = [&](f32 el, f32 az) {
        const f32 e = el * kPi / 180.0f, a = az * 2.0f * kPi;
        return centre + Vector3D(kRadius * std::cos(e) * std::sin(a), kRadius * std::sin(e),
                                 kRadius * std::cos(e) * std::cos(a));
    };
    constexpr int kSegments = 32;
    for (const auto& band : bands) {
        Geometry g;
        for (int i = 0; i < kSegments; ++i) {
            const f32 a0 = f32(i) / kSegments, a1 = f32(i + 1) / kSegments;
            const Vector3D p0 = at(band.el0, a0), p1 = at(band.el1, a0), p2 = at(band.el1, a1), p3 = at(band.el0, a1);
            const Vector3D inward = centre - (p0 + p1 + p2 + p3) * 0.25f;
            if (band.el1 >= 89.9f) {
                Face(g, {p0, p1, p3}, inward);
            } else {
                Face(g, {p0, p1, p2, p3}, inward);
            }
        }
        FaceTheLight(g);
        model.AddMesh(band.name, g, root, AddColour(model, band.name, band.r, band.g, band.b));
    }
}

// Throws when the bone does not look along `forward` (a check of the rotation convention).
void CheckFacing(const ModelBuilder& model, s32 bone, const Vector3D& forward) {
    const Vector3D look = Vector3D(0, 0, 1).TransformNormal(model.GetRestModelMatrix(bone));
    if ((look - forward).LengthSq() > 1e-4f) {
        throw std::runtime_error("battle field: a position bone faces the wrong way");
    }
}

}  // namespace

std::vector<u8> BuildBattleField(const BattleFieldLayout& layout) {
    ModelBuilder model;
    const s32 root = model.AddBone("ROOT", -1);
    const s32 party = model.AddBone("P_POS00", root,
                                    Matrix::GetRotationY(kQuarterTurn) *
                                        Matrix::GetTranslation(layout.party.x, layout.party.y, layout.party.z));
    const s32 enemy = model.AddBone("E_POS00", root,
                                    Matrix::GetRotationY(-kQuarterTurn) *
                                        Matrix::GetTranslation(layout.enemy.x, layout.enemy.y, layout.enemy.z));
    CheckFacing(model, party, {1, 0, 0});
    CheckFacing(model, enemy, {-1, 0, 0});
    CRandom random(layout.seed);
    AddGround(model, root);
    AddTrack(model, root, layout.party);
    AddBurrow(model, root, layout.enemy, random);
    AddRocksAndHills(model, root, random);
    AddSky(model, root);
    std::string error;
    std::vector<u8> bytes = model.WriteGlb(error);
    if (bytes.empty()) {
        throw std::runtime_error("battle field: " + error);
    }
    return bytes;
}

}  // namespace DataGen
