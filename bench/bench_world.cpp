// Costs of the 3D side: posing a race's rail sections, segment tests with and without the
// bounding hierarchy, and the contact tests between six trains.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ModelBuilder.h"
#include "world/SceneActor.h"
#include "world/WorldFactory.h"

namespace {

using Engine::IModelData;
using Engine::ISceneActor;
using Engine::IWorldScene;
using Engine::Collision::CLine3D;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using ModelWriter::Geometry;
using ModelWriter::ModelBuilder;

// Writes the builder's model as GLB and loads it back; both steps get the same error string, which
// is printed before aborting on a null model. Callers therefore use the result unchecked, and they
// own it: each one releases it at its end.
IModelData* LoadOrDie(const ModelBuilder& builder) {
    std::string error;
    IModelData* model = Engine::World::LoadModelData(builder.WriteGlb(error), error);
    if (!model) {
        std::fprintf(stderr, "bench model: %s\n", error.c_str());
        std::abort();
    }
    return model;
}

// A rail section of 35 bones: "ROOT", "J00".."J33" along +z, a strip skinned to the joints.
ModelBuilder RailSection() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    std::vector<s32> chain;
    std::vector<f32> jointZ;
    s32 parent = root;
    // The chain and jointZ grow together, so entry i of both describes the same joint, which
    // SkinAlongZ needs to match heights to bones. A new joint that goes into one list must go into
    // the other.
    for (int i = 0; i < 34; ++i) {
        // Adding 100 and dropping the first digit pads the number to two places: 0 gives "100" and
        // then "J00", 33 gives "J33". J00 sits on the root and each later joint one unit past its
        // parent, so joint i rests at z = i.
        parent = b.AddBone("J" + std::to_string(100 + i).substr(1), parent,
                           Matrix::GetTranslation(0, 0, i == 0 ? 0.0f : 1.0f));
        chain.push_back(parent);
        jointZ.push_back(f32(i));
    }
    Geometry strip = ModelWriter::MakeStrip(3, 33, 66);
    ModelWriter::SkinAlongZ(strip, jointZ);
    b.AddSkinnedMesh("RAIL", strip, chain);
    return b;
}

// Posing every rail section of a race view for one frame: reset, place, bend each joint, update.
void BM_PoseRailSections128(benchmark::State& state) {
    IModelData* model = LoadOrDie(RailSection());
    IWorldScene* scene = Engine::World::CreateWorldScene(5120, 1);
    std::vector<ISceneActor*> actors;
    for (int i = 0; i < 128; ++i) {
        actors.push_back(scene->CreateActor(model));
    }
    // Looked up once for all actors, as they share one model. The code below counts on from this
    // index, so the joints must stay consecutive bones, in the order RailSection adds them.
    const s32 first = actors[0]->FindBone("J00");
    s32 frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < actors.size(); ++i) {
            ISceneActor* a = actors[i];
            // The joint matrices are multiplied in place below, so every frame has to start from
            // the reset pose; otherwise the bends would pile up from one frame to the next.
            a->ResetTransform();
            a->SetTranslation({f32(i) * 33.0f, 0, 0});
            Matrix& start = a->GetBoneLocalMatrix(first);
            start = start * Matrix::GetRotationX(200) * Matrix::GetRotationY(s32(i) * 100);
            // The low three bits of the frame number vary the angle from 300 to 307, so successive
            // frames do not pose the same bend: frame 9 gives 301.
            const Matrix bend = Matrix::GetRotationY(300 + (frame & 7)) * Matrix::GetRotationX(20);
            for (s32 k = first + 1; k < first + 34; ++k) {
                Matrix& local = a->GetBoneLocalMatrix(k);
                local = local * bend;
            }
            a->UpdateTransform();
        }
        benchmark::DoNotOptimize(actors.back()->GetBoneWorldMatrix(first + 33));
    }
    for (ISceneActor* a : actors) {
        a->Release();
    }
    scene->Release();
    model->Release();
}
BENCHMARK(BM_PoseRailSections128)->Unit(benchmark::kMicrosecond);

// A rolling ground of 10,082 triangles, skinned to a chain so it can be posed.
struct PosedGround {
    IModelData* model = nullptr;
    IWorldScene* scene = nullptr;
    ISceneActor* actor = nullptr;
    std::vector<CLine3D> segments;

    PosedGround() {
        ModelBuilder b;
        const s32 root = b.AddBone("ROOT", -1);
        const s32 a = b.AddBone("A", root, Matrix::GetTranslation(0, 0, -20));
        const s32 c = b.AddBone("B", a, Matrix::GetTranslation(0, 0, 40));
        // 71 by 71 cells of two triangles each make the 10,082.
        Geometry ground = ModelWriter::MakeGrid(80, 71);
        for (auto& v : ground.vertices) {
            v.position.y = std::sin(v.position.x * 0.3f) * std::cos(v.position.z * 0.2f) * 3.0f;
        }
        // These heights are the joints' rest positions: A at -20, and B 40 further along from A,
        // at 20.
        ModelWriter::SkinAlongZ(ground, {-20, 20});
        b.AddSkinnedMesh("GROUND", ground, {a, c});
        model = LoadOrDie(b);
        scene = Engine::World::CreateWorldScene(16, 1);
        actor = scene->CreateActor(model);
        actor->ResetTransform();
        // Bone 2 is "B", the third bone added after "ROOT" and "A"; adding a bone before it would
        // shift this index.
        Matrix& bend = actor->GetBoneLocalMatrix(2);
        bend = bend * Matrix::GetRotationX(1500);  // pose it: the far half tilts
        actor->UpdateTransform();
        actor->InitAfterCreate();
        // The fixed argument gives both hit-test benchmarks the same segments, so their times can
        // be compared.
        Engine::Math::CRandom random(5);
        for (int i = 0; i < 256; ++i) {
            const Vector3D p(random.GetFloat(-40, 40), 20, random.GetFloat(-40, 40));
            // Each segment drops 40 units while drifting at most 5 in x and in z, so it runs
            // steeply down through the ground.
            const Vector3D q(p.x + random.GetFloat(-5, 5), -20, p.z + random.GetFloat(-5, 5));
            segments.push_back({p, q});
        }
    }
    ~PosedGround() {
        actor->Release();
        scene->Release();
        model->Release();
    }
};

