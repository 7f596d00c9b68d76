/*
 * Measures how fast the engine works, over battles that are played out before any clock starts, so
 * that making them does not show in the figures. SecondsFor then times one kind of work after
 * another over the whole set: replaying, cloning, saving. The totals counted while replaying are
 * divided by its seconds for the two rates, and the other two times become microseconds per
 * battle.
 */
#include "battle/bench.h"

#include <ctime>

#include "battle/random_battle.h"
#include "platform/core/json.h"

namespace orvalen {
namespace {

// Seeds go through the six modes in turn, so 120 battles are 20 of each.
constexpr int kBattles = 120;
constexpr int kPasses = 10;

// Counts the message itself and those below it: a root with two childless children gives 3.
int64_t CountMessages(const GameMessage& message) {
  int64_t count = 1;
  for (const MessagePtr& child : message.children) {
    count += CountMessages(*child);
  }
  return count;
}

// Processor time, so that other work on the machine does not count.
template <class Work>
double SecondsFor(const std::vector<GameMaster>& battles, Work work) {
  const std::clock_t start = std::clock();
  for (int pass = 0; pass < kPasses; ++pass) {
    for (const GameMaster& battle : battles) {
      work(battle);
    }
  }
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}  // namespace

std::string BenchBattles() {
  std::vector<GameMaster> battles(kBattles);
  for (int seed = 0; seed < kBattles; ++seed) {
    SimpleRNG dice = Dice(seed);
    UserInfo player = RandomPlayer(dice);
    PrepareRandomBattle(player, kAllModes[seed % std::size(kAllModes)], dice);
    battles[seed].GameInit(player);
    PlayOut(battles[seed], dice);
  }

  int64_t actions = 0;
  int64_t messages = 0;
  const double replaying = SecondsFor(battles, [&](const GameMaster& played) {
    // A replay plays a copy of the start state, which it shares with the battle played.
    GameMaster replay = played.FromStart();
    for (const UserAction& action : played.battle().userActions) {
      messages += CountMessages(*replay.Action(action, false));
      ++actions;
    }
  });
  const double cloning = SecondsFor(battles, [](const GameMaster& played) { played.Preview(); });
  const double saving = SecondsFor(battles, [](const GameMaster& played) {
    ToJson(played.battleStatus);
    ToJson(played.battleOrigin);
  });

  // 120 battles times 10 passes are 1200 runs, so 0.6 seconds in all come to 500 microseconds
  // each.
  constexpr double kMicrosEach = 1e6 / (kBattles * kPasses);
  return fmt::format(
      R"({{"actions_per_s":{:.0f},"messages_per_s":{:.0f},"clone_us":{:.1f},"save_us":{:.1f}}})",
      actions / replaying, messages / replaying, cloning * kMicrosEach, saving * kMicrosEach);
}

}  // namespace orvalen
