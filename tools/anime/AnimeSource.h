#pragma once
// The editable description of an anime data file: what the JSON source holds and what the
// writer turns into the binary layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace anime {

struct Sprite {
    int texture = 0;
    float x = 0, y = 0, w = 0, h = 0;
};

struct Sound {
    std::string name;
    int channels = 2;
};

struct Command {
    int frame = 0;
    int opcode = 0;
    std::vector<float> args;
    // Only the mesh-name command (205) carries one; it takes argument place 1.
    std::optional<std::string> text;
};

struct Pattern {
    int length = 0;
    int nextAnime = -1;
    int nextPattern = -1;
    std::vector<Command> commands;
};

struct Anime {
    std::vector<Pattern> patterns;
};

struct AnimeFile {
    std::vector<std::string> textures;
    std::vector<Sprite> sprites;
    std::vector<std::string> models;
    std::vector<Sound> sounds;
    std::vector<Anime> animes;
};

}  // namespace anime
