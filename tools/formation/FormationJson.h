#pragma once
// The readable source of the formation file: a JSON document
//   { "formations": [ { "name": "E223", "notches": [{"speedKmh": 40, "value": 900}], ... } ] }
// Texts are UTF-8 in the document and cp932 in the file. Every key but "name" may be left
// out and then takes the game's default; an unknown key is an error (it is most likely a typo).
#include <string_view>
#include <vector>

#include "FormationWriter.h"

namespace formation {

// Throws FormatError naming the place of the first problem.
std::vector<Formation> ParseJson(std::string_view utf8);

}  // namespace formation
