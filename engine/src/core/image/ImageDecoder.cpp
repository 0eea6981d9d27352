#include "image/Image.h"

namespace Engine {

bool DecodeImage(std::span<const u8> bytes, Image& out, std::string& error) {
    // A TGA can never start with "BM": its second byte is the colour-map type (0 or 1).
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return DecodeBmp(bytes, out, error);
    }
    return DecodeTga(bytes, out, error);
}

}  // namespace Engine
