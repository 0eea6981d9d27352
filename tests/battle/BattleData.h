#pragma once
// The battle's files, made small for tests and benchmarks: the battle font, the field model with
// its two position bones, the party train with its weapon bones, the weapons and the enemy
// (anime files whose attack patterns carry the hit and end commands), the focus-lines picture
// and a formation file, written below <root>/Vant_Data.
#include <string>
#include <vector>

#include "AnimeSource.h"

struct BattleAnimeFiles {
    anime::AnimeFile body, mainWeapon, subWeapon, enemy;
};
BattleAnimeFiles DefaultBattleAnime();

void WriteBattleData(const std::string& root, const BattleAnimeFiles& files = DefaultBattleAnime(),
                     const std::vector<std::string>& fieldBones = {"P_POS00", "E_POS00"},
                     const std::vector<std::string>& trainBones = {"MAIN_W", "SUB_W"});
