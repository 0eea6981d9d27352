#pragma once
// The course map file "Rail%03d.bin" as the game reads it: a 16-byte header ("VANT_MAP_VER"
// and the version text, "0101" for version 101), then ten sections in a fixed order, each led
// by its count: course models, music, car-model suffix, sky layers, start positions, rails,
// stations, camera paths, event triggers, check points. Little-endian and packed; texts are a
// length byte and cp932 bytes.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace course {

// Limits of the game's records. The encoder writes whatever the format can hold; Validate
// refuses what the game's reader refuses.
inline constexpr std::size_t kMaxModelName = 31;
inline constexpr std::size_t kMaxText = 63;
inline constexpr std::size_t kMaxDecorations = 16;
inline constexpr std::size_t kMaxSkyValues = 15;
inline constexpr std::size_t kMaxLanes = 6;
inline constexpr std::size_t kMaxObjects = 16;
inline constexpr std::size_t kMaxCount8 = 255;
inline constexpr std::size_t kMaxRails = 32767;
inline constexpr int kTriggerParams = 8;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Decoration {
    std::int16_t anime = -1;
    std::int16_t pattern = -1;
    bool operator==(const Decoration&) const = default;
};

struct Model {
    std::string name;  // file name in "Vant/Model", cp932
    std::uint8_t joints = 0;
    std::int8_t hiddenMesh = -1;
    std::vector<Decoration> decorations;
    bool operator==(const Model&) const = default;
};

struct SkyLayer {
    std::uint8_t anime = 0;
    std::uint8_t pattern = 0;
    std::vector<float> values;
    bool operator==(const SkyLayer&) const = default;
};

struct Start {
    std::int16_t rail = 0;
    std::int16_t lanePoint = 0;  // lane × 100 + point
    std::uint8_t flag = 1;
    float speedKmh = 0.0f;
    bool operator==(const Start&) const = default;
};

struct Link {
    std::int16_t nextRail = -1;
    std::int16_t nextPoint = -1;
    std::int16_t prevRail = -1;
    std::int16_t prevPoint = -1;
    bool operator==(const Link&) const = default;
};

struct RailObject {
    std::uint8_t code = 0;  // kind = code % 100; 100 and above: group 1
    std::uint16_t bone = 0;
    std::int8_t anime = 0;
    std::int8_t pattern = 0;  // negative: a model object of course model `anime`
    bool operator==(const RailObject&) const = default;
};

struct Rail {
    std::int16_t baseRail = -1;  // version 101 only
    Vec3 offset, offsetRotation;  // written when the base rail is 0 or more
    Vec3 position, bend;
    std::int8_t model = -1;
    std::int16_t prevRail = -1;
    Vec3 rotation;  // written when the previous rail is negative
    std::int8_t pole = -1, line = -1, spareModel1 = -1;
    Vec3 spare1;
    std::int8_t spareModel2 = -1;
    Vec3 spare2;
    std::int8_t companion = -1;
    float scale = 1.0f;
    std::uint32_t flags = 0;
    std::vector<Link> links;  // one per lane
    std::vector<RailObject> objects;
    bool operator==(const Rail&) const = default;
};

struct Station {
    std::string name;  // cp932
    std::int8_t type = 0;
    std::int16_t rail = -1;
    Vec3 position, rotation;
    bool operator==(const Station&) const = default;
};

struct CameraPoint {
    Vec3 position;
    float duration = 0.0f;
    std::uint8_t easing = 0;
    bool operator==(const CameraPoint&) const = default;
};

struct CameraPath {
    Vec3 anchor;
    std::vector<CameraPoint> points;
    bool operator==(const CameraPath&) const = default;
};

struct Trigger {
    std::int16_t rail = -1;
    Vec3 position, rotation;
    std::int8_t train = 0;
    std::uint8_t mode = 0;
    std::array<float, kTriggerParams> params{};
    bool operator==(const Trigger&) const = default;
};

struct CheckPoint {
    std::int16_t comic = -1;
    std::uint8_t type = 0;
    std::int16_t rail = -1;
    Vec3 position, rotation, size;  // the file's order
    bool operator==(const CheckPoint&) const = default;
};

struct Course {
    int version = 101;  // 101 ("0101") or 1 (written as "0100")
    std::vector<Model> models;
    std::string music, subName;  // cp932
    float introStart = 0.0f, loopStart = 0.0f;
    std::string carSuffix;
    std::vector<SkyLayer> skyLayers;
    std::vector<Start> starts;
    std::vector<Rail> rails;
    std::vector<Station> stations;
    std::vector<CameraPath> cameraPaths;
    std::vector<Trigger> triggers;
    std::vector<CheckPoint> checkPoints;
    bool operator==(const Course&) const = default;
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file bytes. Throws FormatError only for what the format cannot hold (a count or a text
// beyond its field); a model with more than 16 decorations is written, as the format has it,
// with its count and without the pairs.
std::vector<std::uint8_t> Encode(const Course& course);

// Reads a file the way the game does (signed counts, the version's base-rail field, the
// conditional fields). Throws FormatError where the game stops: a short file, a wrong
// signature, a text beyond its buffer, more lanes, objects or sky values than the records hold.
Course Decode(std::span<const std::uint8_t> bytes);

// What the game would refuse or trip over: every breach as a message naming the place.
// Empty = fine.
std::vector<std::string> Validate(const Course& course);

// "Rail%03d.bin".
std::string FileName(int map);

}  // namespace course
