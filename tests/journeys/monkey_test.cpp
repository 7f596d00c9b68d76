// For a long run: ORVALEN_MONKEY_SEED=7 ORVALEN_MONKEY_INPUTS=5000 journey_tests
// --gtest_filter='Monkey*'

#include <fmt/ranges.h>

#include "data/tables/master_table.h"
#include "journeys/autopilot.h"
#include "modes/adventure/chapters.h"

namespace orvalen {
namespace {

// Rounds are at least 40 inputs long, and the length grows once a run passes 36 times that. The
// default 160 inputs give 160 / 36 = 4, raised to 40, so four rounds; 5000 inputs give rounds of
// 138.
constexpr int kShortestRound = 40;
constexpr int kMostRounds = 36;

// The tests differ in the account they prepare; RunWild then does the same for each, sending
// random inputs one at a time and counting where each one landed.
class MonkeyJourney : public AutopilotTest {
 protected:
  // Chance alone seldom wins a battle, so each round begins at another place of the main loop.
  void RunWild() {
    const int seed = Setting("ORVALEN_MONKEY_SEED", 1);
    const int inputs = Setting("ORVALEN_MONKEY_INPUTS", 4 * kShortestRound);
    const int inputsPerRound = std::max(kShortestRound, inputs / kMostRounds);
    Random::Seed(seed);
    std::map<std::string, int> inputsAt;
    // Stops at the first recorded failure, so the state that broke isn't buried under further
    // inputs.
    for (int input = 0; input < inputs && !HasFailure(); ++input) {
      if (input % inputsPerRound == 0) {
        Escort(input / inputsPerRound);
      }
      RelaunchIfQuit();
      ++inputsAt[Place()];
      // The seed is derived from the run's seed and the input's index, so input 12 of seed 7 uses
      // 700012 whatever came before it.
      Monkey(static_cast<unsigned>(seed * 100'000 + input), 1);
    }
    GoHome();
    fmt::print("Inputs: {}\n", inputsAt);
    // Rounds 1 and 2 are escorted to a battle and a result, so these counts need at least 81
    // inputs with rounds of 40.
    EXPECT_GT(inputsAt["battle"], 0);
    EXPECT_GT(inputsAt["result"], 0);
  }

 private:
  // Rounds 0, 4 and 5 of each six carry on from wherever the last one stopped.
  void Escort(int round) {
    if (round % 6 == 1) {
      PlayUntil([this] { return Place() == "battle"; }, "a battle");
    } else if (round % 6 == 2) {
      PlayUntil([this] { return Place() == "result"; }, "a result");
    } else if (round % 6 == 3) {
      GoHome();
    }
  }

  std::string Place() const {
    if (TitleScene::IsOn()) {
      return "title";
    }
    return IsSceneLoaded("DungeonResult") ? "result" : IsInBattle() ? "battle" : "menu";
  }
};

TEST_F(MonkeyJourney, CannotBreakANewAccount) {
  Launch();
  RunWild();
}

TEST_F(MonkeyJourney, CannotBreakAnAccountFurtherOn) {
  SignIn();
  server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
    UserInfo& user = player.user;
    player.AddExp(2000);
    user.Gold = 100'000;
    user.Cash = 2000;
    user.FriendPoint = 2000;
    for (const int number : {1, 2}) {
      for (const int dungeon : Chapters::Numbered(number)->Dungeons) {
        // Grows the record to reach the dungeon's index but never shrinks it; the gaps get -1.
        const size_t size = std::max<size_t>(user.ClearRecord.size(), dungeon + 1);
        user.ClearRecord.resize(size, -1);
        user.DungeonStarRecord.resize(size);
        user.ClearRecord[dungeon] = 20;
        user.DungeonStarRecord[dungeon] = 1;
      }
    }
  });
  Launch();
  RunWild();
}

TEST_F(MonkeyJourney, CannotBreakAnAccountHalfwayThroughTheCampaign) {
  BecomeTheCampaignsPlayer(3);
  RunWild();
}

TEST_F(MonkeyJourney, CannotBreakAnAccountAtTheCampaignsEnd) {
  BecomeTheCampaignsPlayer(6);
  RunWild();
}

}  // namespace
}  // namespace orvalen
