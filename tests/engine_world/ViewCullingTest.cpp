// What a drawing backend may leave out: bounding spheres of posed meshes, placed by world
// matrices, tested against the camera's view volume, and the point lights that reach them. Every
// test that drops something must be conservative: nothing dropped may reach a drawn pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "world/SceneCamera.h"
#include "world/ViewCulling.h"

namespace {

using Engine::ScenePointLight;
using Engine::Math::Matrix;
using Engine::Math::Vector3D;
using Engine::World::BoundingSphere;
using Engine::World::LightSelection;
using Engine::World::PlaceSphere;
using Engine::World::PointLightsReaching;
using Engine::World::SphereAround;
using Engine::World::ViewFrustum;

Vector3D RandomPoint(std::mt19937& random, f32 extent) {
    std::uniform_real_distribution<f32> d(-extent, extent);
    return {d(random), d(random), d(random)};
}

// A point on or in the sphere, spread over its surface as well as its inside.
Vector3D PointIn(std::mt19937& random, const BoundingSphere& sphere) {
    Vector3D direction;
    do {
        direction = RandomPoint(random, 1.0f);
    } while (direction.LengthSq() < 1e-4f || direction.LengthSq() > 1.0f);
    const f32 scale = std::uniform_int_distribution<int>(0, 1)(random) ? 1.0f : std::sqrt(direction.LengthSq());
    return sphere.centre + direction.Normalized() * (sphere.radius * scale);
}

// The scene camera's projection as OpenGL clips it (y turned over, depth -w .. w), as the window
// backend draws with it.
Matrix ClipMatrix(const Vector3D& eye, const Vector3D& target, s32 roll, f32 nearClip, f32 farClip) {
    auto* camera = new Engine::World::SceneCamera;
    camera->SetProjection(nearClip, farClip, 0x2000, 1280.0f, 720.0f);
    camera->LookAt(eye, target, roll);
    camera->Update();
    Matrix fix;
    fix(1, 1) = -1;
    fix(2, 2) = 2;
    fix(3, 2) = -1;
    const Engine::SceneCameraState& state = camera->GetState();
    Matrix clip = state.view * state.projection;
    clip.Multiply(fix);
    camera->Release();
    return clip;
}

bool InsideClipVolume(const Vector3D& p, const Matrix& m) {
    f32 c[4];
    for (int j = 0; j < 4; ++j) c[j] = p.x * m(0, j) + p.y * m(1, j) + p.z * m(2, j) + m(3, j);
    return std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && std::fabs(c[2]) <= c[3];
}

TEST(ViewCulling, TheSphereAroundPointsHoldsThemAllAndNoPointsGiveNone) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<Vector3D> points(size_t(1 + round * 3));
        const Vector3D offset = RandomPoint(random, 500.0f);
        for (Vector3D& p : points) p = offset + RandomPoint(random, 1.0f + f32(round));
        const BoundingSphere sphere = SphereAround(points);
        ASSERT_TRUE(sphere.IsKnown());
        for (const Vector3D& p : points) EXPECT_LE((p - sphere.centre).Length(), sphere.radius * 1.0001f + 1e-4f);
    }
    const BoundingSphere box = SphereAround({{-1, -2, -3}, {1, 2, 3}, {0, 0, 0}});
    EXPECT_EQ(box.centre, Vector3D(0, 0, 0));
    EXPECT_NEAR(box.radius, std::sqrt(14.0f), 1e-5f);
    EXPECT_FALSE(SphereAround({}).IsKnown());
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    EXPECT_FALSE(SphereAround({{0, 0, 0}, {nan, 0, 0}}).IsKnown()) << "a broken vertex bounds nothing";
}

TEST(ViewCulling, APlacedSphereHoldsEveryPlacedPoint) {
    Matrix turned;
    turned.RotationZXY(0x1234, 0x2345, 0x3456);
    Matrix stretched;
    stretched.Scaling(3.0f, 0.5f, 1.0f);
    stretched.Multiply(turned);
    Matrix sheared;
    sheared(1, 0) = 2.0f;  // y carried into x
    Matrix mirrored;
    mirrored.Scaling(-2.0f, 2.0f, 2.0f);
    const Matrix worlds[] = {Matrix(), turned, stretched, sheared, mirrored};
    std::mt19937 random(11);
    for (Matrix world : worlds) {
        world.Translation(100.0f, -20.0f, 300.0f);
        const BoundingSphere local{{1, 2, 3}, 5};
        const BoundingSphere placed = PlaceSphere(local, world);
        ASSERT_TRUE(placed.IsKnown());
        for (int i = 0; i < 500; ++i) {
            const Vector3D p = PointIn(random, local);
            EXPECT_LE((p.TransformCoord(world) - placed.centre).Length(), placed.radius * 1.0001f + 1e-3f);
        }
    }
    Matrix uniform;
    uniform.Scaling(2.0f, 2.0f, 2.0f);
    uniform.Multiply(turned);
    EXPECT_NEAR(PlaceSphere({{0, 0, 0}, 5}, uniform).radius, 10.0f, 1e-4f) << "rotations and scales stay tight";

    Matrix projective;
    projective(2, 3) = 1.0f;
    EXPECT_FALSE(PlaceSphere({{0, 0, 0}, 1}, projective).IsKnown());
    EXPECT_FALSE(PlaceSphere(BoundingSphere{}, Matrix()).IsKnown());
}

