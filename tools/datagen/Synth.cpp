/*
 * Renders notes as samples and finishes the mixed buffer. AddNote drives the helpers: for each
 * sample Oscillator gives the wave, the optional filters shape it and Envelope sets its level,
 * then the balanced note is added to what the buffer already holds. Normalize, FoldLoopTail and
 * ToPcm16 work on the whole buffer, so they belong after the last AddNote. Folding sums samples,
 * so a peak set before it may no longer hold.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "Engine/Math.h"

namespace DataGen {

namespace {

constexpr f64 kSynthPi = 3.14159265358979323846;

// The band-limiting step correction of a saw or square edge (polyBLEP), so the sharp waves do
// not fold their overtones back as whistles.
f64 PolyBlep(f64 t, f64 dt) {
    // t is the phase since the edge and dt the phase step of one sample. Just after the edge the
    // correction runs from -1 up to 0, just before it from 0 up to 1. A saw at phase 0 thus gives
    // -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

f64 Oscillator(const Note& note, f64 phase, f64 dt, Engine::Math::CRandom& random) {
    switch (note.wave) {
        case Wave::Sine: {
            f64 v = 0;
            for (size_t h = 0; h < note.partials.size(); ++h) {
                v += note.partials[h] * std::sin(2 * kSynthPi * phase * f64(h + 1));
            }
            return v;
        }
        case Wave::Square: {
            f64 v = phase < note.duty ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // The falling edge lies at duty, so the phase is shifted to count from there: with a
            // duty of 0.25, phase 0.25 becomes 0.
            v -= PolyBlep(std::fmod(phase + 1.0 - note.duty, 1.0), dt);
            return v;
        }
        case Wave::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case Wave::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Noise:
            return random.GetFloat(-1.0f, 1.0f);
    }
    return 0;
}

f64 Envelope(const Note& note, f64 t) {
    f64 level = note.attack > 0 && t < note.attack ? t / note.attack : 1.0;
    if (note.halfLife > 0 && t > note.attack) {
        level *= std::exp2(-(t - note.attack) / note.halfLife);
    }
    const f64 untilEnd = note.length - t;
    if (note.release > 0 && untilEnd < note.release) {
        level *= std::max(0.0, untilEnd / note.release);
    }
    return level;
}

// One-pole filter coefficient for a cut-off frequency.
f64 PoleFor(f64 hz, f64 rate) { return std::exp(-2 * kSynthPi * hz / rate); }

}  // namespace

Wave WaveFromName(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    throw std::runtime_error("unknown wave \"" + name + "\" (sine, square, saw, triangle, noise)");
}

void AddNote(const Note& note, PcmBuffer& buffer) {
    const f64 rate = buffer.sampleRate;
    const size_t first = size_t(std::max(0.0, note.start) * rate);
    const size_t count = size_t(std::max(0.0, note.length) * rate);
    if (buffer.Frames() < first + count) {
        buffer.Resize(first + count);
    }
    Engine::Math::CRandom random(note.seed);
    // The pitch moves by equal ratios, so a glide from 440 to 880 Hz passes about 622 Hz halfway.
    // If either frequency is zero or less there is no usable logarithm, and the pitch stays at
    // freq.
    const f64 glide = note.freq > 0 && note.freqEnd > 0 ? std::log(note.freqEnd / note.freq) : 0.0;
    const f64 lowPole = note.lowpass > 0 ? PoleFor(note.lowpass, rate) : 0.0;
    const f64 highPole = note.highpass > 0 ? PoleFor(note.highpass, rate) : 0.0;
    const f64 angle = (std::clamp(note.pan, -1.0, 1.0) + 1.0) * kSynthPi / 4;  // equal-power pan
    // The squares of the two gains sum to 2, so the power holds across the pan: the centre gives 1
    // and 1, hard left about 1.41 and 0.
    const f64 gains[2] = {std::cos(angle) * std::sqrt(2.0), std::sin(angle) * std::sqrt(2.0)};
    // The note is made first and then balanced: a square of uneven duty, a short or gliding
    // tone and a burst of noise all carry a mean, and in a mix those means add up to an offset
    // that thumps where a sound starts or stops. Taking away the mean shaped by the note's own
    // envelope centres the note on zero and keeps its ends silent.
    std::vector<f64> wave(count), level(count);
    f64 phase = 0, low = 0, highIn = 0, highOut = 0;
    for (size_t i = 0; i < count; ++i) {
        const f64 t = f64(i) / rate;
        const f64 freq = note.freq * std::exp(glide * t / std::max(note.length, 1e-6));
        const f64 dt = freq / rate;
        f64 v = Oscillator(note, phase, dt, random);
        // The phase is accumulated, not computed as freq times t, so a glide changes the pitch
        // without jumps in the wave.
        phase = std::fmod(phase + dt, 1.0);
        if (note.lowpass > 0) {
            low = v + (low - v) * lowPole;
            v = low;
        }
        if (note.highpass > 0) {
            highOut = highPole * (highOut + v - highIn);
            highIn = v;
            v = highOut;
        }
        level[i] = Envelope(note, t) * note.volume;
        wave[i] = v * level[i];
    }
    const f64 levelSum = std::accumulate(level.begin(), level.end(), 0.0);
    // With a wave sum of 30 and a level sum of 100 the offset is 0.3, and a sample at level 0.5
    // loses 0.15. The test avoids dividing by zero for an empty or zero-volume note.
    const f64 offset = levelSum > 0 ? std::accumulate(wave.begin(), wave.end(), 0.0) / levelSum : 0.0;
    for (size_t i = 0; i < count; ++i) {
        const f64 v = wave[i] - offset * level[i];
        for (u32 c = 0; c < buffer.channels; ++c) {
            const f64 gain = buffer.channels == 2 ? gains[c] : 1.0;
            buffer.samples[(first + i) * buffer.channels + c] += f32(v * gain);
        }
    }
}

void Normalize(PcmBuffer& buffer, f32 peak) {
    f32 loudest = 0;
    for (f32 s : buffer.samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    if (loudest <= 0) {
        return;
    }
    const f32 scale = peak / loudest;
    for (f32& s : buffer.samples) {
        s *= scale;
    }
}

void FoldLoopTail(PcmBuffer& buffer, size_t end, size_t loopStart) {
    const size_t frames = buffer.Frames();
    if (end >= frames) {
        buffer.Resize(end);
        return;
    }
    // loopStart must not lie past end, as the subtraction is unsigned.
    const size_t loopLength = end - loopStart;
    for (size_t i = end; i < frames; ++i) {
        // With end 100 and loopStart 40, frame 170 lands on 40 + 70 % 60 = 50, so a tail longer
        // than the loop wraps round again.
        const size_t target = loopStart + (i - end) % std::max<size_t>(loopLength, 1);
        for (u32 c = 0; c < buffer.channels; ++c) {
            buffer.samples[target * buffer.channels + c] += buffer.samples[i * buffer.channels + c];
        }
    }
    buffer.Resize(end);
}

std::vector<s16> ToPcm16(const PcmBuffer& buffer) {
    std::vector<s16> out(buffer.samples.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Clamping comes first because a larger value would not fit s16. Full scale is 32767 both
        // ways, so -32768 does not occur.
        out[i] = s16(std::lround(std::clamp(buffer.samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

}  // namespace DataGen
