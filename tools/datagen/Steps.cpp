/*
 * Turns one manifest entry into the finished bytes of its output file. MakeFile looks up the
 * entry's make string in a table and calls the step found there. A step takes its input from the
 * entry's settings, from the source the entry points at, or from both, and hands it to builders
 * and encoders declared in the other headers. Steps that validate their source do it between
 * parsing and encoding, so a source with errors yields an exception instead of bytes. No state is
 * kept between calls apart from the constant table.
 */
#include "Steps.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "AudioFiles.h"
#include "BattleField.h"
#include "BattleModels.h"
#include "ComicSteps.h"
#include "DlgLayoutWriter.h"
#include "CourseModels.h"
#include "CourseSource.h"
#include "CpuRouteJson.h"
#include "FormationJson.h"
#include "FormationWriter.h"
#include "OutputFile.h"
#include "PictureStep.h"
#include "Pictures.h"
#include "SoundSource.h"
#include "TrainSoundSteps.h"
#include "TrainModels.h"
#include "VoiceStep.h"
#include "VoiceTableJson.h"
#include "VoiceTableWriter.h"
#include "image/TgaWriter.h"

namespace DataGen {

namespace {

// A parse error does not name the file, so the source's path is put in front of it. An exception
// that is not one of nlohmann's passes through unchanged.
nlohmann::json ReadJsonSource(const Entry& entry) {
    const std::string path = entry.SourcePath();
    try {
        return nlohmann::json::parse(ReadTextFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

std::vector<u8> MakeDisc(const Entry& entry) {
    const u32 size = u32(entry.Number("size", 128));
    // The diameter falls back to the size read just above, so an entry giving only a size of 64
    // asks for a disc 64 across.
    const u32 diameter = u32(entry.Number("diameter", size));
    return Engine::EncodeTga(DrawLoadingDisc(size, diameter), Engine::TgaKind::Rgba32, true);
}

std::vector<u8> MakeFocusLines(const Entry& entry) {
    const Engine::Image sheet = DrawFocusLines(u32(entry.Number("frameWidth", 400)), u32(entry.Number("frameHeight", 283)),
                                               u32(entry.Number("lines", 90)), u32(entry.Number("seed", 1)));
    return Engine::EncodeTga(sheet, Engine::TgaKind::Rgba32, true);
}

std::vector<u8> MakeFormations(const Entry& entry) {
    const std::string path = entry.SourcePath();
    try {
        const std::vector<formation::Formation> formations = formation::ParseJson(ReadTextFile(path));
        const std::vector<std::string> errors = formation::Validate(formations);
        // The errors come as a list and only the first is reported. The runtime_error thrown here
        // is not a FormatError, so the handler below lets it through and the path is not prepended
        // twice.
        if (!errors.empty()) {
            throw std::runtime_error(path + ": " + errors.front());
        }
        return formation::Encode(formations);
    } catch (const formation::FormatError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// The character selection's voice table, checked by the game's rules before it is written.
std::vector<u8> MakeVoiceTable(const Entry& entry) {
    const std::string path = entry.SourcePath();
    try {
        const voicetable::Table table = voicetable::ParseJson(ReadTextFile(path));
        const std::vector<std::string> errors = voicetable::Validate(table);
        if (!errors.empty()) {
            throw std::runtime_error(path + ": " + errors.front());
        }
        const std::vector<std::uint8_t> bytes = voicetable::Encode(table);
        return std::vector<u8>(bytes.begin(), bytes.end());
    } catch (const voicetable::FormatError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

std::vector<u8> MakeSound(const Entry& entry) {
    // The handler takes std::exception, so failures of reading, parsing, synthesis and encoding
    // all come out as a runtime_error that starts with the source's path.
    try {
        return EncodeWave(SoundFromJson(ReadJsonSource(entry)));
    } catch (const std::exception& e) {
        throw std::runtime_error(entry.SourcePath() + ": " + e.what());
    }
}

std::vector<u8> MakeMusic(const Entry& entry) {
    try {
        // The quality is a setting of the manifest entry, not a key of the music source, so two
        // entries can encode the same piece differently.
        return EncodeOggVorbis(MusicFromJson(ReadJsonSource(entry)), f32(entry.Number("quality", 0.3)));
    } catch (const std::exception& e) {
        throw std::runtime_error(entry.SourcePath() + ": " + e.what());
    }
}

// Reads an optional vector: a missing key gives the fallback, while a present one must hold
// exactly three numbers. A list of two is an error and is not filled up from the fallback.
Engine::Math::Vector3D VectorSetting(const Entry& entry, const char* key, const Engine::Math::Vector3D& fallback) {
    // The settings are const here, and the const operator[] of nlohmann::json must not be given a
    // missing key, so this test has to come first.
    if (!entry.settings.contains(key)) {
        return fallback;
    }
    const std::vector<f32> v = entry.settings[key].get<std::vector<f32>>();
    if (v.size() != 3) {
        throw std::runtime_error(entry.path + ": \"" + key + "\" needs three numbers");
    }
    return {v[0], v[1], v[2]};
}

std::vector<u8> MakeBattleField(const Entry& entry) {
    BattleFieldLayout layout;
    // The default-made layout supplies the fallbacks, so the default positions and seed live in
    // BattleFieldLayout alone and an entry states just what differs.
    layout.party = VectorSetting(entry, "party", layout.party);
    layout.enemy = VectorSetting(entry, "enemy", layout.enemy);
    layout.seed = u32(entry.Number("seed", layout.seed));
    return BuildBattleField(layout);
}

std::vector<u8> MakeModel(const Entry& entry) {
    if (!entry.settings.contains("kind") || !entry.settings["kind"].is_string()) {
        throw std::runtime_error(entry.path + ": a model needs a \"kind\"");
    }
    try {
        return BuildBattleModel(entry.settings["kind"].get<std::string>());
    } catch (const std::exception& e) {
        throw std::runtime_error(entry.pack + "/" + entry.path + ": " + e.what());
    }
}

std::vector<u8> MakeDialogLayout(const Entry& entry) {
    const std::string path = entry.SourcePath();
    try {
        return dlglayout::Encode(dlglayout::ParseJson(ReadTextFile(path)));
    } catch (const dlglayout::FormatError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

// ---- courses: the course files and their models ----

// One map of a course source, checked as the game would read it.
std::vector<u8> MakeCourse(const Entry& entry) {
    const std::string path = entry.SourcePath();
    // A value written as 3.0 is a floating-point number to nlohmann::json and is refused here, as
    // is the string "3".
    if (!entry.settings.contains("map") || !entry.settings["map"].is_number_integer()) {
        throw std::runtime_error(entry.path + ": a course needs its \"map\" number");
    }
    const int map = entry.settings["map"].get<int>();
    try {
        const course::Compiled compiled = course::CompileSourceFile(path, map);
        const std::vector<std::string> errors = course::Validate(compiled.course);
        if (!errors.empty()) {
            throw std::runtime_error(path + " (map " + std::to_string(map) + "): " + errors.front());
        }
        return course::Encode(compiled.course);
    } catch (const course::FormatError& e) {
        throw std::runtime_error(e.what());
    }
}

std::vector<u8> MakeCourseModel(const Entry& entry) {
    if (!entry.settings.contains("kind") || !entry.settings["kind"].is_string()) {
        throw std::runtime_error(entry.path + ": a course model needs a \"kind\"");
    }
    const std::string kind = entry.settings["kind"].get<std::string>();
    // Just a banner with a color goes this way. A banner without one falls through to
    // BuildCourseModel like the other kinds, and a color on another kind is ignored.
    if (kind == "banner" && entry.settings.contains("color")) {
        const nlohmann::json& c = entry.settings["color"];
        if (!c.is_array() || c.size() != 3 || !c[0].is_number() || !c[1].is_number() || !c[2].is_number()) {
            throw std::runtime_error(entry.path + ": a banner's \"color\" is [red, green, blue] from 0 to 1");
        }
        return BuildBannerModel(c[0].get<f32>(), c[1].get<f32>(), c[2].get<f32>());
    }
    return BuildCourseModel(kind);
}

// ---- CPU routes: one train's route of a course's route source ----

// The route of the entry's "train" in its course's route source; the file's name (map and
// train) comes from the entry's path, so one source serves every map of its layout.
std::vector<u8> MakeCpuRoute(const Entry& entry) {
    const std::string path = entry.SourcePath();
    if (!entry.settings.contains("train") || !entry.settings["train"].is_number_integer()) {
        throw std::runtime_error(entry.path + ": a CPU route needs its \"train\" number");
    }
    const int train = entry.settings["train"].get<int>();
    try {
        const cpuroute::Course course = cpuroute::ParseJson(ReadTextFile(path));
        // The whole source is validated, not just the wanted route, so an error in one train's
        // route also stops the files of the other trains made from it.
        const std::vector<std::string> errors = cpuroute::Validate(course);
        if (!errors.empty()) {
            throw std::runtime_error(path + ": " + errors.front());
        }
        for (const cpuroute::TrainRoute& route : course.trains) {
            // The first route with the number wins. Without a match the loop ends and control
            // reaches the throw at the bottom.
            if (route.train == train) {
                return cpuroute::Encode(route.points);
            }
        }
    } catch (const cpuroute::FormatError& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    throw std::runtime_error(path + ": no route for train " + std::to_string(train));
}

}  // namespace

std::vector<u8> MakeFile(const Entry& entry) {
    // Built on the first call and kept for later ones. A new step needs a function that takes an
    // Entry and returns bytes, and a row here under the name the manifest uses.
    static const std::map<std::string, std::function<std::vector<u8>(const Entry&)>> kSteps = {
        {"disc", MakeDisc},
        {"focuslines", MakeFocusLines},
        {"formations", MakeFormations},
        {"sound", MakeSound},
        {"music", MakeMusic},
        {"battlefield", MakeBattleField},
        {"model", MakeModel},
        {"picture", MakePicture},
        {"trainstream", MakeTrainStream},
        {"streamtable", MakeStreamTable},
        {"trainse", MakeTrainEffect},
        {"flare", MakeFlare},
        {"trainmodel", MakeTrainModel},
        {"dlglayout", MakeDialogLayout},
        {"course", MakeCourse},
        {"coursemodel", MakeCourseModel},
        {"cpuroute", MakeCpuRoute},
        {"voice", MakeVoice},
        {"comic", MakeComicScript},
        {"cutin", MakeCutIn},
        {"voicetable", MakeVoiceTable},
        // "font" entries are baked by fontbake and "anime" entries compiled by the anime writer,
        // both run by the build (data/SampleData.cmake), not by this program.
    };
    const auto it = kSteps.find(entry.make);
    // A "font" or "anime" entry has no row, so passing one in ends in this error; the caller has
    // to leave them out.
    if (it == kSteps.end()) {
        throw std::runtime_error(entry.pack + "/" + entry.path + ": unknown step \"" + entry.make + "\"");
    }
    return it->second(entry);
}

}  // namespace DataGen
