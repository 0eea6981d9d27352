/*
 * Builds the files of the train sounds and the lamp flares from manifest entries. For a sound,
 * FromSource loads and parses the entry's JSON source, the source's "family" selects the
 * generator, and the result is encoded as Ogg Vorbis, a block table or a wave file. Streams and
 * their tables share the same families and the same part selection, while effects have families of
 * their own. Flares need no source and are drawn from the entry's settings alone.
 */
#include "TrainSoundSteps.h"

#include <stdexcept>

#include "AudioFiles.h"
#include "FlarePictures.h"
#include "OutputFile.h"
#include "TrainSounds.h"
#include "image/TgaWriter.h"

namespace DataGen {

namespace {

// The object test comes first so that a list or a bare value gives this message rather than an
// error from the JSON library.
std::string Family(const nlohmann::json& source) {
    if (!source.is_object() || !source.contains("family") || !source["family"].is_string()) {
        throw std::runtime_error("the source names no \"family\"");
    }
    return source["family"].get<std::string>();
}

// A missing "voice" leaves the part's default, and a missing "notch" becomes -1.
TrainSoundPart PartOf(const Entry& entry) {
    TrainSoundPart part;
    if (entry.settings.contains("voice")) {
        if (!entry.settings["voice"].is_string()) {
            throw std::runtime_error("\"voice\" is not a text");
        }
        part.voice = entry.settings["voice"].get<std::string>();
    }
    part.notch = int(entry.Number("notch", -1));
    return part;
}

// Runs `make` on the entry's source, naming the entry and the source in any error.
template <typename Make>
auto FromSource(const Entry& entry, Make make) {
    // Fetched outside the try block because the message below needs it; an error from SourcePath
    // itself is passed on unchanged.
    const std::string path = entry.SourcePath();
    try {
        // Reading, parsing and making all happen inside the try, so a missing file, bad JSON and a
        // generator's complaint are reported alike.
        return make(nlohmann::json::parse(ReadTextFile(path)));
    } catch (const std::exception& e) {
        throw std::runtime_error(entry.pack + "/" + entry.path + " from " + path + ": " + e.what());
    }
}

}  // namespace

// Must accept the same families as TrainStreamSound, or a stream could be made without its table.
// Only "drive" uses the part; the other two have one result per source.
std::vector<sst::Block> TrainStreamBlocks(const nlohmann::json& source, const TrainSoundPart& part) {
    const std::string family = Family(source);
    if (family == "drive") return DriveBlocks(source, part);
    if (family == "airbrake") return AirBrakeBlocks(source);
    if (family == "crossing") return CrossingBlocks(source);
    throw std::runtime_error("family \"" + family + "\" has no streams");
}

StreamAudio TrainStreamSound(const nlohmann::json& source, const TrainSoundPart& part) {
    const std::string family = Family(source);
    if (family == "drive") return DriveSound(source, part);
    if (family == "airbrake") return AirBrakeSound(source);
    if (family == "crossing") return CrossingSound(source);
    throw std::runtime_error("family \"" + family + "\" has no streams");
}

// Takes the voice alone: a "notch" in an effect's entry has no influence on the sound.
PcmBuffer TrainEffectSound(const nlohmann::json& source, const std::string& voice) {
    const std::string family = Family(source);
    if (family == "squeal") return SquealSound(source, voice);
    if (family == "clash") return ClashSound(source, voice);
    if (family == "hiss") return HissSound(source, voice);
    throw std::runtime_error("family \"" + family + "\" has no sound effects");
}

std::vector<u8> MakeTrainStream(const Entry& entry) {
    return FromSource(entry, [&](const nlohmann::json& source) {
        // PartOf is called inside the callback so that a bad "voice" is also reported with the
        // entry's name.
        const StreamAudio audio = TrainStreamSound(source, PartOf(entry));
        return EncodeOggVorbis(audio.pcm, audio.quality);
    });
}

std::vector<u8> MakeStreamTable(const Entry& entry) {
    return FromSource(entry, [&](const nlohmann::json& source) {
        const std::vector<sst::Block> blocks = TrainStreamBlocks(source, PartOf(entry));
        // Validated before encoding, so a faulty table never becomes a file. Only the first error
        // is reported; others show up once it is corrected.
        const std::vector<std::string> errors = sst::Validate(blocks);
        if (!errors.empty()) {
            throw std::runtime_error(errors.front());
        }
        return sst::Encode(blocks);
    });
}

std::vector<u8> MakeTrainEffect(const Entry& entry) {
    return FromSource(entry, [&](const nlohmann::json& source) {
        return EncodeWave(TrainEffectSound(source, PartOf(entry).voice));
    });
}

std::vector<u8> MakeFlare(const Entry& entry) {
    const nlohmann::json& s = entry.settings;
    const std::string shape = s.value("shape", "");
    // A missing shape is refused here just like an unknown one, so the choice between Glow and
    // Star below has no third case.
    if (shape != "glow" && shape != "star") {
        throw std::runtime_error(entry.pack + "/" + entry.path + ": \"shape\" must be \"glow\" or \"star\"");
    }
    // Colours are given from 0 to 255 and divided by 255 for DrawFlare: 255, 51, 0 becomes 1, 0.2,
    // 0. Without a "color" the flare is white.
    std::vector<f32> rgb = {255, 255, 255};
    if (s.contains("color")) {
        rgb = s["color"].get<std::vector<f32>>();
        if (rgb.size() != 3) {
            throw std::runtime_error(entry.pack + "/" + entry.path + ": \"color\" needs red, green and blue");
        }
    }
    // A fraction is cut off before the range test, so 64.5 gives 64; both limits, 8 and 512, are
    // allowed.
    const u32 size = u32(entry.Number("size", 64));
    if (size < 8 || size > 512) {
        throw std::runtime_error(entry.pack + "/" + entry.path + ": \"size\" must be 8 to 512");
    }
    const Engine::Image image = DrawFlare(shape == "glow" ? FlareShape::Glow : FlareShape::Star, size,
                                          rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f);
    return Engine::EncodeTga(image, Engine::TgaKind::Rgba32, true);
}

}  // namespace DataGen
