#pragma once
// Reading the train sound sources: one JSON object at a time, with its place in the document
// for messages, and every key it holds must be one that was asked for (a key nobody reads is
// most likely a typo and would silently leave a default in place).
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Types.h"

namespace DataGen {

class SourceObject {
public:
    // Throws std::runtime_error when `json` is not an object.
    SourceObject(const nlohmann::json& json, std::string where);

    bool Has(const char* key) const;
    f64 Number(const char* key, f64 fallback);
    f64 Number(const char* key);  // required
    // A number in lowest..highest.
    f64 Number(const char* key, f64 fallback, f64 lowest, f64 highest);
    std::string Text(const char* key);  // required
    std::vector<f64> Numbers(const char* key, std::vector<f64> fallback);
    // Pairs [a, b] such as [frequency ratio, level].
    std::vector<std::pair<f64, f64>> Pairs(const char* key, std::vector<std::pair<f64, f64>> fallback);
    SourceObject Object(const char* key);  // required
    // A required list of objects.
    std::vector<SourceObject> Objects(const char* key);
    // The entries of a required object of objects, by name (in name order).
    std::vector<std::pair<std::string, SourceObject>> Named(const char* key);

    // Throws when the object holds a key no call above asked for ("comment" is always allowed).
    void CheckAllRead() const;

    const std::string& Where() const { return m_Where; }
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const;

private:
    const nlohmann::json& At(const char* key);

    const nlohmann::json* m_pJson;
    std::string m_Where;
    std::set<std::string> m_Read;
};

}  // namespace DataGen
