#pragma once
// What the train model builders share: a model under construction with one material per colour,
// shapes placed in the engine's axes (+x right, +y up, +z forward, the rails' top at y = 0) and a
// small repeatable random source for the spark and arc shapes.
#include <optional>
#include <string>
#include <vector>

#include "ModelBuilder.h"
#include "OpenShapes.h"
#include "TrainSheet.h"

namespace DataGen::TrainKit {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::Geometry;

constexpr s32 kQuarterTurn = 16384;  // engine angle units, 65536 a turn
constexpr s32 kHalfTurn = 32768;
// Every car body's underframe reaches at least this far below its floor along its whole length.
constexpr f32 kUnderframeDepth = 0.2f;

// A model being built: bones by name and meshes of one colour each.
class Model {
public:
    // Adds bone 0, the root, named `root`.
    explicit Model(const std::string& root = "ROOT");

    s32 Root() const { return 0; }
    // A bone at `at` in its parent's space (turned by `turnY` about y first).
    s32 Bone(const std::string& name, s32 parent, const Vector3D& at = {}, s32 turnY = 0);
    // `geometry` in the space of `bone`, drawn in one colour. `doubleSided` unset: one side only
    // where every shape is closed; false for shapes left open only where nothing can see in.
    void Mesh(const std::string& name, const Geometry& geometry, const Rgb& color, s32 bone = 0,
              std::optional<bool> doubleSided = {});
    // A mesh skinned to `joints` in model space at the rest pose.
    void SkinnedMesh(const std::string& name, const Geometry& geometry, const std::vector<s32>& joints,
                     const Rgb& color);
    void Collision(s32 part, const Geometry& geometry, s32 bone = 0);
    ModelWriter::ModelBuilder& Builder() { return m_Model; }

    // The file's bytes; throws std::runtime_error naming `what` when the model cannot be written.
    std::vector<u8> Bytes(const std::string& what) const;

private:
    ModelWriter::ModelBuilder m_Model;
};

Geometry Box(const Vector3D& lo, const Vector3D& hi);
Geometry Placed(Geometry geometry, const Matrix& place);
// A square bar of half-thickness `t` from `from` to `to`.
Geometry Rod(const Vector3D& from, const Vector3D& to, f32 t);
// A flat plate `halfWidth` to each side in x and `t` thick, running from `from` to `to` (both at
// x = 0): a raked windscreen, a plough blade.
Geometry Slab(const Vector3D& from, const Vector3D& to, f32 halfWidth, f32 t);
// An upright plate `halfHeight` above and below the line from `from` to `to`, `t` thick.
Geometry Fin(const Vector3D& from, const Vector3D& to, f32 halfHeight, f32 t);
// Cylinders: along x centred on `centre`, along z from `start` (its near cap at `start`), upright
// standing on `base` (its near cap at `base`).
Geometry AlongX(f32 radius, f32 length, const Vector3D& centre, int sides = 12, Caps caps = Caps::Both);
Geometry AlongZ(f32 radius, f32 length, const Vector3D& start, int sides = 12, Caps caps = Caps::Both);
Geometry Upright(f32 radius, f32 height, const Vector3D& base, int sides = 12, Caps caps = Caps::Both);
// A thin rod of half-thickness `t` from `from` to `to` as two crossed quads along it, for a
// material drawn from both sides: a spark's streak looks the same with a third of a bar's triangles.
Geometry CrossedQuads(const Vector3D& from, const Vector3D& to, f32 t);
// Both sides of every triangle (for thin shapes seen from either side).
Geometry TwoSided(Geometry geometry);

// A repeatable random source (the same shapes on every machine).
class Random {
public:
    explicit Random(u32 seed) : m_nState(seed * 2654435761u + 1u) {}
    f32 Next(f32 lo, f32 hi);

private:
    u32 m_nState;
};

// Builders of the train models, one kind each.
std::vector<u8> BuildCarBody(const TrainSheet& train, const CarSheet& car);
std::vector<u8> BuildCarCollision(const TrainSheet& train, const CarSheet& car);
std::vector<u8> BuildBogie(const TrainSheet& train);
std::vector<u8> BuildPantograph(const TrainSheet& train, const ExtraSheet& extra);
std::vector<u8> BuildOptionPart(const TrainSheet& train, s32 k);
std::vector<u8> BuildDriftMarker(f32 laneSpacing);
std::vector<u8> BuildDerailMarker(f32 laneSpacing);
std::vector<u8> BuildArc();
std::vector<u8> BuildWheelFire();
std::vector<u8> BuildTrail(s32 joints);

}  // namespace DataGen::TrainKit
