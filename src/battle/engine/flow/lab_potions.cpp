/*
 * Draws random lab potions by tier, offers two of them on the current stage and lets the player
 * drink one. OfferPotions leaves a kPotionBox component on the stage; Dopping needs that component
 * to act and removes it afterwards, so the offer has to come first. Both draw through
 * GetRandomLabPotion, which uses the battle's random numbers.
 */
#include <algorithm>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// A double, because std::clamp needs one type for its three arguments.
constexpr double kHighestTier = 4;

bool IsDrinkable(int potionID) {
  const auto& potions = MasterTable::Instance().MasterLabPotion;
  // Has is asked first, so the lookups that follow it meet only ids in the table.
  return potions.Has(potionID) && (potions[potionID].BuffType == kMixedPotion ||
                                   UserBuff::FindType(potions[potionID].BuffType));
}

MessagePtr ShowPotion(const GameMaster& master, const MasterLabPotion& potion, int index) {
  MessagePtr m = master.NewMessage("Dopping");
  m->Params.Set("Index", index);
  m->Params.Set("Potion", potion);
  return m;
}

}  // namespace

const MasterLabPotion& GameMaster::GetRandomLabPotion(double tierBase, bool mono) {
  // With a tierBase of 2, a draw of 0.5 gives 1.75 and so tier 1, while 0.8 gives 2.2 and so tier
  // 2.
  const int tier = FloorToInt(std::clamp(RandomValue() * 1.5 - 1.0 + tierBase, 0.0, kHighestTier));
  std::vector<const MasterLabPotion*> candidates;
  for (const MasterLabPotion& row : MasterTable::Instance().MasterLabPotion) {
    const bool excluded = mono ? row.RandomPotionNever : row.RandomPotionOnly;
    if (row.Enabled && row.Tier == tier && !excluded) {
      candidates.push_back(&row);
    }
  }
  // The error names the tier, which is only worth writing out when it is thrown.
  if (candidates.empty()) {
    throw Error("there is no MasterLabPotion row of tier {} to pick from", tier);
  }
  return *RandomPick(candidates, "MasterLabPotion row");
}

void GameMaster::OfferPotions(GameMessage& parent) {
  const double tierBase =
      MasterTable::Instance().MasterDoctorsLab[battle().playingLabID].PotionTierBase;
  GameMessage& shown = parent.Add(NewMessage("ShowPotionBox"));
  // The two draws are independent, so both offers can be the same potion.
  shown.Param1 = GetRandomLabPotion(tierBase, false).ID;
  shown.Param2 = GetRandomLabPotion(tierBase, false).ID;
  ExtraComponent box(ComponentType::kPotionBox);
  box.Params = {shown.Param1, shown.Param2};
  battle().DungeonInfo.GetCurrentStage()->ExtraComponents.push_back(std::move(box));
}

MessagePtr GameMaster::Dopping(const UserAction& act) {
  StageInfo* stage = battle().DungeonInfo.GetCurrentStage();
  const int potionID = TruncateToInt(act.Param1);
  if (IsUserDead() || stage == nullptr ||
      FindComponent(stage->ExtraComponents, ComponentType::kPotionBox) == nullptr ||
      !IsDrinkable(potionID)) {
    return nullptr;
  }
  const MasterLabPotion& potion = MasterTable::Instance().MasterLabPotion[potionID];
  const int index = TruncateToInt(act.Param2);
  MessagePtr m = ShowPotion(*this, potion, index);
  m->Params.Set("ClosePage", true);
  if (potion.BuffType == kMixedPotion) {
    // Parts are drawn around the mixed potion's own tier. TakeStep counts against the action's
    // shared step budget, so a huge BuffValue ends early.
    for (int i = 0; i < potion.BuffValue && limits.TakeStep(); ++i) {
      const MasterLabPotion& part = GetRandomLabPotion(potion.Tier, true);
      GameMessage& sip = m->Add(ShowPotion(*this, part, index));
      sip.Add(ApplyUserBuff(UserBuff(part), false));
    }
  } else {
    m->Add(ApplyUserBuff(UserBuff(potion), false));
  }
  // With the box gone, another Dopping on this stage is refused until there is a new offer.
  RemoveComponents(stage->ExtraComponents, ComponentType::kPotionBox);
  return m;
}

}  // namespace orvalen
