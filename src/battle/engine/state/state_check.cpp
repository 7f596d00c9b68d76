/*
 * Checks a whole battle state in one pass and throws at the first rule it finds broken, changing
 * nothing. The order matters: nulls in cardinfos are ruled out before the loop that reads through
 * its pointers, and the piles come last, since their ids are looked up among those cards.
 */
#include "battle/engine/state/state_check.h"

#include <algorithm>

#include "battle/engine/game_master.h"

namespace orvalen {
namespace {

constexpr int kLargestHand = 100;

void Require(bool holds, std::string_view fault) {
  if (!holds) {
    throw Error("the battle state is broken: {}", fault);
  }
}

template <class T>
bool HasNoGaps(const ClonedList<T>& records) {
  // A default-made shared_ptr is null, so this looks for the first null record. An empty list
  // passes.
  return std::ranges::find(records, std::shared_ptr<T>()) == records.end();
}

}  // namespace

void CheckState(const BattleSnapShot& battle) {
  Require(CountOf(battle.field) == GameMaster::FIELD_SIZE, "field must have three slots");
  Require(battle.User.HandCount <= kLargestHand, "User.HandCount is too large");
  Require(HasNoGaps(battle.cardinfos), "cardinfos holds a null");
  for (const auto& card : battle.cardinfos) {
    Require(HasNoGaps(card->skills), "a card's skills hold a null");
    Require(card->SkillIDs.size() == card->SkillLevels.size(),
            "a card's SkillIDs and SkillLevels differ in length");
  }
  for (const StageInfo& stage : battle.DungeonInfo.Stages) {
    Require(HasNoGaps(stage.Monsters), "a stage's Monsters hold a null");
  }
  const DungeonInfo& dungeon = battle.DungeonInfo;
  // A currentStage of -1 passes without a lookup; any other number must lead to a stage.
  Require(dungeon.currentStage == -1 || dungeon.GetCurrentStage() != nullptr,
          "DungeonInfo.currentStage names no stage");
  for (const std::vector<int>* pile : {&battle.deck, &battle.used, &battle.field, &battle.hand}) {
    // kEmptySlot is accepted in the field and the hand alone. In the deck or the used pile it is
    // looked up like any other id.
    const bool hasSlots = pile == &battle.field || pile == &battle.hand;
    for (const int id : *pile) {
      Require((hasSlots && id == kEmptySlot) || battle.GetBCB(id) != nullptr,
              "a pile holds a card that is not in cardinfos");
    }
  }
}

}  // namespace orvalen
