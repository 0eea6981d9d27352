#pragma once
// The formation file "train_data.bin" as the game reads it: the formation count, then per
// formation its name, notches, physics values, cars and models, sound names and lights, all
// little-endian and packed, texts as a length byte and cp932 bytes.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace formation {

// Limits of the game's records; the encoder writes beyond them (for tests of the reader),
// Validate refuses them.
inline constexpr std::size_t kMaxFormations = 11;
inline constexpr std::size_t kMaxNotches = 5;
inline constexpr std::size_t kMaxExtraModels = 7;
inline constexpr std::size_t kMaxHeadLights = 4;
inline constexpr std::size_t kMaxTailLamps = 3;
inline constexpr std::size_t kMaxText = 64;
inline constexpr std::size_t kMaxLightPicture = 48;
inline constexpr std::size_t kPhysicsCount = 30;
inline constexpr std::size_t kOptionParts = 9;
inline constexpr std::size_t kCarKinds = 3;

// The physics values in file order, with the game's defaults. The last is in km/h.
struct PhysicsName {
    const char* key;
    float fallback;
};
extern const std::array<PhysicsName, kPhysicsCount> kPhysicsNames;

struct Notch {
    float speedKmh = 0.0f;
    float value = 0.0f;
};

struct Light {
    std::string pictureA;  // cp932
    std::string pictureB;
    float size = 32.0f;
    float range = 100.0f;
    std::array<std::uint8_t, 4> rgba{255, 255, 255, 128};
};

struct TailLamp {
    std::string model;
    std::uint8_t trailLength = 8;  // the game keeps the last lamp's value for every lamp
    Light light;
};

struct CarKind {
    std::string body;
    std::string collision;
};

// One formation. Texts are cp932 bytes as the file holds them.
struct Formation {
    std::string name;
    std::vector<Notch> notches;
    std::array<float, kPhysicsCount> physics{};
    float recoverTime = 60.0f;
    float recoverSwing = 1.0f;
    std::uint8_t bogieCount = 2;
    std::string bogieModel;
    std::uint8_t carCount = 6;
    std::array<CarKind, kCarKinds> carKinds;
    std::vector<std::string> extraModels;
    std::vector<std::uint8_t> carExtra;  // one per car; written only when there are extra models
    std::array<std::uint8_t, kOptionParts> optionParts{};
    std::string runStream, soundName2, notchStem, soundName4, stream1;
    std::array<std::uint8_t, 4> skipped{};
    std::string stream1Blocks, name7;
    std::uint8_t byte1 = 0;
    std::string name8;
    std::uint8_t byte2 = 0;
    std::string name9;
    std::vector<Light> headLights;
    std::vector<TailLamp> tailLamps;

    Formation();  // physics at the game's defaults
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file bytes. Throws FormatError only for what the format cannot hold (a count or text
// length above 255, a per-car list that does not match the car count).
std::vector<std::uint8_t> Encode(const std::vector<Formation>& formations);

// The game's limits: every breach as a message naming the formation and field; empty = fine.
std::vector<std::string> Validate(const std::vector<Formation>& formations);

}  // namespace formation
