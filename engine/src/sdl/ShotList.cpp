/*
 * Parses the list of wanted screenshots into frame and file pairs, and writes pixels out as PNG
 * files.
 */
#include "sdl/ShotList.h"

#include <cstdlib>
#include <sstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace Engine::Sdl {

bool ParseShotList(const std::string& text, std::vector<ShotRequest>& shots, std::string& error) {
    shots.clear();
    std::stringstream stream(text);
    std::string entry;
    while (std::getline(stream, entry, ',')) {
        // Doubled commas are harmless.
        if (entry.empty()) {
            continue;
        }
        // Only the first colon splits: "30:a:b.png" gives frame 30 and file "a:b.png".
        const size_t colon = entry.find(':');
        char* end = nullptr;
        const unsigned long frame = colon == std::string::npos ? 0 : std::strtoul(entry.c_str(), &end, 10);
        // The number must end right at the colon, so "12x:a.png" fails; one bad entry empties the
        // whole list.
        if (colon == std::string::npos || colon == 0 || end != entry.c_str() + colon || colon + 1 == entry.size()) {
            error = "bad screenshot entry \"" + entry + "\" (expected frame:file.png)";
            shots.clear();
            return false;
        }
        shots.push_back({u32(frame), entry.substr(colon + 1)});
    }
    return true;
}

bool WritePng(const std::string& file, u32 width, u32 height, const std::vector<u8>& rgba) {
    // Four bytes per pixel, so 2 by 2 needs 16; widening first avoids a 32-bit product.
    if (rgba.size() < size_t(width) * height * 4) {
        return false;
    }
    return stbi_write_png(file.c_str(), int(width), int(height), 4, rgba.data(), int(width * 4)) != 0;
}

}  // namespace Engine::Sdl
