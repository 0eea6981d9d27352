#pragma once
// The JSON source form of an anime data file:
//   { "textures": ["menu.png"],
//     "sprites":  [{"texture": 0, "x": 0, "y": 0, "w": 64, "h": 32}],
//     "models":   ["train.x"],
//     "sounds":   [{"name": "se01.wav", "channels": 2}],
//     "animes":   [{"patterns": [{"length": 10, "next": [0, 1],
//                                 "commands": [{"frame": 0, "op": 0, "args": [1]},
//                                              {"frame": 0, "op": 205, "args": [0], "text": "Bone01"}]}]}] }
// Every key may be left out; "next" defaults to [-1, -1] (the object ends after the pattern).
#include <stdexcept>
#include <string>

#include "AnimeSource.h"

namespace anime {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

AnimeFile ParseAnimeJson(const std::string& text);
AnimeFile ReadAnimeJsonFile(const std::string& path);

}  // namespace anime
