/*
 * Turns JSON descriptions into PCM buffers, either a sound from a list of timed notes or music
 * from instruments and step tracks. Both start from a checked empty buffer, mix each note in
 * through AddNote and set the peak level last. For music, each track's text is split into steps,
 * and each step that starts a note becomes a copy of the instrument's note with its own time,
 * length, pitch and seed. Bad input throws, so a caller never gets a half-built buffer.
 */
#include "SoundSource.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace DataGen {

namespace {

using nlohmann::json;

f64 NumberOr(const json& object, const char* key, f64 fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    if (!object[key].is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" is not a number");
    }
    return object[key].get<f64>();
}

// The note fields of a JSON object over `base`.
Note ReadNote(const json& object, Note base) {
    if (!object.is_object()) {
        throw std::runtime_error("a note is not an object");
    }
    if (object.contains("wave")) {
        base.wave = WaveFromName(object["wave"].get<std::string>());
    }
    const bool hasEnd = object.contains("freqEnd");
    base.start = NumberOr(object, "start", base.start);
    base.length = NumberOr(object, "length", base.length);
    base.freq = NumberOr(object, "freq", base.freq);
    // Without its own end pitch a note stays level, rather than gliding to the end pitch of the
    // base.
    base.freqEnd = hasEnd ? NumberOr(object, "freqEnd", base.freqEnd) : base.freq;
    base.attack = NumberOr(object, "attack", base.attack);
    base.halfLife = NumberOr(object, "halfLife", base.halfLife);
    base.release = NumberOr(object, "release", base.release);
    base.volume = NumberOr(object, "volume", base.volume);
    base.pan = NumberOr(object, "pan", base.pan);
    base.duty = NumberOr(object, "duty", base.duty);
    base.lowpass = NumberOr(object, "lowpass", base.lowpass);
    base.highpass = NumberOr(object, "highpass", base.highpass);
    base.seed = u32(NumberOr(object, "seed", base.seed));
    if (object.contains("partials")) {
        base.partials = object["partials"].get<std::vector<f64>>();
    }
    return base;
}

PcmBuffer EmptyBuffer(const json& source, u32 defaultChannels) {
    PcmBuffer buffer;
    buffer.sampleRate = u32(NumberOr(source, "sampleRate", 44100));
    // The caller chooses the default: one channel for sounds, two for music.
    buffer.channels = u32(NumberOr(source, "channels", defaultChannels));
    if (buffer.sampleRate < 8000 || buffer.sampleRate > 96000 || buffer.channels < 1 || buffer.channels > 2) {
        throw std::runtime_error("sample rate 8000..96000 and 1 or 2 channels");
    }
    return buffer;
}

// A track's instrument: the note that its steps copy, and how they shape it. fixedEnd records that
// the JSON gave an end pitch, which the note alone cannot show because ReadNote fills it in either
// way.
struct Instrument {
    Note note;       // everything but start, length and pitch
    f64 gate = 0.9;  // part of the steps the note sounds before its release
    f64 slide = 1;   // pitch ratio at the end of a note
    bool fixedEnd = false;
};

std::map<std::string, Instrument> ReadInstruments(const json& source) {
    std::map<std::string, Instrument> out;
    if (!source.contains("instruments") || !source["instruments"].is_object()) {
        throw std::runtime_error("no \"instruments\"");
    }
    for (const auto& [name, object] : source["instruments"].items()) {
        Instrument instrument;
        instrument.note = ReadNote(object, Note{});
        instrument.gate = NumberOr(object, "gate", 0.9);
        instrument.slide = NumberOr(object, "slide", 1.0);
        instrument.fixedEnd = object.contains("freqEnd");
        out[name] = instrument;
    }
    return out;
}

// Bars only group the text: steps are split at white space and run on from bar to bar, so a hold
// may cross into the next one.
std::vector<std::string> TrackSteps(const json& track) {
    std::vector<std::string> steps;
    for (const json& bar : track.at("bars")) {
        std::istringstream words(bar.get<std::string>());
        std::string word;
        while (words >> word) {
            steps.push_back(word);
        }
    }
    return steps;
}

