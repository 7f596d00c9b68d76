// For a long run: ORVALEN_KILLS=100 ORVALEN_KILL_SEED=7 journey_tests --gtest_filter='Kill*'

#include <signal.h>

#include <random>
#include <thread>

#include "data/tables/master_table.h"
#include "journeys/autopilot.h"
#include "platform/core/json.h"
#include "platform/services/preferences.h"
#include "support/child_process.h"
#include "support/server_records.h"

namespace orvalen {
namespace {

// The test starts its own program again as the victim, with the data folder in this variable.
constexpr char kVictimFolder[] = "ORVALEN_VICTIM_FOLDER";
constexpr std::string_view kHeard = "heard ";
constexpr int kMostGestures = 14;

class KillJourney : public AutopilotTest {
 protected:
  // Tells of each gesture, and of all that the server has answered, until it is killed.
  void PlayAsVictim(const char* folder) {
    savedGame = folder;
    Launch();
    while (!HasFailure()) {
      PlayUntil([this] { return PlayOn(); }, "another gesture");
      Tell("gesture");
    }
  }

  void Watch() override {
    const UserInfo& user = Hub().user;
    const std::string state = ToJson(Dict{{"objectId", user.objectId},
                                          {"Level", user.Level},
                                          {"CurrentExp", user.CurrentExp},
                                          {"Gold", user.Gold},
                                          {"BattleSaved", Preferences::HasKey("PlayStatus")}});
    if (!user.objectId.empty() && std::exchange(told_, state) != state &&
        std::getenv(kVictimFolder)) {
      Tell(std::string(kHeard) + state);
    }
  }

  // Returns the last that the game had heard of its player.
  Dict PlayAndKill(int gestures, std::chrono::microseconds delay) {
    ChildProcess victim(fmt::format("env {}='{}' '{}' --gtest_filter='KillJourney.*'",
                                    kVictimFolder, dataFolder.path().string(),
                                    (ProgramFolder() / "journey_tests").string()));
    Dict heard;
    std::string output;
    const auto listen = [&] {
      const std::optional<std::string> line = victim.ReadLine();
      output += line.value_or("") + '\n';
      gestures -= line == "gesture";
      if (line && line->starts_with(kHeard)) {
        heard = ParseJson(line->substr(kHeard.size())).AsDict();
      }
      return line.has_value();
    };
    while (gestures > 0 && listen()) {
    }
    std::this_thread::sleep_for(delay);
    const int exitCode = victim.Stop(SIGKILL);
    while (listen()) {
    }
    EXPECT_EQ(exitCode, 128 + SIGKILL) << output;
    EXPECT_THAT(output, Not(testing::HasSubstr("Failure")));
    return heard;
  }

  // From a copy, so that it is the game which finds the files as the kill left them.
  ServerRecords Records() const {
    const TempFolder copy;
    std::error_code absent;
    std::filesystem::copy(dataFolder / "server", copy.path(), absent);
    return ServerRecords::Read(copy.path());
  }

  static std::pair<int, int> Experience(const Dict& user) {
    return {user["Level"].ToInt(), user["CurrentExp"].ToInt()};
  }

  // Kills the game at random moments as the autopilot plays from `start`, or from a new account,
  // holding the server's books to what the game had heard each time, and at the end to every
  // battle that was won.
  void KillAtRandom(std::optional<Player> start = std::nullopt) {
    std::mt19937 random(Setting("ORVALEN_KILL_SEED", 1));
    std::map<int, std::string> actions;
    std::map<int, int> dungeons;
    const auto audit = [&] {
      ServerRecords records = Records();
      EXPECT_THAT(records.refusedBattles, testing::IsEmpty());
      actions.insert(records.actions.begin(), records.actions.end());
      dungeons.insert(records.dungeons.begin(), records.dungeons.end());
      return records.user;
    };
    int killsInBattle = 0;
    std::set<int> savedBattles;  // By the numbers of their starts.
    for (int kill = 0; kill < Setting("ORVALEN_KILLS", 5) && !HasFailure(); ++kill) {
      // From 0.1 to 400 ms, so that some fall within a request and some long after it.
      const std::chrono::microseconds delay(100 << random() % 13);
      const Dict heard =
          PlayAndKill(kill == 0 ? 0 : random() % kMostGestures, delay * (kill == 0 ? 4 : 1));
      const Dict stored = audit();
      if (!heard.empty()) {
        EXPECT_EQ(stored["objectId"], heard["objectId"]);
        EXPECT_GE(Experience(stored), Experience(heard));
        EXPECT_GE(stored["Gold"].ToInt(), heard["Gold"].ToInt());
      }
      if (!stored["PlayStatus"].ToString().empty() && heard["BattleSaved"] == Value(true)) {
        ++killsInBattle;
        savedBattles.insert(actions.rbegin()->first);
      }
    }

    // Whatever was under way is played to its end.
    Launch();
    PlayUntil([this] { return CanTap("Result/Menu"); }, "a claimed victory");
    const Dict stored = audit();
    int starts = 0;
    int wins = 0;
    bool open = false;
    // Each win is worth the dungeon's stamina in experience.
    Player expected = start ? *start : Player::New();
    for (const auto& [number, action] : actions) {
      if (action == "BattleStart") {
        ++starts;
        open = true;
        EXPECT_TRUE(!savedBattles.contains(number) || actions.at(number + 1) == "BattleEnd")
            << "a saved battle was not resumed and won";
      } else if (action == "BattleEnd") {
        ++wins;
        EXPECT_TRUE(std::exchange(open, false)) << "a battle was paid twice";
        expected.AddExp(MasterTable::Instance().MasterDungeon[dungeons.at(number)].Stamina);
      }
    }
    EXPECT_EQ(Experience(stored), Experience(expected.GameUser()));
    fmt::print("{} kills fell in a saved battle; {} battles were begun and {} won\n", killsInBattle,
               starts, wins);
  }

 private:
  static void Tell(std::string_view line) {
    fmt::print("{}\n", line);
    std::fflush(stdout);
  }

  std::string told_;
};

using LoadingJourney = AutopilotTest;

TEST_F(LoadingJourney, ABattleThatIsLeftWhileItLoadsCanStillBeWon) {
  Launch();
  PlayUntil([this] { return CanTap("Entry/Start"); }, "the dungeon's entry");
  Tap("FriendViewer0");
  Tap("Entry/Start");
  WaitUntil([] { return !Hub().user.PlayStatus.empty(); }, "the server's answer");
  Step(2);
  ASSERT_FALSE(GameManager::BattleLoadable());

  Launch();
  PlayUntil([this] { return CanTap("Result/Menu"); }, "a claimed victory");
  const ServerRecords records = ServerRecords::Read(dataFolder / "server");
  EXPECT_EQ(records.Count("BattleStart"), 1);
  EXPECT_EQ(records.Count("BattleEnd"), 1);
}

TEST_F(KillJourney, NothingAnsweredIsLostAndNothingIsPaidTwice) {
  if (const char* folder = std::getenv(kVictimFolder)) {
    PlayAsVictim(folder);
    return;
  }
  KillAtRandom();
}

// The same, well into the story, where the lists are long and more is on the menus.
TEST_F(KillJourney, NothingIsLostOrPaidTwiceHalfwayThroughTheCampaign) {
  if (const char* folder = std::getenv(kVictimFolder)) {
    PlayAsVictim(folder);
    return;
  }
  const Player start = BecomeTheCampaignsPlayer(3);
  Quit();
  KillAtRandom(start);
}

}  // namespace
}  // namespace orvalen
