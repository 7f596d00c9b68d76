#include <gtest/gtest.h>

#include "cards/runes/rune_menu.h"
#include "data/player/user_info.h"
#include "data/tables/rune_rows.h"

namespace orvalen {
namespace {

using IDs = RuneMenu::RuneIDs;

struct Owned {
  std::string id;
  int kind;
  int position;
};

UserInfo Owning(const std::vector<Owned>& runes) {
  UserInfo user;
  for (const Owned& rune : runes) {
    user.allRunes.push_back(std::make_shared<RuneInfo>(
        RuneInfo{.objectId = rune.id, .MasterID = rune.kind, .Position = rune.position}));
  }
  return user;
}

// Runes go by the place that each fits, not by their order in the set.
TEST(EquipableRunes, EachRuneTakesThePlaceItFitsAndTheLaterOfTwoAlikeWins) {
  MasterRuneCombination set;
  set.Combination = {10, 11, 12};
  struct Case {
    std::vector<Owned> runes;
    IDs picked;
    bool equippable;
  };
  const Case cases[] = {
      {{{"a", 10, 2}, {"b", 11, 0}, {"c", 12, 1}}, {"b", "c", "a"}, true},
      {{{"a", 10, 0}, {"b", 11, 1}}, {"a", "b", ""}, false},
      {{{"a", 10, 0}, {"b", 11, 1}, {"c", 12, 2}, {"d", 10, 0}}, {"d", "b", "c"}, true},
      // Two of one place cannot both be mounted.
      {{{"a", 10, 0}, {"b", 11, 0}, {"c", 12, 0}}, {"a", "", ""}, false},
      {{}, {"", "", ""}, false},
  };
  for (const Case& c : cases) {
    const UserInfo user = Owning(c.runes);
    EXPECT_EQ(RuneMenu::GetEquipableRuneIDs(set, user), c.picked) << c.runes.size();
    EXPECT_EQ(RuneMenu::IsEquippable(set, user), c.equippable) << c.runes.size();
  }
}

// A set that lists one kind twice needs two of that kind at different places.
TEST(EquipableRunes, ASetOfOneKindTwiceNeedsTwoOfItAtDifferentPlaces) {
  MasterRuneCombination set;
  set.Combination = {10, 10, 12};
  EXPECT_FALSE(RuneMenu::IsEquippable(set, Owning({{"a", 10, 0}, {"c", 12, 2}})));
  EXPECT_EQ(RuneMenu::GetEquipableRuneIDs(set, Owning({{"a", 10, 0}, {"b", 10, 1}, {"c", 12, 2}})),
            (IDs{"a", "b", "c"}));
}

}  // namespace
}  // namespace orvalen
