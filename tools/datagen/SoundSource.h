#pragma once
// The readable sources of sounds and music (JSON) turned into PCM.
//
// A sound effect:
//   { "sampleRate": 44100, "peak": 0.7,
//     "notes": [ { "start": 0, "length": 0.06, "wave": "square", "freq": 1760, ... } ] }
// Every key of a note is a field of DataGen::Note ("wave" by name, "partials" a list); missing
// keys keep the defaults, "freqEnd" defaults to "freq".
//
// A piece of music, written on a grid of steps:
//   { "sampleRate": 44100, "channels": 2, "tempo": 133.3, "stepsPerBeat": 4, "peak": 0.8,
//     "loopStartStep": 32,            (optional: the tails past the end wrap to this step)
//     "instruments": { "bass": { "wave": "saw", "halfLife": 0.2, "gate": 0.9, ... } },
//     "tracks": [ { "instrument": "bass", "bars": [ "A1 . A1 - C2 . E2 .", ... ] } ] }
// Each bar string is a row of steps separated by spaces: a note name ("A1", "C#3", "Bb4"),
// "x" (the instrument's own "freq", for drums), "-" (the note before holds one step longer) or
// "." (rest). A note sounds for its steps × "gate" (default 0.9) plus the instrument's release;
// "slide" (default 1) multiplies its pitch by the end of the note.
#include <nlohmann/json.hpp>

#include "Synth.h"

namespace DataGen {

// Both throw std::runtime_error naming the problem.
PcmBuffer SoundFromJson(const nlohmann::json& source);
PcmBuffer MusicFromJson(const nlohmann::json& source);

// The frequency of a note name such as "A4" (440 Hz), "C#3" or "Bb1"; throws when malformed.
f64 NoteFrequency(const std::string& name);

}  // namespace DataGen
