#pragma once
// The screenshots asked for with VANT_SHOT: "frame:file.png[,frame:file.png...]".
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace Engine::Sdl {

struct ShotRequest {
    u32 frame = 0;
    std::string file;
};

// False with a message naming the bad entry; an empty text asks for nothing.
bool ParseShotList(const std::string& text, std::vector<ShotRequest>& shots, std::string& error);

// Writes RGBA rows (top first) as a PNG; false when the file cannot be written.
bool WritePng(const std::string& file, u32 width, u32 height, const std::vector<u8>& rgba);

}  // namespace Engine::Sdl
