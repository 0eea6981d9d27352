/*
 * Finds one entry of the JSON manifest by pack and path, and gives checked access to its settings.
 * The entry carries a copy of its JSON object and the manifest's folder, so its methods need
 * nothing else later. Errors name the manifest or the entry.
 */
#include "Manifest.h"

#include <filesystem>
#include <stdexcept>

#include "OutputFile.h"

namespace DataGen {

std::string Entry::SourcePath() const {
    if (!settings.contains("source") || !settings["source"].is_string()) {
        throw std::runtime_error(pack + "/" + path + ": no \"source\" file named");
    }
    return (std::filesystem::path(dataFolder) / settings["source"].get<std::string>()).string();
}

double Entry::Number(const char* key, double fallback) const {
    if (!settings.contains(key)) {
        return fallback;
    }
    if (!settings[key].is_number()) {
        throw std::runtime_error(pack + "/" + path + ": \"" + key + "\" is not a number");
    }
    return settings[key].get<double>();
}

Entry FindEntry(const std::string& manifestPath, const std::string& key) {
    nlohmann::json manifest;
    try {
        manifest = nlohmann::json::parse(ReadTextFile(manifestPath));
    } catch (const nlohmann::json::exception& e) {
        // Only JSON errors are caught here; a failed read passes through with its own message.
        throw std::runtime_error(manifestPath + ": " + e.what());
    }
    if (!manifest.contains("files") || !manifest["files"].is_array()) {
        throw std::runtime_error(manifestPath + ": no \"files\" list");
    }
    for (const nlohmann::json& file : manifest["files"]) {
        const std::string pack = file.value("pack", "");
        const std::string path = file.value("path", "");
        // Pack "A" with path "b/c.tga" matches the key "A/b/c.tga". The first match wins, and
        // missing names count as empty.
        if (pack + "/" + path != key) {
            continue;
        }
        Entry entry;
        entry.pack = pack;
        entry.path = path;
        entry.make = file.value("make", "");
        entry.settings = file;
        entry.dataFolder = std::filesystem::path(manifestPath).parent_path().string();
        return entry;
    }
    throw std::runtime_error(manifestPath + ": no entry for " + key);
}

}  // namespace DataGen
