/*
 * Reads the voice table from JSON into a Table, going from the document to its characters and on
 * to their number lists. The helpers take the path of the value they read and extend it as they
 * descend, so an error names its exact place, such as "$.characters[1].pairs.0[2]". The first
 * problem throws and no partial table is returned. Checks that need other characters' contents,
 * such as whether a value names an existing voice, are left to Validate.
 */
#include "VoiceTableJson.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

namespace voicetable {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw FormatError(path + ": " + message); }

// Tests that the value is an object before looking at its keys, so callers can go straight on to
// contains() and at().
void OnlyKeys(const Json& object, const std::string& path, std::initializer_list<const char*> known) {
    if (!object.is_object()) Fail(path, "must be an object");
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* key : known) {
            found = found || item.key() == key;
        }
        if (!found) Fail(path + "." + item.key(), "unknown key");
    }
}

int Number(const Json& json, const std::string& path) {
    if (!json.is_number_integer()) Fail(path, "must be a whole number");
    const long long v = json.get<long long>();
    if (v < -0x8000 || v > 0x7FFF) Fail(path, "must be -32768 to 32767");
    return int(v);
}

std::vector<int> Numbers(const Json& json, const std::string& path) {
    if (!json.is_array()) Fail(path, "must be a list");
    std::vector<int> values;
    for (std::size_t k = 0; k < json.size(); ++k) {
        values.push_back(Number(json[k], path + "[" + std::to_string(k) + "]"));
    }
    return values;
}

// Turns an object keyed by character index into a vector indexed by it. Gaps become empty lists:
// with the single key "3" the result has four lists, of which the first three are empty.
// Characters after the highest key get no list at all, so readers must check the size.
std::vector<std::vector<int>> Pairs(const Json& json, const std::string& path, std::size_t characters) {
    if (!json.is_object()) Fail(path, "must be an object keyed by the other character");
    std::vector<std::vector<int>> pairs;
    for (const auto& item : json.items()) {
        const std::string where = path + "." + item.key();
        std::size_t used = 0;
        int j = -1;
        try {
            j = std::stoi(item.key(), &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi stops at the first character it cannot use, so "1x" gives 1 with one character used
        // and fails the length test. An empty key passes that test with 0 equal to 0, and is
        // caught because j is still -1.
        if (used != item.key().size() || j < 0 || std::size_t(j) >= characters) {
            Fail(where, "must be the index of a character");
        }
        // Grow only: keys need not arrive in numeric order, and shrinking would lose lists already
        // read.
        if (pairs.size() <= std::size_t(j)) pairs.resize(std::size_t(j) + 1);
        pairs[std::size_t(j)] = Numbers(item.value(), where);
    }
    return pairs;
}

Character ReadCharacter(const Json& json, const std::string& path, std::size_t characters) {
    OnlyKeys(json, path, {"name", "borrows", "voices", "decide", "pairs"});
    Character c;
    // The name is checked for its type but not stored, as Character takes nothing from it.
    if (json.contains("name") && !json.at("name").is_string()) Fail(path + ".name", "must be a text");
    if (json.contains("borrows")) {
        c.borrows = Number(json.at("borrows"), path + ".borrows");
        // A negative number is refused because the writer reads a negative borrows as "has its own
        // voices". Whether the index exists is checked in Validate.
        if (c.borrows < 0) Fail(path + ".borrows", "must be a character index");
        if (json.contains("voices")) Fail(path + ".voices", "a borrowing character has no voices of its own");
    }
    if (json.contains("voices")) c.voices = Numbers(json.at("voices"), path + ".voices");
    if (json.contains("decide")) c.decide = Numbers(json.at("decide"), path + ".decide");
    if (json.contains("pairs")) c.pairs = Pairs(json.at("pairs"), path + ".pairs", characters);
    return c;
}

}  // namespace

Table ParseJson(std::string_view utf8) {
    Json root;
    try {
        root = Json::parse(utf8);
    } catch (const Json::parse_error& e) {
        throw FormatError(std::string("not JSON: ") + e.what());
    }
    OnlyKeys(root, "$", {"comment", "characters"});
    if (!root.contains("characters") || !root.at("characters").is_array()) Fail("$.characters", "must be a list");
    const Json& list = root.at("characters");
    Table table;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Passing the full list size lets pair keys refer to characters that come later in the
        // list.
        table.characters.push_back(ReadCharacter(list[i], "$.characters[" + std::to_string(i) + "]", list.size()));
    }
    return table;
}

}  // namespace voicetable
