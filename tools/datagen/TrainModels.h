#pragma once
// The models of the trains, built by code from the readable train descriptions under
// data/trains/ (see TrainSheet.h) and from a few fixed measures of the course:
//   { "make": "trainmodel", "source": "trains/E223.json" }     the model the entry's file name
//       names in that train: a car body or collision shape, the bogie, an extra part, or option
//       part k for any "<name>_<k>_<course>.smf"
//   { "make": "trainmodel", "kind": "drift" | "out" | "arc" | "sparks" }   the shared markers
//       and effects ("Track_Drift.smf", "Track_Out.smf", "arc00.smf", "WheelFire00.smf")
//   { "make": "trainmodel", "kind": "trail", "source": "formations.json" }   the tail-lamp
//       trail, with a joint for every step of the longest trail the formations ask for
#include <vector>

#include "CourseModels.h"
#include "Engine/Types.h"
#include "Manifest.h"

namespace DataGen {

// Between the centres of two neighbouring lanes, as the course's rail models lay them: the
// drift marker reaches the lanes beside a bogie and the derail marker only its own. The
// contact wire's height (kWireHeight) also comes from the course models.
inline constexpr f32 kLaneSpacing = kTrackSpacing;

// The model file's bytes; throws std::runtime_error naming the entry for bad settings or data.
std::vector<u8> MakeTrainModel(const Entry& entry);

}  // namespace DataGen
