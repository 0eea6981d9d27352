/*
 * Turns the JSON text of one map's train routes into a Course, descending from the root object
 * through each train to the points of its rails list. Every reader receives the path of its value,
 * extended on the way down, so a problem is reported by place, such as $.trains[0].rails[2]. The
 * first call to Fail ends the whole parse, so no partly filled Course is returned.
 */
#include "CpuRouteJson.h"

#include <nlohmann/json.hpp>

#include "JsonRead.h"

namespace cpuroute {

namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& path, const std::string& message) { jsonread::Fail<FormatError>(path, message); }
constexpr auto OnlyKeys = jsonread::OnlyKeys<FormatError>;

int WholeNumber(const Json& object, const char* key, const std::string& path) {
    if (!object.contains(key)) Fail(path + "." + key, "is required");
    const Json& value = object.at(key);
    // A number written as 3.0 is refused too, because the parser stores it as floating point.
    if (!value.is_number_integer()) Fail(path + "." + key, "must be a whole number");
    const long long v = value.get<long long>();
    // Checked while still a long long: 3000000000 would not survive the cast to int below.
    if (v < -0x7FFFFFFFLL || v > 0x7FFFFFFFLL) Fail(path + "." + key, "is out of range");
    return int(v);
}

Point ReadPoint(const Json& json, const std::string& path) {
    Point point;
    // A bare number is the short form: 12 gives rail 12 and leaves limitKmh at its default.
    if (json.is_number_integer()) {
        const long long rail = json.get<long long>();
        if (rail < 0 || rail > kMaxRail) Fail(path, "rail must be 0 to " + std::to_string(kMaxRail));
        point.rail = int(rail);
        return point;
    }
    OnlyKeys(json, path, {"rail", "limitKmh"});
    point.rail = WholeNumber(json, "rail", path);
    // An explicit null counts the same as leaving the key out.
    if (json.contains("limitKmh") && !json.at("limitKmh").is_null()) {
        if (!json.at("limitKmh").is_number()) Fail(path + ".limitKmh", "must be a number or null");
        point.limitKmh = json.at("limitKmh").get<float>();
    }
    return point;
}

TrainRoute ReadTrain(const Json& json, const std::string& path) {
    OnlyKeys(json, path, {"train", "rails"});
    TrainRoute route;
    route.train = WholeNumber(json, "train", path);
    // Testing contains first keeps a missing list a FormatError, since at would throw the JSON
    // library's own exception.
    if (!json.contains("rails") || !json.at("rails").is_array()) Fail(path + ".rails", "must be a list");
    const Json& rails = json.at("rails");
    for (std::size_t k = 0; k < rails.size(); ++k) {
        route.points.push_back(ReadPoint(rails[k], path + ".rails[" + std::to_string(k) + "]"));
    }
    return route;
}

}  // namespace

Course ParseJson(std::string_view utf8) {
    const Json root = jsonread::ParseRoot<FormatError>(utf8);
    OnlyKeys(root, "$", {"map", "trains"});
    Course course;
    course.map = WholeNumber(root, "map", "$");
    if (!root.contains("trains") || !root.at("trains").is_array()) Fail("$.trains", "must be a list");
    const Json& trains = root.at("trains");
    for (std::size_t i = 0; i < trains.size(); ++i) {
        course.trains.push_back(ReadTrain(trains[i], "$.trains[" + std::to_string(i) + "]"));
    }
    return course;
}

}  // namespace cpuroute
