// Cost of the matrix product and of the segment-against-box test used for rail contact.
#include <benchmark/benchmark.h>

#include "Engine/Collision.h"
#include "Engine/Math.h"

namespace {

using Engine::Collision::CBox;
using Engine::Collision::CLine3D;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;

void BM_MatrixProduct(benchmark::State& state) {
    Matrix a;
    a.RotationZXY(1000, 2000, 3000);
    a.Translation(1, 2, 3);
    const Matrix b = Matrix::GetRotationY(777) * Matrix::GetTranslation(0.5f, 0, 0);
    for (auto _ : state) {
        // The product goes back into a, so each multiplication needs the previous result and
        // cannot be moved out of the loop.
        a = a * b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_MatrixProduct);

CBox PlacedBox() {
    CBox box;
    box.CreateBox({-1.5f, -0.5f, -10}, {1.5f, 2.5f, 10}, Matrix());
    Matrix placement;
    placement.RotationZXY(500, 9000, 0);
    placement.Translation(2500, 30, -1800);
    box.Transform(placement);
    return box;
}

void BM_LineBox(benchmark::State& state, Vector3D offset) {
    const CBox box = PlacedBox();
    // Local (0, 1, 0) is the middle of the box, as y runs from -0.5 to 2.5. The placement carries
    // it into the world, and the 10-unit segment is centred there.
    const Vector3D centre = Vector3D(0, 1, 0).TransformCoord(box.GetMatrix());
    const CLine3D line(centre + offset + Vector3D(-5, 0, 0), centre + offset + Vector3D(5, 0, 0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Collision::Line_Box_3D(line, box));
    }
}
BENCHMARK_CAPTURE(BM_LineBox, hit, Vector3D(0, 0, 0));
// The corners lie about 10.2 from the box's middle, so 50 up clears it however it is turned.
BENCHMARK_CAPTURE(BM_LineBox, miss, Vector3D(0, 50, 0));

}  // namespace