TEST(ViewCulling, TheFrustumDropsOnlySpheresWhollyOutsideTheView) {
    const Matrix clip = ClipMatrix({0, 3, 0}, {0, 3, 100}, 0, 1.0f, 512.0f);
    const ViewFrustum frustum(clip);
    const struct {
        BoundingSphere sphere;
        bool excluded;
    } cases[] = {
        {{{0, 3, 50}, 1}, false},      // ahead
        {{{0, 3, -50}, 10}, true},     // behind the eye
        {{{0, 3, 0.8f}, 0.5f}, false},  // across the near plane
        {{{0, 3, 0.2f}, 0.5f}, true},   // wholly before it
        {{{0, 3, 700}, 50}, true},     // beyond the far plane
        {{{0, 3, 530}, 50}, false},    // across the far plane
        {{{-300, 3, 50}, 5}, true},    // far to the left
        {{{0, 200, 50}, 5}, true},     // high above
        {{{-60, 3, 50}, 30}, false},   // its edge reaches into the view
        {{{0, 3, -50}, -1}, false},    // unknown: never dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frustum.Excludes(c.sphere), c.excluded)
            << c.sphere.centre.x << " " << c.sphere.centre.y << " " << c.sphere.centre.z << " r " << c.sphere.radius;
    }

    // Cameras turned and rolled every way: a dropped sphere has no point in the clip volume.
    std::mt19937 random(3);
    int dropped = 0;
    for (int round = 0; round < 20; ++round) {
        const Vector3D eye = RandomPoint(random, 200.0f);
        const Matrix turned = ClipMatrix(eye, eye + RandomPoint(random, 1.0f), round * 0x0C00, 0.5f, 300.0f);
        const ViewFrustum view(turned);
        for (int s = 0; s < 200; ++s) {
            const BoundingSphere sphere{eye + RandomPoint(random, 400.0f), std::uniform_real_distribution<f32>(0, 60)(random)};
            if (!view.Excludes(sphere)) continue;
            ++dropped;
            for (int i = 0; i < 200; ++i) ASSERT_FALSE(InsideClipVolume(PointIn(random, sphere), turned));
        }
    }
    EXPECT_GT(dropped, 1000) << "most spheres around a camera are out of its view";
}

TEST(ViewCulling, OnlyLightsWithinReachAreSelectedInTheirOrder) {
    const BoundingSphere sphere{{10, 0, 0}, 2};
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const std::vector<ScenePointLight> lights = {
        {{0, 0, 0}, {1, 1, 1}, 7.9f},   // 0: its range ends short of the sphere's near side (8)
        {{0, 0, 0}, {1, 1, 1}, 8.1f},   // 1: reaches past it
        {{10, 0, 0}, {1, 0, 0}, 0.0f},  // 2: in the middle, however small its range
        {{10, 30, 0}, {1, 1, 1}, 27.0f},  // 3: 28 away: short
        {{10, 30, 0}, {1, 1, 1}, nan},  // 4: a broken range is kept
        {{10, 0, 3}, {1, 1, 1}, 1.5f},  // 5: reaches the far side
        {{10, 0, 0}, {1, 1, 1}, 1.0f},  // 6: past the shader's limit of six
    };
    const LightSelection all = PointLightsReaching(sphere, lights, 6);
    ASSERT_EQ(all.count, 4u);
    EXPECT_EQ(all.index[0], 1);
    EXPECT_EQ(all.index[1], 2);
    EXPECT_EQ(all.index[2], 4);
    EXPECT_EQ(all.index[3], 5);
    EXPECT_EQ(PointLightsReaching(sphere, lights, 2).count, 1u) << "only the first two are looked at";

    const LightSelection unknown = PointLightsReaching(BoundingSphere{}, lights, 6);
    EXPECT_EQ(unknown.count, 6u) << "a sphere not known is reached by all";
    EXPECT_FALSE(all == unknown);
    EXPECT_TRUE(all == PointLightsReaching(sphere, lights, 6));
    EXPECT_EQ(PointLightsReaching(sphere, {}, 6).count, 0u);

    // Whatever is left out adds nothing anywhere in the sphere, as the model shader lights it.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        const BoundingSphere s{RandomPoint(random, 50.0f), std::uniform_real_distribution<f32>(0, 10)(random)};
        std::vector<ScenePointLight> scattered(6);
        for (ScenePointLight& light : scattered) {
            light.position = RandomPoint(random, 50.0f);
            light.range = std::uniform_real_distribution<f32>(0, 40)(random);
        }
        const LightSelection chosen = PointLightsReaching(s, scattered, 6);
        for (size_t i = 0; i < scattered.size(); ++i) {
            if (std::find(chosen.index.begin(), chosen.index.begin() + chosen.count, u8(i)) !=
                chosen.index.begin() + chosen.count) {
                continue;
            }
            for (int p = 0; p < 50; ++p) {
                const f32 distance = (scattered[i].position - PointIn(random, s)).Length();
                EXPECT_LE(1.0f - distance / std::max(scattered[i].range, 0.0001f), 0.0f);
            }
        }
    }
}

}  // namespace
