#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class RuneImg;
struct BattleUser;
struct MasterRuneCombination;
struct UserInfo;

// Three runes in their places, and the glow of the set that they make.
class RuneBoard : public Behaviour {
 public:
  // An index beyond the player's pages changes nothing.
  void Apply(const UserInfo& user, int index);
  void Apply(const BattleUser& user);
  // None removes the glow.
  void ApplyCombination(const MasterRuneCombination* combination);
  void DestroyOldCombinationEffect();

  std::vector<Ref<RuneImg>> runes;
  Ref<Node> playingRuneCombiEffect;
  Ref<Node> runeFullEquipEff;
};

}  // namespace orvalen
