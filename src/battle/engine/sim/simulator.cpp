/*
 * Plays battles without a person, either to list the actions of one run or to estimate the chance
 * of winning. StartBattle readies a GameMaster, and Play calls a strategy until the player is
 * dead, the dungeon is clear or the rounds run out. The strategies act on the master themselves
 * and return what they did, so Play only gathers it. Their random choices come from a generator
 * that the caller passes in.
 */
#include "battle/engine/sim/simulator.h"

#include <algorithm>

#include "data/player/user_info.h"
#include "platform/core/numeric.h"

namespace orvalen::Simulator {
namespace {

constexpr int kMaxRounds = 1000;
constexpr int kNoTarget = -1;
constexpr double kFoolsDiscardChance = 0.1;
constexpr double kGoodMultiplier = 2;

int DrawIndex(SimpleRNG& whim, int count) {
  // The fraction is cut off: a draw of 0.5 among 3 gives index 1.
  return TruncateToInt(whim.GetUniform() * count);
}

UserAction Act(GameMaster& gm, std::string_view name, int param1, int param2) {
  UserAction action(name, param1, param2);
  // The ID is the number of actions recorded so far, so it has to be read before this one is
  // carried out.
  action.ID = CountOf(gm.battle().userActions);
  gm.Action(action, false);
  return action;
}

UserAction AttackAtRandom(GameMaster& gm, SimpleRNG& whim) {
  return Act(gm, "Attack", DrawIndex(whim, GameMaster::FIELD_SIZE), kNoTarget);
}

SimpleRNG Seeded(int seed) {
  SimpleRNG whim;
  whim.SetSeed(static_cast<uint32_t>(seed));
  return whim;
}

GameMaster StartBattle(const UserInfo& user) {
  GameMaster gm;
  gm.GameInit(user);
  if (!gm.Action(UserAction("GameStart"), false)) {
    throw Error("there is no battle to simulate, because the player has no PlayStatus");
  }
  return gm;
}

}  // namespace

std::vector<UserAction> Fool(GameMaster& gm, SimpleRNG& whim) {
  if (whim.GetUniform() > kFoolsDiscardChance) {
    return {AttackAtRandom(gm, whim)};
  }
  return {Act(gm, "Discard", DrawIndex(whim, GameMaster::FIELD_SIZE), 0)};
}

std::vector<UserAction> Dumb(GameMaster& gm, SimpleRNG& whim) {
  std::vector<UserAction> actions;
  // A multiplier of exactly 2 still earns one blind swap. The attack follows either way.
  if (gm.battle().currentMultiplier() <= kGoodMultiplier) {
    const int fieldSlot = DrawIndex(whim, GameMaster::FIELD_SIZE);
    const int handSlot = DrawIndex(whim, gm.user().HandCount);
    actions.push_back(Act(gm, "SwapCard", fieldSlot, handSlot));
  }
  actions.push_back(AttackAtRandom(gm, whim));
  return actions;
}

std::vector<UserAction> Smart(GameMaster& gm, SimpleRNG& whim) {
  // The trio is kept as ids and chosen once, so it stays the goal while the swaps move cards
  // about. If no trio has a multiplier above zero the list is empty, and only the attack is made.
  std::vector<int> best;
  for (const CardInfoInBattle* card : GetBestComboField(gm)) {
    best.push_back(card->ID);
  }
  std::vector<UserAction> actions;
  for (int fieldSlot = 0; fieldSlot < GameMaster::FIELD_SIZE; ++fieldSlot) {
    if (Contains(best, gm.battle().field[fieldSlot])) {
      continue;
    }
    for (int handSlot = 0; handSlot < CountOf(gm.battle().hand); ++handSlot) {
      if (Contains(best, gm.battle().hand[handSlot])) {
        actions.push_back(Act(gm, "SwapCard", fieldSlot, handSlot));
      }
    }
  }
  actions.push_back(AttackAtRandom(gm, whim));
  return actions;
}

std::vector<UserAction> Play(GameMaster& gm, const Think& think, SimpleRNG& whim, bool& win) {
  std::vector<UserAction> actions;
  for (int round = 0; round < kMaxRounds && !gm.IsUserDead() && !gm.battle().DungeonInfo.IsClear();
       ++round) {
    std::ranges::move(think(gm, whim), std::back_inserter(actions));
  }
  // Running out of rounds is no win, and neither is a clear dungeon with a dead player.
  win = !gm.IsUserDead() && gm.battle().DungeonInfo.IsClear();
  return actions;
}

std::vector<UserAction> Simulate(const UserInfo& user, int seed) {
  GameMaster gm = StartBattle(user);
  SimpleRNG whim = Seeded(seed);
  bool win = false;
  return Play(gm, Smart, whim, win);
}

float CalcWinningChance(const UserInfo& user, int dungeonID, const Think& think, int repeat,
                        int seed) {
  // The battle is set up on a clone, so the caller's player stays as it was.
  UserInfo player = user.Clone();
  player.SetBattleSnapshotForLocalBattle(dungeonID);
  return CalcWinningChance(player, think, repeat, seed);
}

float CalcWinningChance(const UserInfo& user, const Think& think, int repeat, int seed) {
  UserInfo player = user.Clone();
  SimpleRNG whim = Seeded(seed);
  int wins = 0;
  // The player's Seed is the loop counter, so the battles run with Seeds from 0 to repeat - 1. The
  // strategy's generator is seeded once and runs on from battle to battle.
  for (player.Seed = 0; player.Seed < repeat; ++player.Seed) {
    GameMaster gm = StartBattle(player);
    bool win = false;
    Play(gm, think, whim, win);
    wins += win ? 1 : 0;
  }
  // Three wins in four give 0.75. A repeat below 1 gives 0 instead of a division by zero.
  return repeat < 1 ? 0 : static_cast<float>(wins) / static_cast<float>(repeat);
}

std::vector<const CardInfoInBattle*> GetBestComboField(const GameMaster& gm) {
  std::vector<const ITallowindable*> candidates;
  for (const int id : gm.FieldAndHand()) {
    if (const CardInfoInBattle* card = gm.GetBCB(id)) {
      candidates.push_back(card);
    }
  }
  std::vector<const CardInfoInBattle*> best;
  double bestMultiplier = 0;
  for (const Trio& trio : Combinations(candidates)) {
    const double multiplier = gm.GetMultiplier(trio, false);
    // A tie keeps the trio found first, and a trio with a multiplier of zero is never taken.
    if (multiplier > bestMultiplier) {
      bestMultiplier = multiplier;
      best.clear();
      for (const ITallowindable* card : trio) {
        // The cast holds because the candidates were all put in as CardInfoInBattle.
        best.push_back(static_cast<const CardInfoInBattle*>(card));
      }
    }
  }
  return best;
}

std::vector<Trio> Combinations(std::span<const ITallowindable* const> cards) {
  std::vector<Trio> trios;
  // With i < j < k each trio comes up once, in the order of the input: 4 cards give 4 trios, 5
  // give 10, and fewer than 3 give none.
  for (size_t i = 0; i < cards.size(); ++i) {
    for (size_t j = i + 1; j < cards.size(); ++j) {
      for (size_t k = j + 1; k < cards.size(); ++k) {
        trios.push_back({cards[i], cards[j], cards[k]});
      }
    }
  }
  return trios;
}

}  // namespace orvalen::Simulator
