#pragma once
// The readable description of one train type's models (data/trains/<Name>.json): its sizes,
// livery, cars, bogie, roof parts and option parts. Lengths are in the game's units (about a
// metre), colours red, green, blue from 0 to 1. The formation file (formations.json) names the
// same model files; the sample data check holds the two together.
//
//   {
//     "name": "E223",
//     "size": {"width": 2.9, "roofHeight": 3.75, "floorHeight": 1.15, "bogies": 2,
//              "bogieSpacing": 13.8, "couplerGap": 0.9, "couplerHeight": 0.85},
//     "colors": {"body": [r, g, b], "roof": ..., "window": ..., "door": ..., "under": ...,
//                "face": ..., "bogie": ..., "headLight": ..., "tailLamp": ..., more by name},
//     "stripes": [{"y": 1.45, "height": 0.22, "color": "band"}],
//     "bogie": {"model": "Bogie_E223.smf", "axleSpacing": 2.1, "wheelRadius": 0.43},
//     "cars": [{"body": "E223_Head.smf", "collision": "E223_Head_Hit.smf", "role": "head",
//               "length": 19.5, "style": "emu", "front": "cab", "rear": "end", "doors": 3,
//               "headLights": [[-0.95, 1.3], [0.95, 1.3]], "tailLamps": [], "colors": {...}}],
//     "extras": [{"model": "E223_Pantograph.smf", "kind": "pantograph", "z": -3.0}],
//     "options": [{"kind": "aircon", "size": [1.6, 0.35, 2.4], "color": "roof", "offset": [0, 0, 0]}, ...]
//   }
//
// Car roles: "head" (the formation's head car: camera, light and front marker bones), "last"
// (rear marker and tail-lamp bones), "single" (both: a one-car formation) or "middle". Styles:
// "emu", "coach", "loco", "steam". Ends ("front", "rear"): "cab", "slant", "end" (a gangway),
// "smokebox" and "tender" (a steam engine's). Light positions are (x, y) on the end face, +x to
// the right. A car's "colors" replace the train's for that car. The three options are the
// models "<name>_<k>_<course>.smf" for k = 0, 1, 2; kinds "aircon", "antenna", "skirt",
// "headmark", "horn", "beacon", "deflector", "vent".
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Math.h"

namespace DataGen {

struct Rgb {
    f32 r = 1, g = 1, b = 1;
};

struct Stripe {
    f32 y = 0;
    f32 height = 0;
    std::string color;
};

struct CarSheet {
    std::string body;
    std::string collision;
    bool head = false;  // carries the head car's bones
    bool last = false;  // carries the last car's bones
    f32 length = 20;
    std::string style;
    std::string front, rear;
    s32 doors = 0;  // per side
    std::vector<Engine::Math::Vector2D> headLights;
    std::vector<Engine::Math::Vector2D> tailLamps;
    std::map<std::string, Rgb> colors;  // the train's, with this car's own on top
};

struct BogieSheet {
    std::string model;
    f32 axleSpacing = 2.1f;
    f32 wheelRadius = 0.43f;
};

struct ExtraSheet {
    std::string model;
    std::string kind;
    f32 z = 0;  // place along the car
};

struct OptionSheet {
    std::string kind;
    Engine::Math::Vector3D size;
    Engine::Math::Vector3D offset;
    Rgb color;
};

struct TrainSheet {
    std::string name;
    f32 width = 2.9f;
    f32 roofHeight = 3.75f;
    f32 floorHeight = 1.15f;
    s32 bogies = 2;
    f32 bogieSpacing = 13.8f;  // between the two bogie centres; 0 with one bogie
    f32 couplerGap = 0.9f;     // between the ends of two coupled cars
    f32 couplerHeight = 0.85f;
    std::vector<Stripe> stripes;
    BogieSheet bogie;
    std::vector<CarSheet> cars;
    std::vector<ExtraSheet> extras;
    std::vector<OptionSheet> options;  // exactly three
    std::map<std::string, Rgb> colors;

    // The colour of `name` for a car; throws when the livery lacks it.
    Rgb Color(const CarSheet& car, const std::string& name) const;
};

// Reads a train description; throws std::runtime_error naming the place of the first problem.
TrainSheet ParseTrainSheet(const nlohmann::json& json);

}  // namespace DataGen
