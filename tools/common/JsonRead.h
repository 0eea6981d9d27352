#pragma once
// Reading a readable JSON source strictly: every breach is thrown as the tool's own FormatError,
// named by where it stands ("$.trains[2].rail: must be a whole number").
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace jsonread {

template <class FormatError>
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw FormatError(path + ": " + message);
}

// The value must be an object holding none but the known keys.
template <class FormatError>
void OnlyKeys(const nlohmann::json& object, const std::string& path, std::initializer_list<const char*> known) {
    if (!object.is_object()) Fail<FormatError>(path, "must be an object");
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* key : known) {
            found = found || item.key() == key;
        }
        if (!found) Fail<FormatError>(path + "." + item.key(), "unknown key");
    }
}

// The whole text as one JSON document.
template <class FormatError>
nlohmann::json ParseRoot(std::string_view utf8) {
    try {
        return nlohmann::json::parse(utf8);
    } catch (const nlohmann::json::parse_error& e) {
        throw FormatError(std::string("not JSON: ") + e.what());
    }
}

}  // namespace jsonread
