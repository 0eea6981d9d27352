// The drive family: the running sound of every formation (and of the bridge) by speed, and the
// notch whines. Source: data/sounds/train/drive.json.
//
// Running sound: one segment per block of the running-sound table, every segment a seamless
// loop of the same length. Segment i sounds at the middle of the speeds the game plays block i
// at (one block per 5 km/h from 20 km/h on: 17.5 km/h for block 0, 162.5 km/h for block 29):
// rolling rumble and wind, the motor's whine at a pitch that rises with the speed, and the
// clatter of the wheels over the rail joints, faster as the speed rises.
//
// Notch whine n: a relay click and the motor winding up to the notch's pitch (played once),
// then the steady whine (looped).
//
// The game plays the loops from the encoded Vorbis stream, so a loop that joins in the samples
// must still join after the encoder: its error near a loop's end differs from its error near the
// start unless it codes both alike. A notch whine's loop is laid out so that it does (see
// NotchPlace). The running segments lie back to back, so the encoder codes each one's ends next
// to other segments' sound: they are encoded finely enough that the difference is small, and each
// is cut where its sound is steadiest, so the join does not land on a click or a swell.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

#include "LoopedSynth.h"
#include "TrainSoundJson.h"
#include "TrainSounds.h"

namespace DataGen {

namespace {

constexpr int kNotchWhines = 5;
// Half the stretch around a running segment's join that SteadiestFrame keeps calm (about 3 ms).
constexpr size_t kSteadyHalfWindow = 64;

struct Timbre {
    f64 rumble, rumbleHz, wind;
    f64 motor;
    std::vector<f64> partials;
    f64 carrier, carrierHz;
    f64 engine, engineHz;
    std::vector<f64> enginePartials;
    f64 clatter, tickHz, boom, ring;
};

struct Voice {
    std::string name;
    Timbre timbre;
    f64 motorHz;  // the motor's whine at 100 km/h
    f64 weight;   // heavier trains thump deeper
};

struct NotchPart {
    f64 kmh;  // the speed whose motor pitch the whine holds
    f64 startSeconds, loopSeconds;
};

struct Drive {
    u32 rate;
    f64 peak;
    f32 quality;         // of the notch whines
    f32 runningQuality;  // of the running sound
    size_t codecBlock;   // the encoder's long block at the notch whines' quality, in frames
    int blocks;
    f64 segmentSeconds;
    f64 railLength, axleSpacing, bogieSpacing;
    std::vector<NotchPart> notches;
    Voice voice;
};

// The long block (in frames) of the Vorbis encoder for a mono stream at `rate` and `quality`.
size_t VorbisLongBlock(u32 rate, f32 quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    const bool ok = vorbis_encode_init_vbr(&info, 1, long(rate), quality) == 0;
    const long block = ok ? vorbis_info_blocksize(&info, 1) : 0;
    vorbis_info_clear(&info);
    if (block <= 0) {
        throw std::runtime_error("drive: the Vorbis encoder refuses this sample rate and quality");
    }
    return size_t(block);
}

Timbre ReadTimbre(SourceObject o) {
    Timbre t;
    t.rumble = o.Number("rumble", 0.5, 0, 10);
    t.rumbleHz = o.Number("rumbleHz", 700, 50, 5000);
    t.wind = o.Number("wind", 0.1, 0, 10);
    t.motor = o.Number("motor", 0.3, 0, 10);
    t.partials = o.Numbers("partials", {1.0});
    t.carrier = o.Number("carrier", 0, 0, 10);
    t.carrierHz = o.Number("carrierHz", 1000, 50, 8000);
    t.engine = o.Number("engine", 0, 0, 10);
    t.engineHz = o.Number("engineHz", 30, 5, 500);
    t.enginePartials = o.Numbers("enginePartials", {1.0, 0.7, 0.5, 0.35, 0.25, 0.18, 0.12, 0.08});
    t.clatter = o.Number("clatter", 1.0, 0, 10);
    t.tickHz = o.Number("tickHz", 1800, 200, 8000);
    t.boom = o.Number("boom", 0, 0, 10);
    t.ring = o.Number("ring", 0, 0, 10);
    o.CheckAllRead();
    return t;
}

Drive ReadDrive(const nlohmann::json& json, const std::string& voiceName) {
    SourceObject source(json, "drive");
    source.Text("family");
    Drive d;
    d.rate = u32(source.Number("sampleRate", 22050, 8000, 48000));
    d.peak = source.Number("peak", 0.35, 0.01, 1.0);
    d.quality = f32(source.Number("quality", 0.1, -0.1, 1.0));
    d.codecBlock = VorbisLongBlock(d.rate, d.quality);

    SourceObject running = source.Object("running");
    d.runningQuality = f32(running.Number("quality", d.quality, -0.1, 1.0));
    d.blocks = int(running.Number("blocks", 30, 1, 127));
    d.segmentSeconds = running.Number("segmentSeconds", 2.0, 0.25, 10);
    d.railLength = running.Number("railLength", 25, 5, 100);
    d.axleSpacing = running.Number("axleSpacing", 2.1, 0.5, 5);
    d.bogieSpacing = running.Number("bogieSpacing", 13.8, 2, 30);
    running.CheckAllRead();
    if (d.axleSpacing + d.bogieSpacing >= d.railLength * 0.8) {
        running.Fail("bogieSpacing", "the four clicks of a joint must fit well inside one rail length");
    }

    std::vector<SourceObject> notches = source.Objects("notches");
    if (notches.size() != kNotchWhines) {
        source.Fail("notches", "needs one entry per notch whine (5)");
    }
    for (SourceObject& n : notches) {
        d.notches.push_back({n.Number("kmh", 40, 1, 300), n.Number("startSeconds", 0.5, 0.1, 5),
                             n.Number("loopSeconds", 1.0, 0.25, 5)});
        n.CheckAllRead();
    }

    std::map<std::string, Timbre> timbres;
    for (auto& [name, timbre] : source.Named("timbres")) {
        timbres[name] = ReadTimbre(timbre);
    }
    bool found = false;
    for (SourceObject& v : source.Objects("voices")) {
        const std::string name = v.Text("name");
        const std::string timbre = v.Text("timbre");
        const f64 motorHz = v.Number("motorHz", 500, 50, 3000);
        const f64 weight = v.Number("weight", 1.0, 0.3, 3.0);
        v.CheckAllRead();
        if (!timbres.count(timbre)) {
            v.Fail("timbre", "names no timbre of the source");
        }
        if (voiceName.empty()) {
            continue;
        }
        if (name == voiceName) {
            d.voice = {name, timbres[timbre], motorHz, weight};
            found = true;
        }
    }
    source.CheckAllRead();
    if (!voiceName.empty() && !found) {
        throw std::runtime_error("drive: no voice \"" + voiceName + "\" in the voice table");
    }
    return d;
}

// The click of one wheel over a rail joint, louder and brighter as the speed rises.
Strike JointClick(const Voice& v, f64 s, u32 seed) {
    Strike click;
    const Timbre& t = v.timbre;
    click.modes = {{80.0 / v.weight, 1.0, 0.028}, {t.tickHz, 0.25 + 0.2 * s, 0.006}, {t.tickHz * 1.53, 0.12, 0.004}};
    if (t.boom > 0) {
        click.modes.push_back({46.0 / v.weight, t.boom, 0.16});
        click.modes.push_back({69.0 / v.weight, t.boom * 0.6, 0.11});
    }
    if (t.ring > 0) {
        click.modes.push_back({415.0, t.ring, 0.12});
        click.modes.push_back({655.0, t.ring * 0.6, 0.09});
        click.modes.push_back({1130.0, t.ring * 0.3, 0.06});
    }
    click.noise = 0.7;
    click.noiseHalfLife = 0.008;
    click.noiseHighPass = 600;
    click.noiseLowPass = 2500 + 2500 * s;
    click.seed = seed;
    return click;
}

// The middle of the speeds the game plays running-sound block i at: one block per 5 km/h from
// 20 km/h on, block 0 below that.
f64 SegmentKmh(int i) { return 17.5 + 5.0 * i; }

// Segment i of the running sound: one loop of `frames` frames, starting where its rumble, wind,
// tones and clatter all start.
std::vector<f32> RunningSegment(const Drive& d, int i, size_t frames) {
    std::vector<f32> out(frames, 0.0f);
    const Timbre& t = d.voice.timbre;
    const f64 kmh = SegmentKmh(i);
    const f64 s = kmh / 160.0;
    const u32 rate = d.rate;
    const u32 seed = u32(i) * 977u + 13u;

    const std::vector<f32> rumble = BandNoise(frames, rate, 30, 120 + t.rumbleHz * s / d.voice.weight, seed, true);
    const std::vector<f32> wind = BandNoise(frames, rate, 1200, 5000, seed + 1, true);
    for (size_t k = 0; k < frames; ++k) {
        out[k] += f32(t.rumble * (0.3 + 0.7 * s) * rumble[k] * 0.3 + t.wind * s * s * wind[k] * 0.3);
    }

    const f64 loop = f64(frames) / rate;
    if (t.motor > 0) {
        Tone(t.partials).Add(out, 0, frames, rate, LoopFrequency(d.voice.motorHz * kmh / 100.0, loop),
                             t.motor * (0.25 + 0.75 * s));
    }
    if (t.carrier > 0 && kmh < 60) {
        Tone({1.0, 0.3}).Add(out, 0, frames, rate, LoopFrequency(t.carrierHz, loop), t.carrier * (1.0 - kmh / 60.0));
    }
    if (t.engine > 0) {
        Tone(t.enginePartials).Add(out, 0, frames, rate, LoopFrequency(t.engineHz * (1.0 + 0.6 * s), loop), t.engine);
    }

    // A rail joint passes every rail length: the front bogie's two axles, then the rear bogie's.
    // Whole joints fit the loop (at least one), so the clatter repeats with it.
    const f64 metres = loop * kmh / 3.6;
    const int joints = std::max(1, int(std::lround(metres / d.railLength)));
    const f64 period = loop / joints;
    const f64 offsets[4] = {0.1, 0.1 + d.axleSpacing / d.railLength, 0.1 + d.bogieSpacing / d.railLength,
                            0.1 + (d.bogieSpacing + d.axleSpacing) / d.railLength};
    const f64 gains[4] = {1.0, 0.8, 0.9, 0.75};
    for (int j = 0; j < joints; ++j) {
        for (int k = 0; k < 4; ++k) {
            const std::vector<f32> click = JointClick(d.voice, s, seed + u32(j * 4 + k) + 7u).Render(rate);
            const size_t at = size_t(std::llround((j + offsets[k]) * period * rate));
            AddWrapped(out, 0, frames, at, click, t.clatter * (0.5 + 0.5 * s) * gains[k] * 0.5);
        }
    }
    return out;
}

// Segment i at `first`, cut where it is steadiest: the loop sounds the same whichever frame it
// starts from, and its join then lies in the calmest stretch of it.
void AddRunningSegment(const Drive& d, int i, size_t first, size_t frames, std::vector<f32>& out) {
    const std::vector<f32> loop = RunningSegment(d, i, frames);
    const size_t cut = SteadiestFrame(loop, kSteadyHalfWindow);
    for (size_t k = 0; k < frames; ++k) {
        out[first + k] += loop[(cut + k) % frames];
    }
}

// Block i of the running sound is segment i; all play endlessly until the speed moves on.
std::vector<sst::Block> RunningLayout(const Drive& d) {
    std::vector<sst::Block> blocks;
    for (int i = 0; i < d.blocks; ++i) {
        blocks.push_back({-1, f32(d.segmentSeconds * i), f32(d.segmentSeconds * (i + 1))});
    }
    return blocks;
}

// A frame position as a block table stores it.
f32 Seconds(size_t frame, u32 rate) { return f32(f64(frame) / rate); }

// Where a notch whine's parts lie, in frames. The encoder codes the sound in overlapping blocks
// half a long block apart, each reaching a long block either side of the frames it gives back,
// remembers the level of the sound before for a few blocks and chooses a block's size from the
// sound just after it. So the loop is a whole number of half blocks long (its start and end
// lie alike among the blocks), it starts only after kLeadBlocks long blocks of the steady whine
// (the wind-up is forgotten by then) and kTailBlocks long blocks of it follow its end (never
// played): every block near either end then codes the same sound, and the decoded loop joins
// exactly.
constexpr size_t kLeadBlocks = 6;
constexpr size_t kTailBlocks = 3;

struct NotchFrames {
    size_t windUp;     // the wind-up: frames [0, windUp)
    size_t loopStart;  // the looped block: frames [loopStart, loopStart + loop)
    size_t loop;
    size_t total;      // the sound's length
};

NotchFrames NotchPlace(const Drive& d, int notch) {
    const NotchPart& n = d.notches[size_t(notch)];
    const size_t hop = d.codecBlock / 2;
    NotchFrames f;
    f.windUp = FrameAt(n.startSeconds, d.rate);
    f.loopStart = f.windUp + kLeadBlocks * d.codecBlock;
    f.loop = size_t(std::max(1.0, std::round(n.loopSeconds * d.rate / f64(hop)))) * hop;
    f.total = f.loopStart + f.loop + kTailBlocks * d.codecBlock;
    return f;
}

// The whine's wind-up plays once (running on into the steady whine), then the loop.
std::vector<sst::Block> NotchLayout(const Drive& d, int notch) {
    const NotchFrames f = NotchPlace(d, notch);
    return {{1, 0.0f, Seconds(f.loopStart, d.rate)},
            {-1, Seconds(f.loopStart, d.rate), Seconds(f.loopStart + f.loop, d.rate)}};
}

PcmBuffer EmptyMono(u32 rate) {
    PcmBuffer pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    return pcm;
}

PcmBuffer RunningSound(const Drive& d) {
    PcmBuffer pcm = EmptyMono(d.rate);
    const std::vector<sst::Block> layout = RunningLayout(d);
    pcm.Resize(FrameAt(layout.back().end, d.rate));
    for (size_t i = 0; i < layout.size(); ++i) {
        const size_t first = FrameAt(layout[i].start, d.rate);
        AddRunningSegment(d, int(i), first, FrameAt(layout[i].end, d.rate) - first, pcm.samples);
    }
    NormalizePeak(pcm.samples, d.peak);
    return pcm;
}

PcmBuffer NotchSound(const Drive& d, int notch) {
    const Timbre& t = d.voice.timbre;
    const NotchPart& n = d.notches[size_t(notch)];
    const NotchFrames f = NotchPlace(d, notch);
    const size_t start = f.windUp, loop = f.loop;
    PcmBuffer pcm = EmptyMono(d.rate);
    pcm.Resize(f.total);
    std::vector<f32>& out = pcm.samples;
    const f64 s = n.kmh / 160.0;
    const f64 loopSeconds = f64(loop) / d.rate;

    // Each tone winds up through the start and then holds, repeating with the loop; its phase
    // runs on across.
    const auto windUp = [&](Tone tone, f64 hz, f64 fromRatio, f64 level) {
        tone.Add(out, 0, start, d.rate, hz * fromRatio, hz, 0.0, level);
        tone.Add(out, start, f.total - start, d.rate, hz, level);
    };
    if (t.motor > 0) {
        windUp(Tone(t.partials), LoopFrequency(d.voice.motorHz * n.kmh / 100.0, loopSeconds), 0.6,
               t.motor * (0.6 + 0.4 * s));
    }
    if (t.carrier > 0) {
        windUp(Tone({1.0, 0.3}), LoopFrequency(t.carrierHz * (1.0 + 0.08 * notch), loopSeconds), 0.9, t.carrier * 0.8);
    }
    if (t.engine > 0) {
        windUp(Tone(t.enginePartials), LoopFrequency(t.engineHz * (1.3 + 0.35 * notch), loopSeconds), 1.0 / 1.3,
               t.engine);
    }

    // The motor's hum: looped noise, faded in through the start as its continuation backwards.
    const std::vector<f32> hum = BandNoise(loop, d.rate, 60, 900, u32(notch) * 31u + 5u, true);
    const f64 humLevel = t.rumble * 0.08;
    for (size_t k = 0; k < f.total; ++k) {
        const size_t inLoop = (k + loop - start % loop) % loop;
        const f64 fade = k < start ? f64(k) / f64(start) : 1.0;
        out[k] += f32(humLevel * fade * hum[inLoop]);
    }

    // The notch relay closes at the very start.
    Strike relay;
    relay.modes = {{1900, 0.5, 0.004}, {3150, 0.3, 0.003}, {140, 0.4, 0.012}};
    relay.noise = 0.8;
    relay.noiseHalfLife = 0.005;
    relay.noiseHighPass = 1000;
    relay.noiseLowPass = 6000;
    relay.seed = u32(notch) + 101u;
    AddClipped(out, FrameAt(0.02, d.rate), start, relay.Render(d.rate), 0.5);

    NormalizePeak(out, d.peak);
    return pcm;
}

int CheckedNotch(const Drive& d, int notch) {
    if (notch < -1 || notch >= int(d.notches.size())) {
        throw std::runtime_error("drive: notch " + std::to_string(notch) + " is not 0 to 4");
    }
    return notch;
}

}  // namespace

std::vector<sst::Block> DriveBlocks(const nlohmann::json& source, const TrainSoundPart& part) {
    const Drive d = ReadDrive(source, "");
    const int notch = CheckedNotch(d, part.notch);
    return notch < 0 ? RunningLayout(d) : NotchLayout(d, notch);
}

StreamAudio DriveSound(const nlohmann::json& source, const TrainSoundPart& part) {
    const Drive d = ReadDrive(source, part.voice);
    const int notch = CheckedNotch(d, part.notch);
    return notch < 0 ? StreamAudio{RunningSound(d), d.runningQuality} : StreamAudio{NotchSound(d, notch), d.quality};
}

}  // namespace DataGen
