// Keyframe sampling: step, linear (spherical for rotations) and cubic Hermite splines.
#include "world/Animation.h"

#include "world/ModelConventions.h"

#include <algorithm>
#include <cmath>

namespace Engine::World {
namespace {

// A bone's pose in parts, so that separate channels can each replace one part before the matrix is
// composed.
struct BoneTrs {
    s32 bone;
    Vector3D t, s;
    Quaternion r;
};

Quaternion Slerp(const Quaternion& a, Quaternion b, f32 u) {
    f32 dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot product is negative makes the blend
    // take the shorter way round.
    if (dot < 0.0f) {
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
        dot = -dot;
    }
    f32 wa = 1.0f - u;
    f32 wb = u;
    // Nearly equal rotations keep the linear weights, since sinTheta would be close to zero in the
    // divisions below.
    if (dot < 0.9995f) {
        const f32 theta = std::acos(std::min(dot, 1.0f));
        const f32 sinTheta = std::sin(theta);
        wa = std::sin((1.0f - u) * theta) / sinTheta;
        wb = std::sin(u * theta) / sinTheta;
    }
    Quaternion q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    const f32 len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 0.0f ? Quaternion(q.x / len, q.y / len, q.z / len, q.w / len) : a;
}

// The channel's value at `time` into v (3 or 4 floats).
void SampleChannel(const AnimationChannel& ch, f32 time, f32* v) {
    const size_t width = ch.path == ChannelPath::Rotation ? 4 : 3;
    const bool cubic = ch.interpolation == Interpolation::CubicSpline;
    // A cubic key stores in-tangent, value, out-tangent. For a rotation that is 12 floats with the
    // value at offset 4, so key 2's value starts at 2 * 12 + 4 = 28.
    const size_t stride = cubic ? width * 3 : width;
    const size_t valueOffset = cubic ? width : 0;
    auto value = [&](size_t key) { return &ch.values[key * stride + valueOffset]; };

    const size_t keys = ch.times.size();
    // Times outside the keys hold the first or last value. These early returns also guarantee that
    // key k + 1 exists below.
    if (keys == 1 || time <= ch.times.front()) {
        std::copy_n(value(0), width, v);
        return;
    }
    if (time >= ch.times.back()) {
        std::copy_n(value(keys - 1), width, v);
        return;
    }
    // upper_bound finds the first key later than time, so k is the last key at or before it. With
    // times 0, 10, 10, 20 and time 10 it lands on index 3 and k is 2, the later of the two equal
    // keys.
    const size_t k = size_t(std::upper_bound(ch.times.begin(), ch.times.end(), time) - ch.times.begin()) - 1;
    const f32 dt = ch.times[k + 1] - ch.times[k];
    const f32 u = dt > 0.0f ? (time - ch.times[k]) / dt : 1.0f;
    const f32* a = value(k);
    const f32* b = value(k + 1);
    if (ch.interpolation == Interpolation::Step) {
        std::copy_n(a, width, v);
    } else if (!cubic) {
        if (width == 4) {
            const Quaternion q = Slerp(Quaternion(a[0], a[1], a[2], a[3]), Quaternion(b[0], b[1], b[2], b[3]), u);
            v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
        } else {
            for (size_t i = 0; i < width; ++i) {
                v[i] = a[i] + (b[i] - a[i]) * u;
            }
        }
    } else {
        // Tangents are per second of the file; keys are in frames.
        const f32 seconds = dt / kAnimationFramesPerSecond;
        const f32* outTangent = &ch.values[k * stride + 2 * width];
        const f32* inTangent = &ch.values[(k + 1) * stride];
        const f32 u2 = u * u, u3 = u2 * u;
        // The Hermite weights: at u = 0.5 they are 0.5, 0.125, 0.5 and -0.125. At u = 0 only a
        // counts, at u = 1 only b.
        const f32 h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
        for (size_t i = 0; i < width; ++i) {
            v[i] = h00 * a[i] + h10 * seconds * outTangent[i] + h01 * b[i] + h11 * seconds * inTangent[i];
        }
    }
}

}  // namespace

void SampleAnimation(const ModelData& model, s32 anim, f32 time, std::vector<AnimatedBone>& out) {
    out.clear();
    const auto& animations = model.GetAnimations();
    if (anim < 0 || size_t(anim) >= animations.size()) {
        return;
    }
    if (!std::isfinite(time)) {
        time = 0.0f;
    }
    const auto& bones = model.GetBones();
    std::vector<BoneTrs> poses;
    for (const AnimationChannel& ch : animations[anim].channels) {
        // One entry per bone, however many channels move it. A new entry starts from the rest
        // parts, so a bone with just a rotation channel keeps its rest translation and scale.
        auto it = std::find_if(poses.begin(), poses.end(), [&](const BoneTrs& p) { return p.bone == ch.bone; });
        if (it == poses.end()) {
            const ModelBone& rest = bones[ch.bone];
            poses.push_back({ch.bone, rest.restTranslation, rest.restScale, rest.restRotation});
            it = poses.end() - 1;
        }
        f32 v[4];
        SampleChannel(ch, time, v);
        switch (ch.path) {
            case ChannelPath::Translation: it->t = {v[0], v[1], v[2]}; break;
            case ChannelPath::Scale: it->s = {v[0], v[1], v[2]}; break;
            case ChannelPath::Rotation: {
                // A cubic blend of quaternions is not unit length, so it is normalized here. A
                // zero or non-finite result leaves the rotation already in the pose.
                const f32 len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
                if (len > 0.0f && std::isfinite(len)) {
                    it->r = Quaternion(v[0] / len, v[1] / len, v[2] / len, v[3] / len);
                }
                break;
            }
        }
    }
    for (const BoneTrs& p : poses) {
        Matrix rotation;
        rotation.RotationQuaternion(p.r);
        // With row vectors the scale applies first, then the rotation; the translation is set last
        // so that neither affects it.
        Matrix local = Matrix::GetScaling(p.s.x, p.s.y, p.s.z) * rotation;
        local.Translation(p.t);
        out.push_back({p.bone, local});
    }
}

}  // namespace Engine::World
