#pragma once
// The "picture" step: a picture drawn from its JSON source (tools/picture/Picture.h has the
// format), written as TGA or BMP by the extension of the entry's path.
#include <vector>

#include "Engine/Types.h"
#include "Manifest.h"

namespace DataGen {

std::vector<u8> MakePicture(const Entry& entry);

}  // namespace DataGen
