#pragma once
// The train sounds of a race, each family made from one readable source under
// data/sounds/train/ (see the sources for their keys): a stream's sound and its block table
// come from the same source through the same layout, so the two cannot drift apart.
//
//   family "drive"     running sounds by speed ("<Name>_Run.ogg", 30 segments, one per block of
//                      "TrainStream000.sst"; the bridge is one more voice, "Bridge_Run.ogg" with
//                      "TrainStream007.sst") and notch whines ("<Name>_NotchNN.ogg", start once
//                      then loop, with "TrainStream002.sst" .. "006.sst"); per-formation pitch
//                      and timbre from the source's voice table
//   family "airbrake"  the brake compressor "AirBrake.ogg" (start once, run endlessly, stop once)
//                      with each formation's "<Name>_Brake.sst"
//   family "crossing"  the level-crossing bell "humikiri.ogg" with "TrainStream008.sst"
//   family "squeal"    brake and flange squeal effects that loop seamlessly as a whole
//   family "clash"     metal impacts
//   family "hiss"      air-release hisses
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SstWriter.h"
#include "Synth.h"

namespace DataGen {

// What one manifest entry asks of a family: the voice (a formation name for the drive family,
// an effect name for the effect families) and, for the drive family, a notch 0..4 (-1 for the
// running sound).
struct TrainSoundPart {
    std::string voice;
    int notch = -1;
};

// A stream's sound and the Vorbis quality its source asks for.
struct StreamAudio {
    PcmBuffer pcm;
    f32 quality = 0.1f;
};

// Each throws std::runtime_error naming the problem in the source.
std::vector<sst::Block> TrainStreamBlocks(const nlohmann::json& source, const TrainSoundPart& part);
StreamAudio TrainStreamSound(const nlohmann::json& source, const TrainSoundPart& part);
PcmBuffer TrainEffectSound(const nlohmann::json& source, const std::string& voice);

// The families, one file each.
std::vector<sst::Block> DriveBlocks(const nlohmann::json& source, const TrainSoundPart& part);
StreamAudio DriveSound(const nlohmann::json& source, const TrainSoundPart& part);
std::vector<sst::Block> AirBrakeBlocks(const nlohmann::json& source);
StreamAudio AirBrakeSound(const nlohmann::json& source);
std::vector<sst::Block> CrossingBlocks(const nlohmann::json& source);
StreamAudio CrossingSound(const nlohmann::json& source);
PcmBuffer SquealSound(const nlohmann::json& source, const std::string& voice);
PcmBuffer ClashSound(const nlohmann::json& source, const std::string& voice);
PcmBuffer HissSound(const nlohmann::json& source, const std::string& voice);

}  // namespace DataGen
