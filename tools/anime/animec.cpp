// animec: compiles the JSON description of an anime data file into the binary file.
//   animec <source.json> <output.bin>
#include <cstdio>
#include <exception>

#include "AnimeJson.h"
#include "AnimeWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: animec <source.json> <output.bin>\n");
        return 2;
    }
    try {
        anime::WriteAnimeFile(anime::ReadAnimeJsonFile(argv[1]), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "animec: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
