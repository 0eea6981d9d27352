#pragma once
// Building blocks of the generated train sounds, made so that loops join without a seam: tones
// whose phase runs on from one part to the next and whose loop frequencies complete whole
// cycles, noise that repeats with its loop, and struck sounds whose tails wrap round to the
// start of their loop. All mono, in float samples at a given rate.
#include <cstddef>
#include <vector>

#include "Engine/Types.h"

namespace DataGen {

inline constexpr f64 kTwoPi = 6.28318530717958647692;

// The frame of a position in seconds as a block table stores it (f32) and the engine's streams
// find it (rounded to the nearest frame).
size_t FrameAt(f64 seconds, u32 rate);

// The frequency nearest `hz` that completes a whole number of cycles (at least one) in `seconds`.
f64 LoopFrequency(f64 hz, f64 seconds);

// A tone of harmonic partials (levels of harmonics 1, 2, 3, ...) whose phase runs on from one
// call to the next, so a glide into a steady part has no step. Partials above half the rate
// are left out.
class Tone {
public:
    explicit Tone(std::vector<f64> partials) : m_Partials(std::move(partials)) {}

    // Adds `frames` frames at `first`: the frequency glides exponentially and the level linearly
    // between the given ends.
    void Add(std::vector<f32>& out, size_t first, size_t frames, u32 rate, f64 hzFrom, f64 hzTo, f64 levelFrom,
             f64 levelTo);
    void Add(std::vector<f32>& out, size_t first, size_t frames, u32 rate, f64 hz, f64 level) {
        Add(out, first, frames, rate, hz, hz, level, level);
    }

private:
    std::vector<f64> m_Partials;
    f64 m_Phase = 0;  // cycles of the fundamental, 0..1
};

// Noise between a high-pass and a low-pass corner (two one-pole stages each), scaled to an RMS
// of 1. A looped noise repeats seamlessly after `frames`: its filters run round the loop once
// before the kept pass, so their state at the end meets the start.
std::vector<f32> BandNoise(size_t frames, u32 rate, f64 highPassHz, f64 lowPassHz, u32 seed, bool looped);

// One mode of a struck body: frequency, level and the seconds its level takes to halve.
struct Mode {
    f64 hz;
    f64 level;
    f64 halfLife;
};

// A struck sound: decaying sine modes plus a burst of band noise, with a 1 ms rise so it starts
// without a click; it lasts until every part has fallen 60 dB.
struct Strike {
    std::vector<Mode> modes;
    f64 noise = 0;            // level of the burst
    f64 noiseHalfLife = 0.01;
    f64 noiseHighPass = 500;
    f64 noiseLowPass = 5000;
    u32 seed = 1;

    std::vector<f32> Render(u32 rate) const;
};

// Adds `sound` × gain at frame `at` of the loop [first, first + length) (at counted from first),
// wrapping whatever runs past the loop's end back to its start, as often as needed.
void AddWrapped(std::vector<f32>& out, size_t first, size_t length, size_t at, const std::vector<f32>& sound, f64 gain);

// Adds `sound` × gain at frame `at`, cut off at frame `limit`.
void AddClipped(std::vector<f32>& out, size_t at, size_t limit, const std::vector<f32>& sound, f64 gain);

// The frame of a loop (played round and round) where its sound is steadiest: where a linear
// predictor of order 16, fitted to the whole loop, misses least over the 2 × halfWindow frames
// around it. A loop sounds the same whichever frame it starts from; starting it there puts its
// join where the least new sound happens: away from clicks, bursts and swells.
size_t SteadiestFrame(const std::vector<f32>& loop, size_t halfWindow);

// Scales the samples so the loudest has magnitude `peak`.
void NormalizePeak(std::vector<f32>& samples, f64 peak);

}  // namespace DataGen
