// Boxes, cylinders, strips and grids, and the skin weights that bend them.
#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace ModelWriter {
namespace {

// Adds the quad a b c d (clockwise seen from the front) with one normal.
void AddQuad(Geometry& g, const Vector3D& a, const Vector3D& b, const Vector3D& c, const Vector3D& d,
             const Vector3D& normal) {
    // The base is read before the corners go in, so the six indices land on this quad's own
    // vertices: with 8 vertices already present they become 8, 9, 10, 8, 10, 11.
    const u32 base = u32(g.vertices.size());
    const Vector3D corners[4] = {a, b, c, d};
    const Vector2D uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = corners[i];
        v.normal = normal;
        v.uv = uvs[i];
        g.vertices.push_back(v);
    }
    for (u32 i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        g.indices.push_back(base + i);
    }
}

}  // namespace

void Geometry::Append(const Geometry& other) {
    // Indices in `other` count from its own first vertex, so they shift by the vertices already
    // here: with 4 present, its index 2 becomes 6. `other` must be a different geometry, since
    // both lists grow while it is read.
    const u32 base = u32(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (u32 i : other.indices) {
        indices.push_back(base + i);
    }
}

// The indices stay as they are, so a mirroring matrix would leave the triangles winding against
// their normals. Normals are brought back to unit length in case the matrix scales.
void Geometry::Transform(const Matrix& m) {
    for (Vertex& v : vertices) {
        v.position = v.position.TransformCoord(m);
        v.normal = v.normal.TransformNormal(m).Normalized();
    }
}

namespace {

// A position on a grid of a thousandth of a unit, so corners repeated per face meet.
using GridPoint = std::tuple<long, long, long>;
GridPoint OnGrid(const Vector3D& p) {
    return {std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)};
}

}  // namespace

// Each triangle must wind along its normals and then books its three edges; an edge shared by two
// neighbours is booked once each way and sums to zero. An empty or incomplete triangle list, or an
// index past the vertices, counts as not closed.
bool IsClosedOutward(const Geometry& g) {
    if (g.indices.empty() || g.indices.size() % 3 != 0) {
        return false;
    }
    std::map<std::pair<GridPoint, GridPoint>, int> edges;  // +1 each way a→b, -1 each way b→a
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        const Vertex* v[3];
        for (int k = 0; k < 3; ++k) {
            const u32 index = g.indices[t + size_t(k)];
            if (index >= g.vertices.size()) return false;
            v[k] = &g.vertices[index];
        }
        const Vector3D turn = (v[1]->position - v[0]->position).Cross(v[2]->position - v[0]->position);
        for (int k = 0; k < 3; ++k) {
            if (turn.Dot(v[k]->normal) < 0.0f) return false;  // faces against its normals
            // Positions are compared, not indices, because the shapes here repeat corners per
            // face: x = 1.2341 and x = 1.2343 both become 1234. An edge whose ends share a grid
            // point is not booked at all.
            const GridPoint a = OnGrid(v[k]->position), b = OnGrid(v[(k + 1) % 3]->position);
            if (a < b) {
                ++edges[{a, b}];
            } else if (b < a) {
                --edges[{b, a}];
            }
        }
    }
    for (const auto& [edge, balance] : edges) {
        if (balance != 0) return false;  // an open edge, or two triangles running it one way
    }
    return true;
}

// `lo` must lie below `hi` on each axis; swapping them on one axis turns the box inside out. Faces
// share no vertices, which gives 24 vertices and lets each face keep a flat normal.
Geometry MakeBox(const Vector3D& lo, const Vector3D& hi) {
    Geometry g;
    const f32 x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    // Each face clockwise as seen from outside.
    AddQuad(g, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1});  // front (-z)
    AddQuad(g, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {0, 0, 1});   // back (+z)
    AddQuad(g, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {-1, 0, 0});  // left (-x)
    AddQuad(g, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});   // right (+x)
    AddQuad(g, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0});   // top (+y)
    AddQuad(g, {x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {0, -1, 0});  // bottom (-y)
    return g;
}

