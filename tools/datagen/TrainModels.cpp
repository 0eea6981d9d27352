/*
 * Produces the bytes of one train model for a pack entry. An entry with a "kind" setting gets a
 * model shared between trains; any other is built from its train sheet, where the entry's file
 * name decides which part is made. The helpers report failure by throwing, and MakeTrainModel puts
 * the entry's pack and path in front of the message.
 */
#include "TrainModels.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "FormationJson.h"
#include "OutputFile.h"
#include "TrainModelKit.h"

namespace DataGen {

namespace {

using namespace TrainKit;

// The option part index of "<name>_<k>_<course>.smf", or -1 when the name is not one.
s32 OptionIndex(const std::string& train, const std::string& file) {
    const std::string head = train + "_";
    // The length test makes the two reads after the head valid. For the train "abc", "abc_3_7.smf"
    // gives 3, while "abc_12_7.smf" gives -1 because a second digit stands where the underscore
    // must be.
    if (file.compare(0, head.size(), head) != 0 || file.size() < head.size() + 2) return -1;
    const char digit = file[head.size()];
    if (digit < '0' || digit > '9' || file[head.size() + 1] != '_') return -1;
    const std::string rest = file.substr(head.size() + 2);
    // More than four characters are required, so the course part cannot be empty.
    if (rest.size() <= 4 || rest.compare(rest.size() - 4, 4, ".smf") != 0) return -1;
    return digit - '0';
}

std::vector<u8> BuildNamedModel(const TrainSheet& train, const std::string& file) {
    for (const CarSheet& car : train.cars) {
        if (car.body == file) return BuildCarBody(train, car);
    }
    for (const CarSheet& car : train.cars) {
        if (car.collision == file) return BuildCarCollision(train, car);
    }
    if (train.bogie.model == file) return BuildBogie(train);
    for (const ExtraSheet& extra : train.extras) {
        if (extra.model == file) return BuildPantograph(train, extra);
    }
    // The name pattern is tried last, so a file the sheet names outright takes precedence over an
    // option part.
    const s32 option = OptionIndex(train.name, file);
    if (option >= 0) return BuildOptionPart(train, option);
    throw std::runtime_error("the train " + train.name + " names no model " + file);
}

// The longest tail-lamp trail of the formation file's formations.
s32 LongestTrail(const std::string& formationsPath) {
    s32 longest = 0;
    for (const formation::Formation& f : formation::ParseJson(ReadTextFile(formationsPath))) {
        for (const formation::TailLamp& lamp : f.tailLamps) {
            // The length is taken as a signed byte: 255 becomes -1 and cannot beat the starting 0.
            longest = std::max(longest, s32(static_cast<s8>(lamp.trailLength)));
        }
    }
    if (longest < 1) throw std::runtime_error(formationsPath + ": no tail lamp has a trail");
    return longest;
}

std::vector<u8> BuildShared(const Entry& entry, const std::string& kind) {
    if (kind == "drift") return BuildDriftMarker(kLaneSpacing);
    if (kind == "out") return BuildDerailMarker(kLaneSpacing);
    if (kind == "arc") return BuildArc();
    if (kind == "sparks") return BuildWheelFire();
    // A longest trail of 1 still builds two joints.
    if (kind == "trail") return BuildTrail(std::max(2, LongestTrail(entry.SourcePath())));
    throw std::runtime_error("unknown train model kind \"" + kind + "\"");
}

}  // namespace

std::vector<u8> MakeTrainModel(const Entry& entry) {
    const std::string where = entry.pack + "/" + entry.path;
    try {
        if (entry.settings.contains("kind")) {
            if (!entry.settings["kind"].is_string()) throw std::runtime_error("\"kind\" must be a text");
            return BuildShared(entry, entry.settings["kind"].get<std::string>());
        }
        const std::string source = entry.SourcePath();
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(ReadTextFile(source));
        } catch (const nlohmann::json::exception& e) {
            // A JSON exception is not a std::runtime_error, so without this conversion it would
            // pass the outer handlers and lose the entry's name.
            throw std::runtime_error(source + ": " + e.what());
        }
        TrainSheet train;
        try {
            train = ParseTrainSheet(json);
        } catch (const std::exception& e) {
            throw std::runtime_error(source + ": " + e.what());
        }
        // Only the last part of the path is compared, so the entry's folder plays no role in the
        // choice.
        return BuildNamedModel(train, std::filesystem::path(entry.path).filename().string());
    } catch (const formation::FormatError& e) {
        throw std::runtime_error(where + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
}

}  // namespace DataGen
