#pragma once
// The list of generated files (data/sample_data.json): for each file its pack, its name in the
// pack, the step that makes it and that step's settings.
#include <string>

#include <nlohmann/json.hpp>

namespace DataGen {

struct Entry {
    std::string pack;        // "Vant_Data" or "Vant_Rpg"
    std::string path;        // name inside the pack, "/" separators
    std::string make;        // the step that writes it
    nlohmann::json settings; // the whole entry, for the step's own keys
    std::string dataFolder;  // the folder of the manifest; "source" files are relative to it

    // The file named by the entry's "source" key, as a path; throws when there is none.
    std::string SourcePath() const;
    // A number setting, or `fallback` when the key is absent; throws when it is not a number.
    double Number(const char* key, double fallback) const;
};

// The entry whose "<pack>/<path>" is `key`; throws std::runtime_error when the manifest cannot be
// read or has no such entry.
Entry FindEntry(const std::string& manifestPath, const std::string& key);

}  // namespace DataGen
