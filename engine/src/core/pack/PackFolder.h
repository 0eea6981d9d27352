#pragma once
// The files below a folder as pack inputs.
#include <string>
#include <vector>

#include "PackWriter.h"

namespace Engine::Pack {

// Adds every regular file below `folder`, named by its path relative to the folder with "/"
// separators. Names on disk are UTF-8 and become cp932 in the pack; a name cp932 cannot hold
// is refused rather than changed.
bool CollectFolder(const std::string& folder, std::vector<PackInput>& inputs, std::string& error);

// A pack entry name as a relative UTF-8 path to extract to; empty when the name could leave
// the folder it is extracted into (absolute, "." or ".." parts, empty parts) or is not cp932.
std::string ExtractPath(const std::string& name);

}  // namespace Engine::Pack
