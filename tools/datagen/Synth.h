#pragma once
// A small synthesiser for the sample sounds and music: notes of simple wave shapes with an
// attack, an exponential decay and a short release, mixed into a float buffer.
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace DataGen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Throws std::runtime_error for an unknown name.
Wave WaveFromName(const std::string& name);

struct Note {
    f64 start = 0;      // seconds
    f64 length = 0.1;   // seconds until the release has ended
    Wave wave = Wave::Sine;
    f64 freq = 440;     // Hz at the start ...
    f64 freqEnd = 440;  // ... gliding exponentially to this at the end
    f64 attack = 0.002;    // seconds of linear rise
    f64 halfLife = 0;      // seconds for the level to halve after the attack; 0 holds it
    f64 release = 0.005;   // seconds of linear fade at the end of the note
    f64 volume = 1;
    f64 pan = 0;        // -1 left .. 1 right (stereo buffers)
    f64 duty = 0.5;     // square waves: the high part of each period
    std::vector<f64> partials{1.0};  // sine waves: level of harmonic 1, 2, 3, ...
    f64 lowpass = 0;    // Hz of a one-pole low-pass on the note; 0 none
    f64 highpass = 0;   // Hz of a one-pole high-pass; 0 none
    u32 seed = 1;       // noise
};

struct PcmBuffer {
    u32 sampleRate = 44100;
    u32 channels = 1;
    std::vector<f32> samples;  // interleaved

    size_t Frames() const { return samples.size() / channels; }
    void Resize(size_t frames) { samples.resize(frames * channels, 0.0f); }
};

// Adds the note into the buffer, growing it when the note runs past its end.
void AddNote(const Note& note, PcmBuffer& buffer);

// Scales the buffer so that its loudest sample has the magnitude `peak`.
void Normalize(PcmBuffer& buffer, f32 peak);

// Adds everything from frame `end` on back in at frame `loopStart` and cuts the buffer at
// `end`, so that a player looping from the end to `loopStart` hears the tails continue.
void FoldLoopTail(PcmBuffer& buffer, size_t end, size_t loopStart);

std::vector<s16> ToPcm16(const PcmBuffer& buffer);

}  // namespace DataGen
