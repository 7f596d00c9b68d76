#pragma once

#include <string>
#include <vector>

#include "data/tables/rune_rows.h"

// The rules pass over a key they do not know, so a misspelt one would only show as a skill that
// does nothing. These name every such key of a row, as in `CardMagic "IncreseAtk"`.
namespace orvalen {

struct MasterLabPotion;
struct MasterMonsterSkill;
struct MasterSkill;

std::vector<std::string> FindUnknownKeys(const MasterSkill& row);
std::vector<std::string> FindUnknownKeys(const MasterMonsterSkill& row);
std::vector<std::string> FindUnknownKeys(const MasterLabPotion& row);
std::vector<std::string> FindUnknownKeys(const MasterRune::RuneAbility& ability);

}  // namespace orvalen
