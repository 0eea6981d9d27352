/*
 * Generates sound as mono float samples, mostly by adding into a buffer that grows when a part
 * runs past its end. A tone keeps its phase between calls, so consecutive parts must be added in
 * playing order through the same object. Struck sounds are rendered into a buffer of their own,
 * which can then be mixed into a loop with its tail wrapped or into a stretch with a hard end. The
 * search for the steadiest frame and the peak scaling work on finished samples.
 */
#include "LoopedSynth.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math.h"

namespace DataGen {

// The position goes through f32 first, so it is rounded from the same value that a stored f32
// would give.
size_t FrameAt(f64 seconds, u32 rate) { return size_t(std::llround(f64(f32(seconds)) * rate)); }

// For example, 100.3 Hz over 0.5 s is 50.15 cycles, rounded to 50, which gives 100 Hz. A frequency
// too low for half a cycle is raised to one full cycle. The length must be above zero.
f64 LoopFrequency(f64 hz, f64 seconds) { return std::max(1.0, std::round(hz * seconds)) / seconds; }

void Tone::Add(std::vector<f32>& out, size_t first, size_t frames, u32 rate, f64 hzFrom, f64 hzTo, f64 levelFrom,
               f64 levelTo) {
    if (out.size() < first + frames) {
        out.resize(first + frames, 0.0f);
    }
    const f64 nyquist = rate * 0.5;
    // Both frequencies must be above zero for the logarithm. Equal ends give 0, a steady pitch;
    // from 100 to 200 Hz the midpoint is about 141 Hz.
    const f64 glide = std::log(hzTo / hzFrom);
    for (size_t i = 0; i < frames; ++i) {
        // Stops one frame short of 1, because the end values belong to the first frame of the part
        // that follows.
        const f64 t = frames > 1 ? f64(i) / f64(frames) : 0.0;
        const f64 hz = hzFrom * std::exp(glide * t);
        const f64 level = levelFrom + (levelTo - levelFrom) * t;
        f64 v = 0;
        // The limit is tested at each frame, so a rising glide drops its upper partials as it
        // goes. At 44100 Hz a 5000 Hz fundamental keeps harmonics 1 to 4 and loses the fifth at
        // 25000 Hz.
        for (size_t h = 0; h < m_Partials.size() && hz * f64(h + 1) < nyquist; ++h) {
            v += m_Partials[h] * std::sin(kTwoPi * m_Phase * f64(h + 1));
        }
        out[first + i] += f32(v * level);
        m_Phase += hz / rate;
        // Dropping whole cycles changes no partial, since each runs at a whole multiple of the
        // phase, and it keeps the number small enough to stay precise.
        m_Phase -= std::floor(m_Phase);
    }
}

namespace {

// Two one-pole low-passes and two one-pole high-passes in a row.
class BandFilter {
public:
    // Each coefficient is the share of its state a stage keeps per frame: a 1000 Hz corner at
    // 44100 Hz gives about 0.867.
    BandFilter(u32 rate, f64 highPassHz, f64 lowPassHz)
        : m_Low(std::exp(-kTwoPi * lowPassHz / rate)), m_High(std::exp(-kTwoPi * highPassHz / rate)) {}

