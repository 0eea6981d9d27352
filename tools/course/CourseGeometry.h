#pragma once
// Where the rails of a course lie, worked out the way the race session poses the rail models:
// a rail placed freely starts at its position, a rail with a predecessor at the end joint of
// the predecessor's posed model; the first joint takes the rail's start rotation (x, then z,
// then y) and every later joint up to the last but one a share of the bend. The joint chain of
// a model is "J00" at its origin and one joint every `spacing` units along z. The sources use
// it to place cameras relative to rails; lane offsets and the "LAST" bones are not modelled:
// every rail attaches at its predecessor's last joint.
#include <vector>

#include "CourseFile.h"
#include "Engine/Math.h"

namespace course {

struct RailFrame {
    Engine::Math::Matrix start;       // translation to the rail's start
    Engine::Math::Matrix firstJoint;  // "J00" posed: the rail's start frame
    Engine::Math::Matrix end;         // the last joint posed
    Vec3 rotation;                    // degrees at the start (accumulated along the course)
};

// One frame per rail, in rail order. `spacing` gives each model's joint spacing (by model
// index). Throws FormatError for a predecessor that comes after its rail or a model without
// joints.
std::vector<RailFrame> PlaceRails(const Course& course, const std::vector<float>& spacing);

// A point given in a rail's start frame (x to the right, y up, z along the rail) in the world.
Vec3 AtRail(const RailFrame& frame, const Vec3& local);

// Degrees to engine angle units, truncated toward zero as the game converts them.
s32 DegreesToAngle(float degrees);

}  // namespace course
