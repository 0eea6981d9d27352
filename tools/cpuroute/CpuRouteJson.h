#pragma once
// The readable source of one course's CPU routes, a JSON document:
//   { "map": 2,
//     "trains": [ { "train": 1, "rails": [ 40, 41, { "rail": 42, "limitKmh": 85 }, 43 ] } ] }
// Each train lists its rails in driving order: a bare rail index has no speed limit, an object
// gives a limit in km/h ("limitKmh" left out or null: none). An unknown key is an error.
#include <string_view>

#include "CpuRouteWriter.h"

namespace cpuroute {

// Throws FormatError naming the place of the first problem.
Course ParseJson(std::string_view utf8);

}  // namespace cpuroute
