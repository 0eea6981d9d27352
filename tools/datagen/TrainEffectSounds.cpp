// The smaller train sound families: the level-crossing bell (a stream with its block table) and
// the sound effects of the trains' sound slots: brake and flange squeal, loops without a seam
// (the game holds them playing and moves only their volume), metal clashes and the hisses of
// the brake release. Sources: data/sounds/train/crossing.json, squeal.json, clash.json,
// hiss.json.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "LoopedSynth.h"
#include "TrainSoundJson.h"
#include "TrainSounds.h"

namespace DataGen {

namespace {

PcmBuffer Mono(u32 rate, size_t frames) {
    PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    pcm.Resize(frames);
    return pcm;
}

// Fades the last `seconds` of a one-shot to silence, so a cut tail does not click.
void FadeTail(std::vector<f32>& out, u32 rate, f64 seconds) {
    // Taking the smaller of the two sizes fades a buffer shorter than `seconds` over its whole
    // length, and an empty one skips the loop, so nothing is divided by zero. k counts back from
    // the end: at 44100 Hz and 0.05 s some 2205 frames are scaled, the very last by 0 and the
    // earliest by 2204/2205.
    const size_t frames = std::min(out.size(), size_t(seconds * rate));
    for (size_t k = 0; k < frames; ++k) {
        out[out.size() - 1 - k] *= f32(f64(k) / f64(frames));
    }
}

// The entry of a family's "voices" object named `voice`; the others are read too, so a typo
// anywhere in the source is found whichever file is made.
template <typename Voice, typename Read>
Voice FindVoice(SourceObject& source, const std::string& voice, Read read) {
    Voice found{};
    bool any = false;
    for (auto& [name, object] : source.Named("voices")) {
        Voice v = read(object);
        object.CheckAllRead();
        if (name == voice) {
            found = v;
            any = true;
        }
    }
    // This check runs inside the search, so callers must read the family's shared fields (the
    // head, a clash's modes) before they call FindVoice; a field read afterwards would still count
    // as unread here.
    source.CheckAllRead();
    if (!any) {
        throw std::runtime_error(source.Where() + ": no voice \"" + voice + "\"");
    }
    return found;
}

// --- Crossing bell -------------------------------------------------------------------------

struct Crossing {
    u32 rate;
    f64 peak;
    f32 quality;
    // Time from one strike to the next, not the length of a ring.
    f64 strikeSeconds;
    int strikes;
    std::vector<f64> bellHz;
    // Each pair is a frequency ratio to the bell's own pitch and a level.
    std::vector<std::pair<f64, f64>> modes;
    // Half-life of a mode at ratio 1; CrossingSound shortens it for higher ratios.
    f64 halfLife;
};

Crossing ReadCrossing(const nlohmann::json& json) {
    SourceObject o(json, "crossing");
    // The value is dropped; the key is read so that CheckAllRead does not find it left over.
    o.Text("family");
    Crossing c;
    c.rate = u32(o.Number("sampleRate", 22050, 8000, 48000));
    c.peak = o.Number("peak", 0.35, 0.01, 1.0);
    c.quality = f32(o.Number("quality", 0.1, -0.1, 1.0));
    c.strikeSeconds = o.Number("strikeSeconds", 0.36, 0.1, 2);
    c.strikes = int(o.Number("strikes", 8, 1, 64));
    c.bellHz = o.Numbers("bellHz", {700, 780});
    c.modes = o.Pairs("modes", {{1.0, 1.0}});
    c.halfLife = o.Number("halfLife", 0.2, 0.01, 2);
    o.CheckAllRead();
    return c;
}

// Both the block table and the rendered stream take their length from here, so they cannot drift
// apart. The defaults give one block of 0.36 * 8 = 2.88 seconds.
std::vector<sst::Block> CrossingLayout(const Crossing& c) { return {{-1, 0.0f, f32(c.strikeSeconds * c.strikes)}}; }

// --- Squeal --------------------------------------------------------------------------------

struct SquealTone {
    // `vibrato` is the greatest pitch swing as a fraction of `hz`: 0.005 on a 2000 Hz tone moves
    // it 10 Hz up and down.
    f64 hz, level, vibratoHz, vibrato;
};

struct Squeal {
    f64 seconds;
    std::vector<SquealTone> tones;
    // `wobble` is how far the tones' gain dips: 0.3 moves it between 1.0 and 0.7.
    f64 wobbleHz, wobble;
    f64 noise, noiseHighPass, noiseLowPass;
};

Squeal ReadSqueal(SourceObject& o) {
    Squeal s;
    s.seconds = o.Number("seconds", 1.0, 0.2, 5);
    for (SourceObject& t : o.Objects("tones")) {
        s.tones.push_back({t.Number("hz"), t.Number("level", 1.0, 0, 10), t.Number("vibratoHz", 5, 0.5, 50),
                           t.Number("vibrato", 0.005, 0, 0.2)});
        t.CheckAllRead();
    }
    s.wobbleHz = o.Number("wobbleHz", 3, 0.5, 50);
    s.wobble = o.Number("wobble", 0.3, 0, 1);
    s.noise = o.Number("noise", 0.1, 0, 10);
    s.noiseHighPass = o.Number("noiseHighPass", 1500, 20, 20000);
    s.noiseLowPass = o.Number("noiseLowPass", 7000, 20, 20000);
    return s;
}

// --- Clash ---------------------------------------------------------------------------------

struct Clash {
    f64 seconds, hz, halfLife, noise;
    u32 seed;
    std::vector<std::pair<f64, f64>> hits;  // seconds, level
};

Clash ReadClash(SourceObject& o) {
    // The values fill Clash by position, so their order must follow the order of its fields.
    return {o.Number("seconds", 0.9, 0.1, 5), o.Number("hz", 320, 30, 5000), o.Number("halfLife", 0.14, 0.01, 2),
            o.Number("noise", 0.6, 0, 10), u32(o.Number("seed", 1, 0, 1e9)), o.Pairs("hits", {{0.0, 1.0}})};
}

// --- Hiss ----------------------------------------------------------------------------------

struct Hiss {
    // The hiss rises over `attack`, stays full for `hold`, then halves every `halfLife`; `thump`
    // is the gain of the valve's knock against it.
    f64 seconds, attack, hold, halfLife, highPass, lowPass, thump;
    u32 seed;
};

Hiss ReadHiss(SourceObject& o) {
    return {o.Number("seconds", 0.8, 0.1, 5),      o.Number("attack", 0.01, 0.001, 1),
            o.Number("hold", 0.1, 0, 5),           o.Number("halfLife", 0.15, 0.01, 5),
            o.Number("highPass", 2000, 20, 20000), o.Number("lowPass", 9000, 20, 20000),
            o.Number("thump", 0.3, 0, 10),         u32(o.Number("seed", 1, 0, 1e9))};
}

// The effect families share their head: sample rate, peak, and for clashes the modes.
struct EffectHead {
    u32 rate;
    f64 peak;
};

EffectHead ReadHead(SourceObject& o) {
    o.Text("family");
    return {u32(o.Number("sampleRate", 44100, 8000, 96000)), o.Number("peak", 0.5, 0.01, 1.0)};
}

}  // namespace

std::vector<sst::Block> CrossingBlocks(const nlohmann::json& source) { return CrossingLayout(ReadCrossing(source)); }

StreamAudio CrossingSound(const nlohmann::json& source) {
    const Crossing c = ReadCrossing(source);
    // The loop length comes from the block's end, so the audio ends where the table says it does.
    const size_t loop = FrameAt(CrossingLayout(c)[0].end, c.rate);
    PcmBuffer pcm = Mono(c.rate, loop);
    // Bells struck in turn; every ring runs on round the loop into the next strikes.
    for (int j = 0; j < c.strikes; ++j) {
        Strike bell;
        // The bells take turns: with 700 and 780 Hz, even strikes sound the first and odd strikes
        // the second.
        const f64 hz = c.bellHz[size_t(j) % c.bellHz.size()];
        for (const auto& [ratio, level] : c.modes) {
            // Higher modes die sooner: a half-life of 0.2 s becomes 0.1 s at ratio 4.
            bell.modes.push_back({hz * ratio, level, c.halfLife / std::sqrt(ratio)});
        }
        bell.noise = 0.15;
        bell.noiseHalfLife = 0.004;
        bell.noiseHighPass = 2000;
        bell.noiseLowPass = 8000;
        // Each strike has its own seed, so the short noise bursts are not copies of one another.
        bell.seed = u32(j) + 1u;
        // Each start is rounded from the whole loop instead of adding up a rounded step, so the
        // error never grows. In a loop of 63504 frames with 8 strikes, strike 3 starts at 23814.
        AddWrapped(pcm.samples, 0, loop, size_t(std::llround(f64(j) * f64(loop) / c.strikes)), bell.Render(c.rate), 1.0);
    }
    // Scaling has to wait until all strikes are in, because overlapping rings add up.
    NormalizePeak(pcm.samples, c.peak);
    return {pcm, c.quality};
}

PcmBuffer SquealSound(const nlohmann::json& json, const std::string& voice) {
    SourceObject source(json, "squeal");
    const EffectHead head = ReadHead(source);
    const Squeal s = FindVoice<Squeal>(source, voice, ReadSqueal);
    const size_t frames = FrameAt(s.seconds, head.rate);
    // The length is worked out again from the whole number of frames; fitting the frequencies to
    // the requested seconds could leave a small jump at the seam.
    const f64 seconds = f64(frames) / head.rate;
    PcmBuffer pcm = Mono(head.rate, frames);
    // Every frequency completes whole cycles in the loop, the vibrato's too: the end meets the start.
    const f64 wobbleHz = LoopFrequency(s.wobbleHz, seconds);
    for (const SquealTone& t : s.tones) {
        const f64 hz = LoopFrequency(t.hz, seconds);
        const f64 vibratoHz = LoopFrequency(t.vibratoHz, seconds);
        // Phase depth in radians that yields the wanted pitch swing, since the swing in Hz is
        // depth times vibratoHz. For 2000 Hz, vibrato 0.005 and 5 Hz it is 2 radians, a swing of
        // 10 Hz.
        const f64 depth = t.vibrato * hz / vibratoHz;
        for (size_t k = 0; k < frames; ++k) {
            const f64 time = f64(k) / head.rate;
            const f64 phase = kTwoPi * hz * time + depth * std::sin(kTwoPi * vibratoHz * time);
            // The sine is mapped so that the gain never exceeds 1: it is 1 at the sine's lowest
            // point and 1 - wobble at its highest. The tones share this movement; the noise added
            // below stays steady.
            const f64 wobble = 1.0 - s.wobble * 0.5 * (1.0 + std::sin(kTwoPi * wobbleHz * time));
            pcm.samples[k] += f32(t.level * wobble * std::sin(phase));
        }
    }
    // The seed is fixed, so a voice comes out the same on each run.
    const std::vector<f32> noise = BandNoise(frames, head.rate, s.noiseHighPass, s.noiseLowPass, 9, true);
    for (size_t k = 0; k < frames; ++k) {
        pcm.samples[k] += f32(s.noise * noise[k]);
    }
    // Tone and noise levels only matter relative to one another, as the sum is scaled to the
    // head's peak.
    NormalizePeak(pcm.samples, head.peak);
    return pcm;
}

PcmBuffer ClashSound(const nlohmann::json& json, const std::string& voice) {
    SourceObject source(json, "clash");
    const EffectHead head = ReadHead(source);
    // The modes belong to the family, not to a voice, and must be read before FindVoice checks for
    // leftovers.
    const std::vector<std::pair<f64, f64>> modes = source.Pairs("modes", {{1.0, 1.0}});
    const Clash c = FindVoice<Clash>(source, voice, ReadClash);
    PcmBuffer pcm = Mono(head.rate, FrameAt(c.seconds, head.rate));
    for (size_t h = 0; h < c.hits.size(); ++h) {
        const auto [at, level] = c.hits[h];
        Strike hit;
        for (const auto& [ratio, modeLevel] : modes) {
            hit.modes.push_back({c.hz * ratio, modeLevel, c.halfLife / std::sqrt(ratio)});
        }
        // For a 320 Hz clash with a 0.14 s half-life this adds 89.6 Hz fading by half in 0.056 s.
        hit.modes.push_back({c.hz * 0.28, 0.6, c.halfLife * 0.4});  // the body's thud
        hit.noise = c.noise;
        hit.noiseHalfLife = 0.012;
        hit.noiseHighPass = 800;
        hit.noiseLowPass = 9000;
        // Adding the hit's index gives repeated hits in one clash different noise.
        hit.seed = c.seed + u32(h);
        AddClipped(pcm.samples, FrameAt(at, head.rate), pcm.samples.size(), hit.Render(head.rate), level);
    }
    // The fade comes before the scaling, so the peak is measured on what will really be heard.
    FadeTail(pcm.samples, head.rate, 0.05);
    NormalizePeak(pcm.samples, head.peak);
    return pcm;
}

PcmBuffer HissSound(const nlohmann::json& json, const std::string& voice) {
    SourceObject source(json, "hiss");
    const EffectHead head = ReadHead(source);
    const Hiss h = FindVoice<Hiss>(source, voice, ReadHiss);
    const size_t frames = FrameAt(h.seconds, head.rate);
    PcmBuffer pcm = Mono(head.rate, frames);
    const std::vector<f32> noise = BandNoise(frames, head.rate, h.highPass, h.lowPass, h.seed, false);
    for (size_t k = 0; k < frames; ++k) {
        const f64 t = f64(k) / head.rate;
        const f64 rise = std::min(1.0, t / h.attack);
        // With the default attack 0.01, hold 0.1 and half-life 0.15, the level is full until 0.11
        // s, a half at 0.26 s and a quarter at 0.41 s.
        const f64 decay = t < h.attack + h.hold ? 1.0 : std::exp2(-(t - h.attack - h.hold) / h.halfLife);
        pcm.samples[k] += f32(0.3 * rise * decay * noise[k]);
    }
    // The valve opening.
    Strike valve;
    valve.modes = {{120, 1.0, 0.02}, {310, 0.4, 0.01}};
    valve.seed = h.seed + 1;
    // The knock starts at frame 0, where the hiss is still silent, so it leads the sound.
    AddClipped(pcm.samples, 0, frames, valve.Render(head.rate), h.thump);
    FadeTail(pcm.samples, head.rate, 0.05);
    NormalizePeak(pcm.samples, head.peak);
    return pcm;
}

}  // namespace DataGen
