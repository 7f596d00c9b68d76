// The mastery page and the master skills.

#include "campaign/upkeep.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

// Pairs the name that the table and the server know a skill by with the UserInfo field that holds
// its level, so that one loop serves every skill.
struct MasterSkillKind {
  std::string_view type;
  int UserInfo::* level;
};

// The master skills that the menu raises for Gold, in the order that this player wants them.
constexpr MasterSkillKind kMasterSkills[] = {
    {"EnchantSkill", &UserInfo::EnchantSkillLevel},
    {"ElixirBottle", &UserInfo::ElixirBottleLevel},
    {"HealthBonus", &UserInfo::HealthBonusLevel},
    {"ElixirRecharge", &UserInfo::ElixirRechargeLevel},
    {"SuperSwap", &UserInfo::SuperSwapLevel},
};

// The Gold for the next level, when the player may buy it now.
std::optional<int> NextLevelPrice(const UserInfo& user, const MasterSkillKind& skill) {
  const MasterTable& tables = MasterTable::Instance();
  const std::string_view type = skill.type;
  const int level = user.*(skill.level);
  const MasterUserSkill* row = tables.GetUserSkill(type, level);
  // A row prices the step up from its own level. At level 4 the price comes from row 4, but row 5
  // must exist too, so the last level yields no price.
  if (row == nullptr || !row->Upgradable || tables.GetUserSkill(type, level + 1) == nullptr ||
      user.Level < row->ReqUserLevelToNextLevel) {
    return std::nullopt;
  }
  return row->ReqGoldToNextLevel;
}

}  // namespace

int SpendMasteryPoints(Device& device) {
  const UserInfo& user = device.user();
  std::vector<std::vector<int>> pages = user.MasteryPage;
  if (user.MasteryPageIndex < 0 || user.MasteryPageIndex >= std::ssize(pages)) {
    return 0;
  }
  std::vector<int>& page = pages[user.MasteryPageIndex];
  bool raised = true;
  int points = 0;
  // Each sweep offers one point to every slot in turn and takes back what the page check refuses,
  // so points spread evenly instead of filling the first slot. If only a total of two more were
  // allowed, {0, 0, 0} would become {1, 1, 0}. A sweep that places nothing ends the loop.
  while (raised) {
    raised = false;
    for (int& level : page) {
      ++level;
      if (user.IsSoundMasteryPage(page)) {
        raised = true;
        ++points;
      } else {
        --level;
      }
    }
  }
  if (points == 0) {
    return 0;
  }
  device.Require("SetMasteryPage", {{"Stat", ToValue(pages)}, {"Index", user.MasteryPageIndex}});
  return 1;
}

int RaiseMasterSkills(Device& device) {
  int actions = 0;
  for (bool raised = true; raised;) {
    raised = false;
    for (const MasterSkillKind& skill : kMasterSkills) {
      const std::optional<int> price = NextLevelPrice(device.user(), skill);
      // The user is read afresh for each skill, since the request before may have changed Gold and
      // level. A price of 500 with a reserve of 2000 needs 2500 Gold.
      if (price && device.user().Gold >= *price + EnchantReserve(device.user())) {
        device.Require("UpgradeUserSkill", {{"skill", std::string(skill.type)}});
        ++actions;
        raised = true;
      }
    }
  }
  return actions;
}

}  // namespace orvalen