// Adds the notes of one track; returns its length in steps.
size_t AddTrack(const json& track, const Instrument& instrument, f64 stepSeconds, u32 trackIndex,
                PcmBuffer& buffer) {
    const std::vector<std::string> steps = TrackSteps(track);
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& word = steps[i];
        // A dot is a rest. A dash was already counted by the note before it; after a rest or at
        // the very start it is silent too.
        if (word == "." || word == "-") {
            continue;
        }
        size_t held = 1;
        // In "C4 - - ." the note holds for 3 steps.
        while (i + held < steps.size() && steps[i + held] == "-") {
            ++held;
        }
        Note note = instrument.note;
        note.start = f64(i) * stepSeconds;
        // The gate shortens the held time and the release comes on top: 3 steps of 0.125 s with
        // gate 0.9 and release 0.05 s give 0.3875 s.
        note.length = f64(held) * stepSeconds * instrument.gate + note.release;
        // An "x" plays the instrument's own pitch, and its end pitch too if one was given. A named
        // note replaces both, with slide setting the end.
        if (word != "x") {
            note.freq = NoteFrequency(word);
            note.freqEnd = note.freq * instrument.slide;
        } else if (!instrument.fixedEnd) {
            note.freqEnd = note.freq * instrument.slide;
        }
        // The seed depends only on track and step, so the same source gives the same noise each
        // time; it replaces the instrument's seed.
        note.seed = u32(trackIndex * 100003u + i + 1);  // every noise hit sounds a little different
        AddNote(note, buffer);
    }
    return steps.size();
}

}  // namespace

f64 NoteFrequency(const std::string& name) {
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::runtime_error("bad note \"" + name + "\"");
    }
    int semitone = kSemitones[name[0] - 'A'];
    size_t i = 1;
    // The length check above makes this index valid. A name such as "C#" passes here but fails
    // below, as no octave is left.
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size() || name.find_first_not_of("0123456789", i) != std::string::npos) {
        throw std::runtime_error("bad note \"" + name + "\"");
    }
    const int octave = std::stoi(name.substr(i));
    // Semitones are counted from A4, which is 9 above C4. So C4 gives -9 and about 261.6 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::exp2(f64(fromA4) / 12.0);
}

PcmBuffer SoundFromJson(const json& source) {
    PcmBuffer buffer = EmptyBuffer(source, 1);
    if (!source.contains("notes") || !source["notes"].is_array() || source["notes"].empty()) {
        throw std::runtime_error("a sound needs \"notes\"");
    }
    for (const json& object : source["notes"]) {
        AddNote(ReadNote(object, Note{}), buffer);
    }
    Normalize(buffer, f32(NumberOr(source, "peak", 0.7)));
    return buffer;
}

PcmBuffer MusicFromJson(const json& source) {
    PcmBuffer buffer = EmptyBuffer(source, 2);
    const f64 tempo = NumberOr(source, "tempo", 120);
    const f64 stepsPerBeat = NumberOr(source, "stepsPerBeat", 4);
    if (tempo <= 0 || stepsPerBeat <= 0) {
        throw std::runtime_error("tempo and stepsPerBeat must be positive");
    }
    // At 120 beats a minute and 4 steps a beat, a step lasts 0.125 s.
    const f64 stepSeconds = 60.0 / tempo / stepsPerBeat;
    const std::map<std::string, Instrument> instruments = ReadInstruments(source);
    size_t steps = 0;
    u32 index = 0;
    for (const json& track : source.at("tracks")) {
        const std::string name = track.at("instrument").get<std::string>();
        const auto it = instruments.find(name);
        if (it == instruments.end()) {
            throw std::runtime_error("track names the unknown instrument \"" + name + "\"");
        }
        // The longest track sets the length of the music. The index rises with each track, so two
        // tracks with the same instrument still get different seeds.
        steps = std::max(steps, AddTrack(track, it->second, stepSeconds, index++, buffer));
    }
    // The end is counted in steps, not taken from the buffer, as releases may ring on past the
    // last step. 16 steps of 0.125 s at 44100 Hz end at frame 88200.
    const size_t end = size_t(std::llround(f64(steps) * stepSeconds * buffer.sampleRate));
    if (source.contains("loopStartStep")) {
        const f64 loopStep = NumberOr(source, "loopStartStep", 0);
        const size_t loopStart = size_t(std::llround(loopStep * stepSeconds * buffer.sampleRate));
        if (loopStep < 0 || loopStart >= end) {
            throw std::runtime_error("loopStartStep must lie before the end of the music");
        }
        // The fold comes before Normalize, so the peak is set on the samples as the fold leaves
        // them.
        FoldLoopTail(buffer, end, loopStart);
    }
    Normalize(buffer, f32(NumberOr(source, "peak", 0.8)));
    return buffer;
}

}  // namespace DataGen
