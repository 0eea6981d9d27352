/*
 * Turns a JSON list into blocks, one object at a time and in list order. ReadBlock starts from a
 * default Block and overwrites just the keys it meets, while ParseJson builds the path, such as
 * "blocks[2]", that prefixes its errors. Types and the 16-bit loop range are checked here; whether
 * the values make sense together, such as an end after its start, is left to Validate.
 */
#include "SstJson.h"

#include <nlohmann/json.hpp>

namespace sst {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& path, const std::string& message) { throw FormatError(path + ": " + message); }

Block ReadBlock(const Json& json, const std::string& path) {
    if (!json.is_object()) {
        Fail(path, "must be an object");
    }
    Block block;
    for (const auto& item : json.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        if (key == "loops") {
            if (!value.is_number_integer()) Fail(path + ".loops", "must be a whole number");
            const long long loops = value.get<long long>();
            if (loops < -32768 || loops > 32767) Fail(path + ".loops", "must fit 16 bits");
            block.loops = int(loops);
        } else if (key == "start" || key == "end") {
            if (!value.is_number()) Fail(path + "." + key, "must be a number");
            (key == "start" ? block.start : block.end) = value.get<float>();
        } else {
            Fail(path + "." + key, "unknown key");
        }
    }
    return block;
}

}  // namespace

std::vector<Block> ParseJson(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Rethrown as FormatError so that callers need to handle one exception type and no JSON
        // library type.
        throw FormatError(e.what());
    }
    if (!json.is_array()) {
        Fail("blocks", "must be a list");
    }
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < json.size(); ++i) {
        blocks.push_back(ReadBlock(json[i], "blocks[" + std::to_string(i) + "]"));
    }
    return blocks;
}

}  // namespace sst