// Each side adds a quad and one triangle per cap with 10 vertices of its own, so 6 sides give 60
// vertices and 24 triangles. Fewer than 3 sides are raised to 3, the least that encloses a volume.
Geometry MakeCylinder(f32 radius, f32 length, int sides) {
    Geometry g;
    sides = std::max(sides, 3);
    auto ring = [&](int i) {
        const f32 a = Engine::Math::kTwoPi * f32(i) / f32(sides);
        return Vector3D(std::cos(a) * radius, std::sin(a) * radius, 0);
    };
    for (int i = 0; i < sides; ++i) {
        // The last q is computed at the full turn, so rounding can set it a hair off ring(0);
        // IsClosedOutward still joins the two through its grid.
        const Vector3D p = ring(i), q = ring(i + 1);
        const Vector3D n = ((p + q) * 0.5f).Normalized();
        const Vector3D zl(0, 0, length);
        AddQuad(g, q, q + zl, p + zl, p, n);  // side, clockwise seen from outside
        // Caps: a fan triangle each, clockwise seen from outside.
        for (const bool far : {false, true}) {
            const Vector3D c(0, 0, far ? length : 0);
            const Vector3D a = far ? p + zl : q;
            const Vector3D b = far ? q + zl : p;
            const u32 base = u32(g.vertices.size());
            for (const Vector3D& pos : {c, a, b}) {
                Vertex v;
                v.position = pos;
                v.normal = Vector3D(0, 0, far ? 1.0f : -1.0f);
                g.vertices.push_back(v);
            }
            g.indices.insert(g.indices.end(), {base, base + 1, base + 2});
        }
    }
    return g;
}

Geometry MakeStrip(f32 width, f32 length, int segments) {
    Geometry g;
    segments = std::max(segments, 1);
    const f32 hw = width * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        const f32 z = length * f32(i) / f32(segments);
        for (const f32 x : {-hw, hw}) {
            Vertex v;
            v.position = {x, 0, z};
            v.normal = {0, 1, 0};
            v.uv = {x < 0 ? 0.0f : 1.0f, f32(i) / f32(segments)};
            g.vertices.push_back(v);
        }
    }
    // Row i starts at vertex 2i, left before right. With 2 segments there are 6 vertices, and the
    // second quad uses 2, 4, 5, 3.
    for (int i = 0; i < segments; ++i) {
        const u32 a = u32(i * 2), b = a + 2, c = a + 3, d = a + 1;  // left near, left far, right far, right near
        g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
    }
    return g;
}

Geometry MakeGrid(f32 size, int cells) {
    Geometry g;
    cells = std::max(cells, 1);
    const f32 step = size / f32(cells);
    const f32 origin = -size * 0.5f;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            Vertex v;
            v.position = {origin + step * f32(i), 0, origin + step * f32(j)};
            v.normal = {0, 1, 0};
            v.uv = {f32(i) / f32(cells), f32(j) / f32(cells)};
            g.vertices.push_back(v);
        }
    }
    const u32 row = u32(cells + 1);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            // Neighbouring cells share vertices, and one row further in z is `row` indices on.
            // With 2 cells a side, row is 3 and the cell i = 1, j = 1 uses 4, 7, 8, 5.
            const u32 a = u32(j) * row + u32(i), b = a + row, c = b + 1, d = a + 1;
            g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
        }
    }
    return g;
}

// The slots written here index the joint list later given to AddSkinnedMesh, so both lists need
// the same order. An empty jointZ leaves the weights untouched.
void SkinAlongZ(Geometry& geometry, const std::vector<f32>& jointZ) {
    if (jointZ.empty()) {
        return;
    }
    for (Vertex& v : geometry.vertices) {
        const f32 z = v.position.z;
        v.joints = {0, 0, 0, 0};
        v.weights = {1.0f, 0, 0, 0};
        if (z <= jointZ.front()) {
            continue;
        }
        if (z >= jointZ.back()) {
            v.joints[0] = u16(jointZ.size() - 1);
            continue;
        }
        // Finds the last joint at or before z, which relies on the ascending order; the two end
        // tests above keep k + 1 in range. With joints at 0, 10 and 30, z = 15 gives k = 1 and u =
        // 0.25: slot 1 weighs 0.75 and slot 2 weighs 0.25.
        const size_t k = size_t(std::upper_bound(jointZ.begin(), jointZ.end(), z) - jointZ.begin()) - 1;
        const f32 span = jointZ[k + 1] - jointZ[k];
        const f32 u = span > 0 ? (z - jointZ[k]) / span : 0.0f;
        v.joints = {u16(k), u16(k + 1), 0, 0};
        v.weights = {1.0f - u, u, 0, 0};
    }
}

void BindAll(Geometry& geometry, u16 slot) {
    for (Vertex& v : geometry.vertices) {
        v.joints = {slot, 0, 0, 0};
        v.weights = {1.0f, 0, 0, 0};
    }
}

}  // namespace ModelWriter
