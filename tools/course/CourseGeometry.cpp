/*
 * Poses a course's rails in world space, in one forward pass over the rail list. PlaceRails
 * settles the start point and start angles of a rail from its predecessor, its base rail or its
 * own position, and PoseRail turns them into the matrices of the first and last joint. Those
 * results feed the rails that follow, so a rail can build on earlier ones only. AtRail then maps a
 * local point through a finished frame.
 */
#include "CourseGeometry.h"

#include <string>

namespace course {

namespace {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// local × RotationX (x) × RotationZ (z) × RotationY (y), each only when its angle is not 0.
void RotateXZY(Matrix& local, const Vec3& degrees) {
    if (degrees.x != 0.0f) local = local * Matrix::GetRotationX(DegreesToAngle(degrees.x));
    if (degrees.z != 0.0f) local = local * Matrix::GetRotationZ(DegreesToAngle(degrees.z));
    if (degrees.y != 0.0f) local = local * Matrix::GetRotationY(DegreesToAngle(degrees.y));
}

struct Posed {
    Matrix firstJoint;
    Matrix end;
};

// The world matrices of "J00" and of the last joint of a rail model posed at `start`.
Posed PoseRail(const Vector3D& start, const Vec3& rotation, const Vec3& bend, float scale, int joints, float spacing) {
    const Matrix actor = Matrix::GetTranslation(start.x, start.y, start.z);
    Matrix first;  // rest pose of "J00": at the origin
    // The scale comes before the rotation, so it stretches the rail along its own z, and the later
    // joints inherit it: spacing 6 at scale 1.5 gives steps of 9.
    if (scale != 1.0f) first = first * Matrix::GetScaling(1.0f, 1.0f, scale);
    RotateXZY(first, rotation);
    Posed posed;
    posed.firstJoint = first * actor;
    // With 10 joints and a bend of 45 degrees a share is 4.5. Nine joints turn by it, 40.5 in sum;
    // the successor's start angles count the whole 45. `joints` must not be 0.
    const Vec3 share{bend.x / float(joints), bend.y / float(joints), bend.z / float(joints)};
    Matrix world = posed.firstJoint;
    for (int k = 1; k <= joints; ++k) {
        Matrix local = Matrix::GetTranslation(0.0f, 0.0f, spacing);
        if (k < joints) {
            // Only the bend's components that are not 0 turn the joint, as the game does.
            Vec3 turn{bend.x != 0.0f ? share.x : 0.0f, bend.y != 0.0f ? share.y : 0.0f, bend.z != 0.0f ? share.z : 0.0f};
            // The turn follows the translation, so it swings this step itself as well as the
            // joints after it.
            RotateXZY(local, turn);
        }
        world = local * world;
    }
    posed.end = world;
    return posed;
}

}  // namespace

// A full turn is 65536 units, so 90 degrees give 16384.
s32 DegreesToAngle(float degrees) { return s32(degrees * 65536.0f / 360.0f); }

std::vector<RailFrame> PlaceRails(const Course& c, const std::vector<float>& spacing) {
    std::vector<RailFrame> frames(c.rails.size());
    for (std::size_t i = 0; i < c.rails.size(); ++i) {
        const Rail& rail = c.rails[i];
        const std::string place = "rails[" + std::to_string(i) + "]";
        if (rail.model < 0 || std::size_t(rail.model) >= c.models.size() || c.models[std::size_t(rail.model)].joints == 0) {
            throw FormatError(place + ": no rail model with joints");
        }
        RailFrame& frame = frames[i];
        int prev = rail.prevRail;
        // On a one-lane rail the link's previous rail overrules prevRail, even when it is
        // negative.
        if (rail.links.size() == 1) prev = rail.links[0].prevRail;
        if (prev >= 0) {
            if (std::size_t(prev) >= i) throw FormatError(place + ": its predecessor comes after it");
            // PoseRail gets just the translation of this matrix; the direction comes from the
            // degrees summed below.
            frame.start = frames[std::size_t(prev)].end;
            const Rail& before = c.rails[std::size_t(prev)];
            frame.rotation = {frames[std::size_t(prev)].rotation.x + before.bend.x,
                              frames[std::size_t(prev)].rotation.y + before.bend.y,
                              frames[std::size_t(prev)].rotation.z + before.bend.z};
        } else if (c.version > 100 && rail.baseRail >= 0 && std::size_t(rail.baseRail) < i) {
            // A base rail at or after this one does not get here: such a rail is placed by its own
            // position.
            const Vector3D base = frames[std::size_t(rail.baseRail)].firstJoint.GetTranslation();
            frame.start = Matrix::GetTranslation(base.x + rail.offset.x, base.y + rail.offset.y, base.z + rail.offset.z);
            const Vec3& r = frames[std::size_t(rail.baseRail)].rotation;
            frame.rotation = {rail.offsetRotation.x + r.x, rail.offsetRotation.y + r.y, rail.offsetRotation.z + r.z};
        } else {
            frame.start = Matrix::GetTranslation(rail.position.x, rail.position.y, rail.position.z);
            frame.rotation = rail.rotation;
        }
        const int joints = c.models[std::size_t(rail.model)].joints;
        const float step = std::size_t(rail.model) < spacing.size() ? spacing[std::size_t(rail.model)] : 6.0f;
        const Posed posed = PoseRail(frame.start.GetTranslation(), frame.rotation, rail.bend, rail.scale, joints, step);
        frame.firstJoint = posed.firstJoint;
        frame.end = posed.end;
    }
    return frames;
}

Vec3 AtRail(const RailFrame& frame, const Vec3& local) {
    const Vector3D v = Vector3D(local.x, local.y, local.z).TransformCoord(frame.firstJoint);
    return {v.x, v.y, v.z};
}

}  // namespace course
