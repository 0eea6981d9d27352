#pragma once
// The battle's actors, built from boxes and cylinders in their own colours. Every model faces +z
// (toward its opponent once placed on the field) with +y up and its origin on the ground (the
// train's on the top of the rails):
//   train2000  the party's 2000 series: three maroon cars with an ivory roof, windows, bogies,
//              head lights and a pantograph; bone "MAIN_W" on the lead car's roof (the railgun)
//              and "SUB_W" on the second car's roof (the chain gun)
//   railgun    a turret with two long rails wound with glowing coils
//   chaingun   a base with a drum magazine and six barrels round the z axis
//   flash      a weapon's muzzle flash: a pale yellow star of crossed spikes round its origin,
//              its normals all up so that the battle's overhead light shows its own colour
//   mole       the burrowing enemy: a round brown body, a pink snout, small eyes and two broad
//              digging claws, smeared with mud; bone "U_AGO_0" at the lower jaw
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace DataGen {

// The names BuildBattleModel knows.
const std::vector<std::string>& BattleModelKinds();

// The model file's bytes; throws std::runtime_error for an unknown kind or a model that cannot
// be written.
std::vector<u8> BuildBattleModel(const std::string& kind);

}  // namespace DataGen
