#pragma once
// The story scripts' steps:
//   {"make": "comic", "source": "comic/001.txt"}
//       a comic script "Comic%03d.bin" assembled from its source (tools/comic/ComicScript.h)
//   {"make": "cutin", "source": "comic/001.cutins.txt", "id": 3}
//       the cut-in file "%03d.fvt" of the cut-in with that id in a cut-in list
//       (tools/comic/CutInList.h)
// Both refuse what the assembler and the cut-in writer refuse, naming the source and its line.
#include <vector>

#include "Engine/Types.h"
#include "Manifest.h"

namespace DataGen {

std::vector<u8> MakeComicScript(const Entry& entry);
std::vector<u8> MakeCutIn(const Entry& entry);

}  // namespace DataGen
