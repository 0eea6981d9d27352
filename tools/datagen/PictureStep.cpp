/*
 * Reads an entry's JSON source, draws it and encodes it for the entry's path, putting the source's
 * name in front of any error on the way.
 */
#include "PictureStep.h"

#include <stdexcept>

#include "OutputFile.h"
#include "Picture.h"

namespace DataGen {

std::vector<u8> MakePicture(const Entry& entry) {
    const std::string source = entry.SourcePath();
    try {
        const nlohmann::json json = nlohmann::json::parse(ReadTextFile(source));
        return PictureGen::EncodePictureFile(PictureGen::DrawPicture(json), entry.path, PictureGen::BmpBitsOf(json));
    } catch (const std::exception& e) {
        throw std::runtime_error(source + ": " + e.what());
    }
}

}  // namespace DataGen