template <bool kHierarchy>
void HitSegments(benchmark::State& state) {
    PosedGround ground;
    auto* actor = static_cast<Engine::World::SceneActor*>(ground.actor);
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // The mask wraps the index from 255 back to 0, which works because there are exactly 256
        // segments; another count needs another wrap.
        const CLine3D& s = ground.segments[i++ & 255];
        Engine::cHitRecord hit;
        hits += kHierarchy ? actor->HitTestSegment(s, &hit) : actor->HitTestSegmentBruteForce(s, &hit);
    }
    benchmark::DoNotOptimize(hits);
}

void BM_HitTestSegment10kTrianglesBvh(benchmark::State& state) {
    HitSegments<true>(state);
}
void BM_HitTestSegment10kTrianglesBruteForce(benchmark::State& state) {
    HitSegments<false>(state);
}
BENCHMARK(BM_HitTestSegment10kTrianglesBvh);
BENCHMARK(BM_HitTestSegment10kTrianglesBruteForce);

// A car's collision model: front, rear and three parts on each side.
ModelBuilder CarCollision() {
    ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddCollisionPart(1, ModelWriter::MakeBox({-1.4f, 0, 9.6f}, {1.4f, 3.5f, 10}), root);
    b.AddCollisionPart(2, ModelWriter::MakeBox({-1.4f, 0, -10}, {1.4f, 3.5f, -9.6f}), root);
    for (int i = 0; i < 3; ++i) {
        // The three side parts start at -9.6, -3.2 and 3.2, and the last ends at 9.6, where the
        // front box begins. Parts 3 to 5 line the negative x side, 6 to 8 the positive one.
        const f32 z0 = -9.6f + 6.4f * f32(i);
        b.AddCollisionPart(3 + i, ModelWriter::MakeBox({-1.4f, 0, z0}, {-1.2f, 3.5f, z0 + 6.4f}), root);
        b.AddCollisionPart(6 + i, ModelWriter::MakeBox({1.2f, 0, z0}, {1.4f, 3.5f, z0 + 6.4f}), root);
    }
    return b;
}

// Six trains of four cars on neighbouring tracks, some running side by side close enough to touch;
// every train's head car is tested against every car of the other five (30 ordered pairs).
void BM_HitTestActorSixTrains(benchmark::State& state) {
    IModelData* model = LoadOrDie(CarCollision());
    IWorldScene* scene = Engine::World::CreateWorldScene(64, 1);
    constexpr int kTrains = 6, kCars = 4;
    std::vector<std::vector<ISceneActor*>> trains(kTrains);
    for (int t = 0; t < kTrains; ++t) {
        for (int c = 0; c < kCars; ++c) {
            ISceneActor* a = scene->CreateActor(model);
            a->ResetTransform();
            // Tracks lie 2.75 apart and cars are 2.8 wide, so before rotation neighbours overlap
            // by 0.05 wherever they are level in z. Cars are 20 long at a spacing of 20.5, leaving
            // gaps of 0.5 within a train.
            a->SetTranslation({f32(t) * 2.75f, 0, f32(t % 3) * 7.0f - f32(c) * 20.5f});
            a->Rotate2(t * 40);
            a->UpdateTransform();
            a->InitAfterCreate();
            trains[t].push_back(a);
        }
    }
    int contacts = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTrains; ++i) {
            for (int j = 0; j < kTrains; ++j) {
                if (i == j) {
                    continue;
                }
                // Train j's head meets all four cars of train i, so a frame makes 30 × 4 = 120
                // tests, plus one reverse test for each contact found.
                ISceneActor* head = trains[j][0];
                for (ISceneActor* car : trains[i]) {
                    if (head->HitTestActor(car)) {
                        // Adds the part number, not one per contact, and reads it before the
                        // reverse test runs.
                        contacts += head->GetContact().m_nPart;
                        car->HitTestActor(head);
                    }
                }
            }
        }
    }
    benchmark::DoNotOptimize(contacts);
    // The sum runs over all iterations, so dividing by their number gives a figure that does not
    // depend on how long the benchmark ran.
    state.counters["contact part sum per frame"] = benchmark::Counter(f64(contacts) / f64(state.iterations()));
    for (auto& train : trains) {
        for (ISceneActor* a : train) {
            a->Release();
        }
    }
    scene->Release();
    model->Release();
}
BENCHMARK(BM_HitTestActorSixTrains)->Unit(benchmark::kMicrosecond);

}  // namespace
