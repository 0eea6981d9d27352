#pragma once
// The models of the courses and of "Scene3DObj.bin", built from boxes and rings in their own
// colours. Rails run along +z from their origin with the rail tops at y = 0.
//   rail_single, rail_split, rail_double, rail_merge
//              48 long: bone 0 "ROOT"; "J00".."J08" (bones 1..9) a chain from the origin, 6 apart,
//              that the race bends (joint count 8); "R%03d" (lane × 100 + point, points 0..8) on
//              the lane centres under "J%02d" (point); "L%03d" (lane × 100 + k, k 0..4) 5.5 above
//              each lane at J00, J02, J04, J06, J08 (four wire spans); "N00" beside the track for
//              one decoration. Mesh 0 is the ballast, sleepers and rails, mesh 1 the fence on the
//              right, hidden on rails with flag 0x20. Lane 1 lies 4.2 to the right: it leaves
//              lane 0 along the split and joins it again along the merge.
//   pole_single, pole_double   a gantry across one or both tracks, "N00" on its left post for a signal
//   wire       the contact and messenger wire of one span (12 along +z)
//   wall       a retaining wall on the left, "J00".."J08" like a rail (a companion: 8 joints)
//   platform   a platform with a canopy on the right of lane 0, 46 long
//   sky        the sky dome: bones "ROOT", "DOME", "HILLS", "CLOUDS", each lifted by a sky value
//   tree, lamp, sign   decorations; signal, marker   rail objects
//   banner     a supporters' flag on a pole (the race's second object file), red unless coloured
//   turntable  the character selection's turntable: a deck 11 in radius, one track across along z
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace DataGen {

// The kinds BuildCourseModel knows.
const std::vector<std::string>& CourseModelKinds();

// The model file's bytes; throws std::runtime_error for an unknown kind.
std::vector<u8> BuildCourseModel(const std::string& kind);

// A banner whose cloth has the colour (red, green, blue, each 0..1).
std::vector<u8> BuildBannerModel(f32 red, f32 green, f32 blue);

// The shape of the rail models, for the checks of the sample data.
inline constexpr int kRailJoints = 8;
inline constexpr float kRailJointSpacing = 6.0f;
inline constexpr float kTrackSpacing = 4.2f;
inline constexpr float kWireHeight = 5.5f;

}  // namespace DataGen
