#pragma once
// The readable source of a stream block table: a JSON list of blocks in play order,
//   [ {"loops": 1, "start": 0.0, "end": 0.6}, {"loops": -1, "start": 0.6, "end": 1.6} ]
// Left-out keys take a new block's values (loops -1, start and end -1.0); an unknown key is an
// error (it is most likely a typo).
#include <string_view>
#include <vector>

#include "SstWriter.h"

namespace sst {

// Throws FormatError naming the place of the first problem.
std::vector<Block> ParseJson(std::string_view text);

}  // namespace sst