    f64 Step(f64 x) {
        for (f64& s : m_LowState) {
            s = x + (s - x) * m_Low;
            x = s;
        }
        // The previous input must be stored before x is replaced by the output. A constant input
        // adds no difference, so the output decays to zero.
        for (size_t k = 0; k < 2; ++k) {
            m_HighOut[k] = m_High * (m_HighOut[k] + x - m_HighIn[k]);
            m_HighIn[k] = x;
            x = m_HighOut[k];
        }
        return x;
    }

private:
    f64 m_Low, m_High;
    f64 m_LowState[2] = {0, 0};
    f64 m_HighIn[2] = {0, 0};
    f64 m_HighOut[2] = {0, 0};
};

}  // namespace

std::vector<f32> BandNoise(size_t frames, u32 rate, f64 highPassHz, f64 lowPassHz, u32 seed, bool looped) {
    Engine::Math::CRandom random(seed);
    std::vector<f64> white(frames);
    for (f64& w : white) {
        w = random.GetFloat(-1.0f, 1.0f);
    }
    BandFilter filter(rate, highPassHz, lowPassHz);
    // Without this pass the first frames would come from an empty filter and the last from a
    // filled one, leaving a step at the join.
    if (looped) {
        for (f64 w : white) {
            filter.Step(w);
        }
    }
    std::vector<f32> out(frames);
    f64 power = 0;
    for (size_t i = 0; i < frames; ++i) {
        const f64 v = filter.Step(white[i]);
        out[i] = f32(v);
        power += v * v;
    }
    const f64 rms = frames > 0 ? std::sqrt(power / f64(frames)) : 0.0;
    // Empty or silent noise has no level to scale by and is returned as it is.
    if (rms > 0) {
        for (f32& s : out) {
            s = f32(s / rms);
        }
    }
    return out;
}

std::vector<f32> Strike::Render(u32 rate) const {
    // Until the slowest part has fallen 60 dB (about ten half-lives).
    f64 longest = noise > 0 ? noiseHalfLife : 0.0;
    for (const Mode& m : modes) {
        longest = std::max(longest, m.halfLife);
    }
    // Ten halvings leave 1/1024 of the level, about -60 dB. A strike without modes or noise still
    // gives one silent frame.
    const size_t frames = size_t(longest * 10.0 * rate) + 1;
    std::vector<f32> out(frames, 0.0f);
    const f64 rise = 0.001 * rate;
    for (const Mode& m : modes) {
        // A mode at or above half the rate would fold back as a wrong pitch, so it is skipped,
        // though its half-life still counts towards the length.
        if (m.hz >= rate * 0.5) {
            continue;
        }
        for (size_t i = 0; i < frames; ++i) {
            const f64 t = f64(i) / rate;
            const f64 envelope = std::min(1.0, f64(i) / rise) * std::exp2(-t / m.halfLife);
            out[i] += f32(m.level * envelope * std::sin(kTwoPi * m.hz * t));
        }
    }
    if (noise > 0) {
        const std::vector<f32> burst = BandNoise(frames, rate, noiseHighPass, noiseLowPass, seed, false);
        for (size_t i = 0; i < frames; ++i) {
            const f64 envelope = std::min(1.0, f64(i) / rise) * std::exp2(-(f64(i) / rate) / noiseHalfLife);
            out[i] += f32(noise * envelope * burst[i]);
        }
    }
    return out;
}

void AddWrapped(std::vector<f32>& out, size_t first, size_t length, size_t at, const std::vector<f32>& sound,
                f64 gain) {
    if (length == 0) {
        return;
    }
    if (out.size() < first + length) {
        out.resize(first + length, 0.0f);
    }
    for (size_t i = 0; i < sound.size(); ++i) {
        // With a length of 100 and a start at 90, frame 10 of the sound lands on the loop's first
        // frame, and frame 110 is added there again.
        out[first + (at + i) % length] += f32(sound[i] * gain);
    }
}

void AddClipped(std::vector<f32>& out, size_t at, size_t limit, const std::vector<f32>& sound, f64 gain) {
    if (out.size() < limit) {
        out.resize(limit, 0.0f);
    }
    for (size_t i = 0; i < sound.size() && at + i < limit; ++i) {
        out[at + i] += f32(sound[i] * gain);
    }
}

size_t SteadiestFrame(const std::vector<f32>& loop, size_t halfWindow) {
    constexpr size_t kOrder = 16;
    const size_t n = loop.size();
    if (n <= kOrder || 2 * halfWindow >= n) {
        return 0;
    }
    // Reads the loop backwards from a frame; adding n before subtracting keeps the unsigned index
    // from going below zero.
    const auto at = [&](size_t frame, size_t back) { return f64(loop[(frame + n - back % n) % n]); };
    // The predictor from the loop's autocorrelation, round the loop (Levinson-Durbin).
    std::vector<f64> r(kOrder + 1, 0.0);
    for (size_t lag = 0; lag <= kOrder; ++lag) {
        for (size_t i = 0; i < n; ++i) {
            r[lag] += at(i, 0) * at(i, lag);
        }
    }
    if (r[0] <= 0) {
        return 0;
    }
    // A tiny lift keeps the recursion stable for sounds that can be predicted almost perfectly,
    // such as pure tones.
    r[0] *= 1.0 + 1e-9;
    std::vector<f64> a(kOrder + 1, 0.0);
    f64 error = r[0];
    for (size_t i = 1; i <= kOrder && error > 0; ++i) {
        f64 k = r[i];
        for (size_t j = 1; j < i; ++j) {
            k -= a[j] * r[i - j];
        }
        k /= error;
        // The update needs the old coefficients from both ends, so it is built in a copy.
        std::vector<f64> next = a;
        next[i] = k;
        for (size_t j = 1; j < i; ++j) {
            next[j] = a[j] - k * a[i - j];
        }
        a = next;
        error *= 1.0 - k * k;
    }
    // What it misses at each frame, summed over a window sliding round the loop.
    std::vector<f64> miss(n);
    for (size_t i = 0; i < n; ++i) {
        f64 guess = 0;
        for (size_t j = 1; j <= kOrder; ++j) {
            guess += a[j] * at(i, j);
        }
        miss[i] = (at(i, 0) - guess) * (at(i, 0) - guess);
    }
    f64 sum = 0;
    // The window of frame 0 reaches back over the join: with n = 100 and halfWindow = 3 it covers
    // 97, 98, 99, 0, 1 and 2.
    for (size_t k = 0; k < 2 * halfWindow; ++k) {
        sum += miss[(k + n - halfWindow) % n];
    }
    f64 best = sum;
    size_t steadiest = 0;
    for (size_t frame = 1; frame < n; ++frame) {
        // One frame enters and one leaves: moving to frame 1 in that example adds 3 and drops 97.
        sum += miss[(frame + halfWindow - 1) % n] - miss[(frame + n - halfWindow - 1) % n];
        if (sum < best) {
            best = sum;
            steadiest = frame;
        }
    }
    return steadiest;
}

void NormalizePeak(std::vector<f32>& samples, f64 peak) {
    f32 loudest = 0;
    for (f32 s : samples) {
        loudest = std::max(loudest, std::fabs(s));
    }
    if (loudest > 0) {
        const f32 scale = f32(peak / loudest);
        for (f32& s : samples) {
            s *= scale;
        }
    }
}

}  // namespace DataGen
