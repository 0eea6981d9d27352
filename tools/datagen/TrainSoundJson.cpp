/*
 * Gives checked access to one JSON object and remembers which keys were fetched. The reading
 * methods go through At, which records the key, and nested objects become new SourceObjects with a
 * longer path and a record of their own. Once a caller has read what it wants, CheckAllRead
 * compares the record with the keys present, so it has to come after the reads and be called on
 * each nested object separately.
 */
#include "TrainSoundJson.h"

#include <stdexcept>

namespace DataGen {

// Stores a pointer to the JSON value, not a copy, so the document must outlive this object and
// those made from it.
SourceObject::SourceObject(const nlohmann::json& json, std::string where) : m_pJson(&json), m_Where(std::move(where)) {
    if (!json.is_object()) {
        throw std::runtime_error(m_Where + ": must be an object");
    }
}

void SourceObject::Fail(const std::string& key, const std::string& message) const {
    throw std::runtime_error(m_Where + "." + key + ": " + message);
}

// Does not count as reading: a key that is only tested with Has is still unknown to CheckAllRead.
bool SourceObject::Has(const char* key) const { return m_pJson->contains(key); }

const nlohmann::json& SourceObject::At(const char* key) {
    if (!Has(key)) {
        Fail(key, "is required");
    }
    m_Read.insert(key);
    // The const operator[] must not be given a missing key, which the check above rules out.
    return (*m_pJson)[key];
}

f64 SourceObject::Number(const char* key) {
    const nlohmann::json& value = At(key);
    if (!value.is_number()) {
        Fail(key, "must be a number");
    }
    return value.get<f64>();
}

f64 SourceObject::Number(const char* key, f64 fallback) { return Has(key) ? Number(key) : fallback; }

f64 SourceObject::Number(const char* key, f64 fallback, f64 lowest, f64 highest) {
    const f64 value = Number(key, fallback);
    // The fallback passes through this check too, so it must lie in the range itself. Written as a
    // negated test, it also refuses NaN, for which both comparisons are false.
    if (!(value >= lowest && value <= highest)) {
        Fail(key, "must be " + std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return value;
}

std::string SourceObject::Text(const char* key) {
    const nlohmann::json& value = At(key);
    if (!value.is_string()) {
        Fail(key, "must be a text");
    }
    return value.get<std::string>();
}

// The fallback stands in only for a missing key; an empty list is an error, so a list read from
// the source has at least one number.
std::vector<f64> SourceObject::Numbers(const char* key, std::vector<f64> fallback) {
    if (!Has(key)) {
        return fallback;
    }
    const nlohmann::json& value = At(key);
    if (!value.is_array() || value.empty()) {
        Fail(key, "must be a list of numbers");
    }
    std::vector<f64> out;
    for (const nlohmann::json& item : value) {
        if (!item.is_number()) {
            Fail(key, "must be a list of numbers");
        }
        out.push_back(item.get<f64>());
    }
    return out;
}

std::vector<std::pair<f64, f64>> SourceObject::Pairs(const char* key, std::vector<std::pair<f64, f64>> fallback) {
    if (!Has(key)) {
        return fallback;
    }
    const nlohmann::json& value = At(key);
    if (!value.is_array() || value.empty()) {
        Fail(key, "must be a list of number pairs");
    }
    std::vector<std::pair<f64, f64>> out;
    for (const nlohmann::json& item : value) {
        if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number()) {
            Fail(key, "must be a list of number pairs");
        }
        out.emplace_back(item[0].get<f64>(), item[1].get<f64>());
    }
    return out;
}

// Fetching the child marks its key as read here, but says nothing about the keys inside it.
SourceObject SourceObject::Object(const char* key) { return SourceObject(At(key), m_Where + "." + key); }

std::vector<SourceObject> SourceObject::Objects(const char* key) {
    const nlohmann::json& value = At(key);
    if (!value.is_array() || value.empty()) {
        Fail(key, "must be a list of objects");
    }
    std::vector<SourceObject> out;
    for (size_t i = 0; i < value.size(); ++i) {
        // The index goes into the path, so a problem in the second item of "layers" would be
        // reported under "layers[1]".
        out.emplace_back(value[i], m_Where + "." + key + "[" + std::to_string(i) + "]");
    }
    return out;
}

std::vector<std::pair<std::string, SourceObject>> SourceObject::Named(const char* key) {
    const nlohmann::json& value = At(key);
    if (!value.is_object() || value.empty()) {
        Fail(key, "must be an object of named entries");
    }
    std::vector<std::pair<std::string, SourceObject>> out;
    for (const auto& item : value.items()) {
        out.emplace_back(item.key(), SourceObject(item.value(), m_Where + "." + key + "." + item.key()));
    }
    return out;
}

void SourceObject::CheckAllRead() const {
    for (const auto& item : m_pJson->items()) {
        if (item.key() != "comment" && !m_Read.count(item.key())) {
            Fail(item.key(), "unknown key");
        }
    }
}

}  // namespace DataGen
