/*
 * Carries a battle through to its end by settling whatever it waits on before a move is chosen.
 * PlayOut asks Answer again in each round, performs the action it gets, and calls think only when
 * there is none. Answer itself changes nothing in the battle.
 */
#include "battle/engine/sim/popups.h"

#include "battle/engine/modes/battle_check.h"

namespace orvalen::Simulator {
namespace {

// A round is one answer or one call of think, so a battle that never ends is dropped after 300.
constexpr int kMaxRounds = 300;

// The draft's offer lies on the dungeon before its first stage, the others on the stage.
const ExtraComponent* Pending(const BattleSnapShot& battle, std::string_view type) {
  const StageInfo* stage = battle.DungeonInfo.GetCurrentStage();
  return FindComponent(
      stage != nullptr ? stage->ExtraComponents : battle.DungeonInfo.ExtraComponents, type);
}

}  // namespace

std::optional<UserAction> Answer(const BattleSnapShot& battle, const Answers& answers) {
  if (!battle.Started) {
    return OpeningAction(battle);
  }
  if (const ExtraComponent* offer = Pending(battle, ComponentType::kCandidates)) {
    return answers.draft(battle, *offer);
  }
  if (const ExtraComponent* box = Pending(battle, ComponentType::kPotionBox)) {
    return answers.potion(battle, *box);
  }
  // The component's presence is the whole question, so goOn gets just the battle.
  if (Pending(battle, ComponentType::kArenaAskPopup) != nullptr) {
    return answers.goOn(battle);
  }
  return std::nullopt;
}

void PlayOut(GameMaster& master, const Answers& answers, const Think& think, SimpleRNG& whim) {
  for (int round = 0; round < kMaxRounds && !master.battle().Clear && !master.IsUserDead();
       ++round) {
    if (const std::optional<UserAction> answer = Answer(master.battle(), answers)) {
      master.Action(*answer, false);
    } else {
      think(master, whim);
    }
  }
}

}  // namespace orvalen::Simulator
