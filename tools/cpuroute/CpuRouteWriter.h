#pragma once
// The CPU route files "cpu_root%02d_%02d.bin" as the game reads them: the signature
// "VANT_CPU_ROOT___", a u16 point count, then per point a u16 rail index and an f32 speed
// limit in the game's internal speed units (negative: no limit), little-endian and packed.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cpuroute {

inline constexpr char kSignature[] = "VANT_CPU_ROOT___";
inline constexpr std::size_t kSignatureSize = 16;
inline constexpr std::size_t kPointSize = 6;
inline constexpr int kMaxPoints = 0x7FFF;  // the game takes the count as a signed 16-bit value
inline constexpr int kMaxRail = 0x7FFF;    // and each rail index too
inline constexpr float kNoLimit = -1.0f;

// One rail of the route in driving order; no limit lets the CPU train power on.
struct Point {
    int rail = 0;
    std::optional<float> limitKmh;
};

struct TrainRoute {
    int train = 0;
    std::vector<Point> points;
};

// One course's routes: the map number that names the files and a route per CPU train.
struct Course {
    int map = 0;
    std::vector<TrainRoute> trains;
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// km/h to the game's internal units per frame exactly as the game converts the formation
// file's speeds: km/h / 60 × 1.11 (as a float, widened) in double, stored as a float.
float KmhToInternal(float kmh);

// "cpu_root<map>_<train>.bin" with two digits each.
std::string FileName(int map, int train);

// The file bytes of one route. Throws FormatError only for what the format cannot hold
// (more than 65535 points, a rail outside 0..65535).
std::vector<std::uint8_t> Encode(const std::vector<Point>& points);

// What the game needs: map and trains 0..99 (two digits in the name), each train once, 1 to
// 32767 points, rails 0..32767, limits finite and not negative. Empty = fine.
std::vector<std::string> Validate(const Course& course);

}  // namespace cpuroute
