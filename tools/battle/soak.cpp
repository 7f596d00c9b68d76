/*
 * Plays random battles and throws when the engine contradicts itself. Soak holds two engines:
 * live_ gets the random actions, and twin_ repeats those that were taken and is saved to JSON and
 * read back along the way. After a taken action the card piles are checked; a refused one must
 * leave state and focus untouched. At the end live_, twin_ and a fresh replay from the start state
 * must agree. FirstDifference puts a mismatch into words, here and for the corpus.
 */
#include "battle/soak.h"

#include "battle/fingerprint.h"
#include "battle/random_battle.h"
#include "platform/core/json.h"

namespace orvalen {
namespace {

// Refused actions count as tries too, so a battle may end with fewer than 120 taken.
constexpr int kMaxActions = 120;
// Play stops once continueCnt reaches 3.
constexpr int kMaxContinues = 2;
constexpr int kNonsenseOneIn = 12;
// Reading a saved state is by far the dearest check. One battle in this many makes it after every
// action, and the others after one action in this many.
constexpr int kResumeOneIn = 49;

// Gives the path to the first mismatch and what is there: with 5 expected and 3 found,
// ".User.currentHP is 3, not 5". Empty for equal values.
std::string Difference(const Value& expected, const Value& actual) {
  if (expected == actual) {
    return "";
  }
  if (expected.IsDict() && actual.IsDict()) {
    // Goes by the expected keys. A key that only the actual side has leads to the last return,
    // which prints both values whole.
    for (const auto& [key, value] : expected.AsDict()) {
      if (const std::string below = Difference(value, actual.AsDict()[key]); !below.empty()) {
        return "." + key + below;
      }
    }
  }
  if (expected.IsList() && actual.IsList()) {
    const List& left = expected.AsList();
    const List& right = actual.AsList();
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
      if (const std::string below = Difference(left[i], right[i]); !below.empty()) {
        return fmt::format("[{}]{}", i, below);
      }
    }
    // The entries that both lists have are alike, so the lengths must differ.
    return fmt::format(" has {} entries, not {}", right.size(), left.size());
  }
  return fmt::format(" is {}, not {}", ToJson(actual), ToJson(expected));
}

void CheckPiles(const BattleSnapShot& battle) {
  std::vector<int> placed;
  for (const std::vector<int>* pile : {&battle.deck, &battle.used, &battle.field, &battle.hand}) {
    placed.insert(placed.end(), pile->begin(), pile->end());
  }
  if (const ExtraComponent* offer =
          FindComponent(battle.DungeonInfo.ExtraComponents, ComponentType::kCandidates)) {
    placed.insert(placed.end(), offer->Params.begin(), offer->Params.end());
  }
  // Empty slots are no cards and would be left over at the end.
  std::erase(placed, kEmptySlot);
  for (const auto& card : battle.cardinfos) {
    // std::erase tells how many it removed: 1 is right, 0 is a lost card and 2 a doubled one. What
    // remains after the loop belongs to no card of the battle.
    if (const size_t places = std::erase(placed, card->ID); places != 1) {
      throw Error("card {} is in {} piles", card->ID, places);
    }
  }
  if (!placed.empty()) {
    throw Error("card {} is in a pile but not in the battle", placed.front());
  }
}

void CheckSame(std::string_view what, const BattleSnapShot& expected,
               const BattleSnapShot& actual) {
  if (ToJson(expected) != ToJson(actual)) {
    throw Error("{}: {}", what, FirstDifference(expected, actual));
  }
}

GameMaster Resume(const GameMaster& saved) {
  GameMaster resumed;
  resumed.battleStatus = FromJson<Cloned<BattleSnapShot>>(ToJson(saved.battleStatus));
  // The origin is carried over as it is; the status and the focus are what goes through JSON.
  resumed.battleOrigin = saved.battleOrigin;
  resumed.SetFocus(FromJson<BattleFocus>(ToJson(saved.focus())));
  return resumed;
}

// One battle played twice over: straight through, and by an engine that is saved and resumed.
class Soak {
 public:
  explicit Soak(int seed) : dice_(Dice(seed)), alwaysResume_(seed % kResumeOneIn == 0) {
    UserInfo player = RandomPlayer(dice_);
    // The cast keeps the index in range for negative seeds: -1 becomes 4294967295, which leaves 3
    // when divided by 6.
    PrepareRandomBattle(player, kAllModes[static_cast<unsigned>(seed) % std::size(kAllModes)],
                        dice_);
    live_.GameInit(player);
    twin_ = GameMaster(FromJson<BattleSnapShot>(ToJson(live_.battleOrigin)));
    print_ = StateDigest(live_.battle());
  }

  SoakResult Run(const std::function<void(const GameMessage&)>& watch) {
    const auto isOver = [&] {
      return live_.battle().DungeonInfo.IsClear() || live_.battle().continueCnt > kMaxContinues;
    };
    for (int tried = 0; tried < kMaxActions && !isOver(); ++tried) {
      const bool nonsense = dice_.Range(0, kNonsenseOneIn) == 0;
      const UserAction action =
          nonsense ? RandomNonsense(live_.battle(), dice_) : RandomMove(live_.battle(), dice_);
      try {
        if (const MessagePtr answer = Step(action); answer) {
          if (watch) {
            watch(*answer);
          }
          CheckPiles(live_.battle());
        }
      } catch (const Error& error) {
        throw Error("try {} (\"{}\" {} {}): {}", tried, action.Action, action.Param1, action.Param2,
                    error.what());
      }
    }
    CheckSame("the resumed battle ended differently", live_.battle(), twin_.battle());
    GameMaster replay(*live_.battleOrigin);
    for (const UserAction& action : live_.battle().userActions) {
      replay.Action(action, false);
    }
    CheckSame("the replay ended differently", live_.battle(), replay.battle());
    return {CountOf(live_.battle().userActions), print_, Replay::From(live_)};
  }

 private:
  MessagePtr Step(const UserAction& action) {
    const BattleFocus focus = live_.focus();
    const MessagePtr answer = live_.Action(action, false);
    // Stores the new digest and keeps the old one to compare. StateDigest throws at a number that
    // is not finite, so a NaN that got into the state from a nonsense action shows up here.
    const uint64_t before = std::exchange(print_, StateDigest(live_.battle()));
    if (!answer) {
      if (print_ != before || live_.focus() != focus) {
        // The twin has not been given the action, so it still shows the state from before.
        throw Error("it was refused, but changed the battle: {}",
                    FirstDifference(twin_.battle(), live_.battle()));
      }
      return nullptr;
    }
    twin_.Action(action, false);
    if (alwaysResume_ || dice_.Range(0, kResumeOneIn) == 0) {
      twin_ = Resume(twin_);
    }
    return answer;
  }

  SimpleRNG dice_;
  bool alwaysResume_;
  GameMaster live_;
  GameMaster twin_;
  uint64_t print_ = 0;
};

}  // namespace

std::string FirstDifference(const BattleSnapShot& expected, const BattleSnapShot& actual) {
  return Difference(ToValue(expected), ToValue(actual));
}

SoakResult SoakBattle(int seed, const std::function<void(const GameMessage&)>& watch) {
  try {
    return Soak(seed).Run(watch);
  } catch (const Error& error) {
    // With the same tables, the seed is enough to play the battle again.
    throw Error("seed {}: {}", seed, error.what());
  }
}

}  // namespace orvalen
