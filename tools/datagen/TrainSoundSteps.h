#pragma once
// The generator's steps for the train sounds and the light flares (see TrainSounds.h and
// FlarePictures.h for what they make).
//   "trainstream"  an Ogg Vorbis stream of a family's source: "voice", and "notch" for a whine
//   "streamtable"  the ".sst" block table of the same source ("notch" for a whine's table)
//   "trainse"      a WAVE effect of an effect family's source: "voice"
//   "flare"        a flare picture: "shape" ("glow" or "star"), "size", "color" [r, g, b]
#include <vector>

#include "Engine/Types.h"
#include "Manifest.h"

namespace DataGen {

std::vector<u8> MakeTrainStream(const Entry& entry);
std::vector<u8> MakeStreamTable(const Entry& entry);
std::vector<u8> MakeTrainEffect(const Entry& entry);
std::vector<u8> MakeFlare(const Entry& entry);

}  // namespace DataGen
