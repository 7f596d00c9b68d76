#pragma once

#include <functional>
#include <optional>

#include "battle/engine/sim/simulator.h"

// The questions that a battle stops to ask, before any move can be made: the opening, the arena's
// draft and its question between stages, and the lab's potions. Each player answers in their own
// way.
namespace orvalen::Simulator {

struct Answers {
  // The draft's three candidates: "PickExtraCard" with the place of one, or "ExtraCardMulligan".
  std::function<UserAction(const BattleSnapShot&, const ExtraComponent& offer)> draft;
  // The lab's box of potions: "Dopping" with a potion of the box and its place.
  std::function<UserAction(const BattleSnapShot&, const ExtraComponent& box)> potion;
  // Between the arena's stages: "ArenaAnswer" 1 to go on, 0 to stop and keep what is banked.
  std::function<UserAction(const BattleSnapShot&)> goOn;
};

// The answer to what the battle is waiting on, or none when it waits for a move.
std::optional<UserAction> Answer(const BattleSnapShot& battle, const Answers& answers);

// Until the player is dead or the battle is over, answering its questions and otherwise moving
// as `think` does.
void PlayOut(GameMaster& master, const Answers& answers, const Think& think, SimpleRNG& whim);

}  // namespace orvalen::Simulator
