// The air-brake family: the compressor that refills the brake air, "AirBrake.ogg", in three
// parts that every formation's block table "<Name>_Brake.sst" plays in order: the start
// (the motor spins up and the pump's strokes quicken; once), the run (steady strokes; looped
// until the pressure is full) and the stop (the strokes slow down and the governor lets the
// air out with a hiss; once). Source: data/sounds/train/airbrake.json.
#include <algorithm>
#include <cmath>

#include "LoopedSynth.h"
#include "TrainSoundJson.h"
#include "TrainSounds.h"

namespace DataGen {

namespace {

struct AirBrake {
    u32 rate;
    f64 peak;
    f32 quality;
    f64 startSeconds, runSeconds, stopSeconds;
    int strokes;  // pump strokes in one run loop
    f64 motor, motorHz;
    std::vector<f64> partials;
    f64 stroke, strokeHz;
    f64 release, releaseAt, releaseHalfLife;
};

AirBrake ReadAirBrake(const nlohmann::json& json) {
    SourceObject o(json, "airbrake");
    o.Text("family");
    AirBrake a;
    a.rate = u32(o.Number("sampleRate", 22050, 8000, 48000));
    a.peak = o.Number("peak", 0.35, 0.01, 1.0);
    a.quality = f32(o.Number("quality", 0.1, -0.1, 1.0));
    a.startSeconds = o.Number("startSeconds", 0.8, 0.2, 5);
    a.runSeconds = o.Number("runSeconds", 1.2, 0.25, 5);
    a.stopSeconds = o.Number("stopSeconds", 1.6, 0.3, 5);
    a.strokes = int(o.Number("strokes", 8, 1, 40));
    a.motor = o.Number("motor", 0.5, 0, 10);
    a.motorHz = o.Number("motorHz", 96, 20, 2000);
    a.partials = o.Numbers("partials", {1.0, 0.5, 0.3});
    a.stroke = o.Number("stroke", 1.0, 0, 10);
    a.strokeHz = o.Number("strokeHz", 58, 20, 1000);
    a.release = o.Number("release", 0.9, 0, 10);
    a.releaseAt = o.Number("releaseAt", 0.3, 0, 5);
    a.releaseHalfLife = o.Number("releaseHalfLife", 0.35, 0.01, 5);
    o.CheckAllRead();
    if (a.releaseAt >= a.stopSeconds) {
        o.Fail("releaseAt", "must lie inside the stop");
    }
    return a;
}

std::vector<sst::Block> Layout(const AirBrake& a) {
    const f64 run = a.startSeconds, stop = a.startSeconds + a.runSeconds;
    return {{1, 0.0f, f32(run)}, {-1, f32(run), f32(stop)}, {1, f32(stop), f32(stop + a.stopSeconds)}};
}

std::vector<f32> PumpStroke(const AirBrake& a, u32 seed) {
    Strike s;
    s.modes = {{a.strokeHz, 1.0, 0.035}, {a.strokeHz * 2.3, 0.3, 0.02}};
    s.noise = 0.5;
    s.noiseHalfLife = 0.025;
    s.noiseHighPass = 250;
    s.noiseLowPass = 1800;
    s.seed = seed;
    return s.Render(a.rate);
}

}  // namespace

std::vector<sst::Block> AirBrakeBlocks(const nlohmann::json& source) { return Layout(ReadAirBrake(source)); }

StreamAudio AirBrakeSound(const nlohmann::json& source) {
    const AirBrake a = ReadAirBrake(source);
    const std::vector<sst::Block> layout = Layout(a);
    const size_t run = FrameAt(layout[1].start, a.rate);
    const size_t stop = FrameAt(layout[2].start, a.rate);
    const size_t end = FrameAt(layout[2].end, a.rate);
    const size_t loop = stop - run;
    PcmBuffer pcm;
    pcm.sampleRate = a.rate;
    pcm.channels = 1;
    pcm.Resize(end);
    std::vector<f32>& out = pcm.samples;

    // The motor: spin-up, steady hum, run-down to silence over the first part of the stop.
    const f64 hz = LoopFrequency(a.motorHz, f64(loop) / a.rate);
    Tone motor(a.partials);
    motor.Add(out, 0, run, a.rate, hz * 0.3, hz, 0.0, a.motor);
    motor.Add(out, run, loop, a.rate, hz, a.motor);
    const size_t runDown = (end - stop) * 6 / 10;
    motor.Add(out, stop, runDown, a.rate, hz, hz * 0.3, a.motor, 0.0);

    // Steady strokes, whole ones in the loop.
    const f64 period = f64(loop) / a.strokes;
    for (int j = 0; j < a.strokes; ++j) {
        AddWrapped(out, run, loop, size_t(std::llround((j + 0.3) * period)), PumpStroke(a, u32(j) + 1u), a.stroke);
    }
    // The start: the strokes before the loop, quickening towards it. The last is the loop's own
    // last stroke one loop earlier: the loop's start already carries its tail, wrapped round.
    f64 at = f64(run) + (0.3 - 1.0) * period;
    for (int m = 0; at > 0.03 * a.rate; ++m) {
        const u32 seed = m == 0 ? u32(a.strokes) : u32(m) + 50u;
        const f64 gain = a.stroke * std::max(0.3, 1.0 - 0.12 * m);
        AddClipped(out, size_t(at), run, PumpStroke(a, seed), gain);
        at -= period * (1.0 + 0.3 * (m + 1));
    }
    // The stop: strokes slowing down and fading, then the governor's release.
    at = f64(stop) + 0.3 * period;
    for (int m = 1; m <= 5 && at < f64(stop + runDown); ++m) {
        AddClipped(out, size_t(at), end, PumpStroke(a, u32(m) + 80u), a.stroke * (1.0 - 0.15 * m));
        at += period * (1.0 + 0.35 * m);
    }
    const size_t releaseAt = stop + FrameAt(a.releaseAt, a.rate);
    const std::vector<f32> hiss = BandNoise(end - releaseAt, a.rate, 1800, 9000, 77, false);
    for (size_t k = 0; k < hiss.size(); ++k) {
        const f64 t = f64(k) / a.rate;
        const f64 envelope = std::min(1.0, t / 0.015) * std::exp2(-t / a.releaseHalfLife) *
                             std::min(1.0, f64(hiss.size() - k) / (0.05 * a.rate));
        out[releaseAt + k] += f32(a.release * 0.3 * envelope * hiss[k]);
    }

    NormalizePeak(out, a.peak);
    return {pcm, a.quality};
}

}  // namespace DataGen
