/*
 * Draws a light's flare as up to two screen sprites, after a chain of early returns that drop
 * lights turned away, out of reach or behind the camera. Only yaws decide the facing; the distance
 * uses all three axes. One factor k, from facing and distance fade, scales both sprite size and
 * alpha, so a flare shrinks as it dims.
 */
#include "vant/cFlareData.h"

#include <cmath>

#include "Tween.h"

namespace {

constexpr f32 kPi = 3.14159274f;
constexpr f32 kFlareTwoPi = 6.28318548f;
constexpr f32 kFlareHalfPi = 1.57079637f;
constexpr f32 kThreeHalfPi = 4.71238899f;
constexpr f32 kReach = 512.0f;
constexpr f32 kFadeBand = 100.0f;

// The light faces the camera: its yaw is turned half round against the camera's.
bool IsFacing(f32 d) { return (d >= kFlareHalfPi && d <= kThreeHalfPi) || (d >= -kThreeHalfPi && d <= -kFlareHalfPi); }

}  // namespace

// Unpacks ARGB into red, green, blue, alpha order: 0x80FF4020 is stored as FF, 40, 20, 80.
void cFlareData::SetShape(f32 size, f32 range, u32 argb) {
    m_Size = size;
    m_Range = range;
    m_Color[0] = u8(argb >> 16);
    m_Color[1] = u8(argb >> 8);
    m_Color[2] = u8(argb);
    m_Color[3] = u8(argb >> 24);
}

void cFlareData::Draw(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& cameraAngles,
                      const Engine::Math::Vector3D& light, const Engine::Math::Vector3D& lightAngles,
                      Engine::IRenderer* renderer, Engine::IWorldScene* scene) const {
    // A negative camera yaw is raised by a full turn for this difference only; the bearing test
    // below uses the yaw as given.
    const f32 yaw = cameraAngles.y;
    const f32 lift = yaw < 0.0f ? kFlareTwoPi : 0.0f;
    const f32 d = lightAngles.y - (yaw + lift);
    if (!IsFacing(d)) return;

    const Engine::Math::Vector3D v = light - eye;
    const f32 dist = FastSqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (dist > kReach) return;
    f32 fade = 1.0f;
    // Full strength up to 412 units, then linear to zero at 512: at 462 the fade is 0.5.
    if (kReach - dist < kFadeBand) fade = (kReach - dist) / kFadeBand;

    f32 bearing = 0.0f;
    // A light straight above or below the eye has no bearing and keeps 0.
    if (v.x != 0.0f || v.z != 0.0f) {
        f32 b = std::atan2(v.z, v.x);
        if (b > 3.0f) b -= kFlareTwoPi;
        bearing = kFlareHalfPi - b;
    }
    if (bearing < yaw - kFlareHalfPi || bearing > yaw + kFlareHalfPi) return;

    f32 y = 0.0f;
    // Measures how far the light is from facing the camera head-on: d = 3/4 pi gives y = -pi/4,
    // hence k = 0.5 before the distance fade.
    if (d > -kThreeHalfPi && d <= 0.0f) {
        y = d + kPi;
    } else if (d > 0.0f && d < kThreeHalfPi) {
        y = d - kPi;
    } else {
        return;
    }
    if (y >= kFlareHalfPi || y <= -kFlareHalfPi) return;

    f32 k = 1.0f - std::fabs(y) / kFlareHalfPi;
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    k *= fade;
    // Half the sprite's side. With range 100, size 32, distance 200 and k = 1, s is 32 and the
    // first sprite is 64 wide.
    const f32 s = (m_Range / dist) * m_Size * 2.0f * k;

    renderer->SetBlendMode(2);
    const Engine::Math::Vector2D p = scene->ProjectToScreen(light);
    const cArgbColor color(m_Color[0], m_Color[1], m_Color[2], u8(s32(f32(m_Color[3]) * k)));
    const cPointF centre{0.0f, 0.0f};
    if (m_pFirstTex) {
        const cPointI size = m_pFirstTex->GetImageSize();
        renderer->DrawSprite(Rect2D<f32>(p.x - s, p.y - s, 2.0f * s, 2.0f * s), color,
                             Rect2D<f32>(0.0f, 0.0f, f32(size.x), f32(size.y)), m_pFirstTex, 0, centre);
    }
    const f32 s2 = 1.5f * s;
    if (m_pSecondTex) {
        const cPointI size = m_pSecondTex->GetImageSize();
        renderer->DrawSprite(Rect2D<f32>(p.x - s2, p.y - s2, 2.0f * s2, 2.0f * s2), color,
                             Rect2D<f32>(0.0f, 0.0f, f32(size.x), f32(size.y)), m_pSecondTex, s32(dist * m_Range),
                             centre);
    }
}
