/*
 * Checks a course's routes and lays each one out as the bytes of its file. Validate collects its
 * findings as messages and carries on, while Encode throws at the first value the format cannot
 * hold. Neither calls the other, and Validate's limits are the tighter ones, so a caller runs it
 * before encoding.
 */
#include "CpuRouteWriter.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <set>

namespace cpuroute {

namespace {

// Low byte first: 297 (0x0129) becomes 29 01. Higher bits are dropped silently, so callers check
// the range first.
void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Shifting the bit pattern keeps the file little-endian on any host: -1.0f (0xBF800000) becomes 00
// 00 80 BF.
void PutF32(std::vector<std::uint8_t>& out, float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(bits >> (8 * i)));
    }
}

std::string TrainPath(const TrainRoute& route) { return "train " + std::to_string(route.train); }

void ValidatePoints(const TrainRoute& route, std::vector<std::string>& errors) {
    if (route.points.empty() || route.points.size() > std::size_t(kMaxPoints)) {
        errors.push_back(TrainPath(route) + ": needs 1 to " + std::to_string(kMaxPoints) + " points");
    }
    for (std::size_t k = 0; k < route.points.size(); ++k) {
        const Point& p = route.points[k];
        const std::string where = TrainPath(route) + " point " + std::to_string(k);
        if (p.rail < 0 || p.rail > kMaxRail) {
            errors.push_back(where + ": rail must be 0 to " + std::to_string(kMaxRail));
        }
        // The finite test is needed as well, because NaN < 0 is false. A limit of 0 passes and
        // stays distinct from no limit.
        if (p.limitKmh && (!std::isfinite(*p.limitKmh) || *p.limitKmh < 0.0f)) {
            errors.push_back(where + ": a limit must be a speed of 0 km/h or more (leave it out for none)");
        }
    }
}

}  // namespace

// 85 km/h gives about 1.5725. Writing 1.11 as a double constant could change the last bits of the
// result.
float KmhToInternal(float kmh) { return float(double(kmh) / 60.0 * double(1.11f)); }

// Map 2, train 1 gives "cpu_root02_01.bin". %02d is only a minimum width, so 100 would take three
// digits.
std::string FileName(int map, int train) {
    char name[64];
    std::snprintf(name, sizeof name, "cpu_root%02d_%02d.bin", map, train);
    return name;
}

std::vector<std::uint8_t> Encode(const std::vector<Point>& points) {
    if (points.size() > 0xFFFF) {
        throw FormatError(std::to_string(points.size()) + " points do not fit the count");
    }
    // Copies 16 characters and leaves out the array's terminating zero; three points then make 16
    // + 2 + 3 × 6 = 36 bytes.
    std::vector<std::uint8_t> out(kSignature, kSignature + kSignatureSize);
    PutU16(out, unsigned(points.size()));
    for (const Point& p : points) {
        if (p.rail < 0 || p.rail > 0xFFFF) {
            throw FormatError("rail " + std::to_string(p.rail) + " does not fit 16 bits");
        }
        PutU16(out, unsigned(p.rail));
        PutF32(out, p.limitKmh ? KmhToInternal(*p.limitKmh) : kNoLimit);
    }
    return out;
}

std::vector<std::string> Validate(const Course& course) {
    std::vector<std::string> errors;
    if (course.map < 0 || course.map > 99) {
        errors.push_back("map must be 0 to 99");
    }
    if (course.trains.empty()) {
        errors.push_back("no train has a route");
    }
    std::set<int> seen;
    for (const TrainRoute& route : course.trains) {
        if (route.train < 0 || route.train > 99) {
            errors.push_back(TrainPath(route) + ": train must be 0 to 99");
        }
        // Two routes for one train would share a file name, and the later file would replace the
        // earlier.
        if (!seen.insert(route.train).second) {
            errors.push_back(TrainPath(route) + ": listed twice");
        }
        ValidatePoints(route, errors);
    }
    return errors;
}

}  // namespace cpuroute
