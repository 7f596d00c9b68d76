// For a long run: ORVALEN_KILLS=100 ORVALEN_KILL_SEED=7 journey_tests --gtest_filter='Kill*', or
// ORVALEN_SPENDING_KILLS=100 for --gtest_filter='SpendingKills*'

#include <fmt/ranges.h>
#include <signal.h>

#include <random>
#include <thread>

#include "data/gacha.h"
#include "data/kingdom_shop_rules.h"
#include "data/tables/master_table.h"
#include "journeys/autopilot.h"
#include "platform/core/json.h"
#include "platform/scene/scenes.h"
#include "platform/services/preferences.h"
#include "server/operator_settings.h"
#include "shop/gacha/gacha_menu.h"
#include "support/child_process.h"
#include "support/server_records.h"

namespace orvalen {
namespace {

// The test starts its own program again as the victim, with the data folder in this variable.
constexpr char kVictimFolder[] = "ORVALEN_VICTIM_FOLDER";
// And where in its round it begins.
constexpr char kFirstStep[] = "ORVALEN_VICTIM_STEP";
constexpr std::string_view kHeard = "heard ";
constexpr std::string_view kStep = "step ";
constexpr std::string_view kConfirmed = "confirmed ";
constexpr std::string_view kAnswered = "answered ";
constexpr int kMostGestures = 14;
constexpr char kNoShards[] =
    "-u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE";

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

  // What the victim told before it was killed.
  struct Told {
    Dict heard;  // The last that the game had heard of its player.
    std::string step;
    bool midway = false;  // Between the tap that confirmed the step and its answer.
    std::map<std::string, int> confirmed;
  };

  // The victim is this same test, played in another process.
  Dict PlayAndKill(int gestures, std::chrono::microseconds delay) {
    return PlayAndKillTelling(gestures, delay).heard;
  }
  Told PlayAndKillTelling(int gestures, std::chrono::microseconds delay, int firstStep = 0) {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    // The victim's own temporary folders go in here, as a kill leaves them behind.
    const TempFolder scratch;
    // Without the shard of a sharded run, which might leave the victim's one test to another.
    ChildProcess victim(fmt::format("env {} {}={} {}='{}' TMPDIR='{}' '{}' --gtest_filter='{}.{}'",
                                    kNoShards, kFirstStep, firstStep, kVictimFolder,
                                    dataFolder.path().string(), scratch.path().string(),
                                    std::filesystem::read_symlink("/proc/self/exe").string(),
                                    test.test_suite_name(), test.name()));
    Told told;
    std::string output;
    const auto listen = [&] {
      const std::optional<std::string> line = victim.ReadLine();
      output += line.value_or("") + '\n';
      gestures -= line == "gesture";
      const std::string text = line.value_or("");
      if (text.starts_with(kHeard)) {
        told.heard = ParseJson(text.substr(kHeard.size())).AsDict();
      } else if (text.starts_with(kStep)) {
        told.step = text.substr(kStep.size());
        told.midway = false;
      } else if (text.starts_with(kConfirmed)) {
        ++told.confirmed[std::string(text.substr(kConfirmed.size()))];
        told.midway = true;
      } else if (text.starts_with(kAnswered)) {
        told.midway = false;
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
    return told;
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

 protected:
  static void Tell(std::string_view line) {
    fmt::print("{}\n", line);
    std::fflush(stdout);
  }

 private:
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

// A sharded run hands each process its share of the tests, and the victim's share must still hold
// the one test that it is started for.
TEST_F(KillJourney, TheVictimPlaysInEveryShardOfARun) {
  if (const char* folder = std::getenv(kVictimFolder)) {
    PlayAsVictim(folder);
    return;
  }
  for (const auto& [index, total] :
       {std::pair("0", "2"), std::pair("1", "2"), std::pair("2", "3")}) {
    setenv("GTEST_SHARD_INDEX", index, 1);
    setenv("GTEST_TOTAL_SHARDS", total, 1);
    const Dict heard = PlayAndKill(1, std::chrono::milliseconds(1));
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("GTEST_TOTAL_SHARDS");
    EXPECT_FALSE(heard.empty()) << "the victim in shard " << index << " of " << total
                                << " played nothing";
  }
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

// What the books count of a player: diamonds, gold, and the copies of each card by its design (a
// second copy raises the plus level of the first).
struct Purse {
  int cash = 0;
  int gold = 0;
  std::map<int, int> copies;

  bool operator==(const Purse&) const = default;

  void Spend(std::string_view currency, int amount) {
    if (currency == "Cash") {
      cash -= amount;
    } else if (currency == "Gold") {
      gold -= amount;
    }
  }
  void Receive(std::string_view currency, int amount) { Spend(currency, -amount); }
};

constexpr int kMostCopies = 100;

Purse PurseOf(const Dict& user) {
  Purse purse{.cash = user["Cash"].ToInt(), .gold = user["Gold"].ToInt()};
  for (const Value& card : user["allCards"].AsList()) {
    purse.copies[card.AsDict()["MasterCardID"].ToInt()] += 1 + card.AsDict()["Plus"].ToInt();
  }
  return purse;
}

std::string Describe(const Purse& purse) {
  int copies = 0;
  for (const auto& [design, count] : purse.copies) {
    copies += count;
  }
  return fmt::format("{} diamonds, {} gold, {} cards", purse.cash, purse.gold, copies);
}

const Dict* ShopOf(const Dict& user, int shopID) {
  for (const Value& shop : user["KingdomShop"].AsList()) {
    if (shop.AsDict()["ID"].ToInt() == shopID) {
      return &shop.AsDict();
    }
  }
  return nullptr;
}

// The spending of a round, from the record before it to the record after: every purse that the
// books pass through, one for each logged action, with what its price took and its goods gave.
// A town shop's prices are those of the stock that it sold from: the one before the round, or the
// one after, once the shop has been restocked.
class Books {
 public:
  Books(const Dict& before, const Dict& after) : before_(before), after_(after) {
    purses_.push_back(PurseOf(before));
  }

  void Enter(const Dict& entry) {
    Purse purse = purses_.back();
    const std::string function = entry["Func"].ToString();
    const Dict& param = entry["Param"].IsDict() ? entry["Param"].AsDict() : Dict();
    if (function == "Gacha" || function == "BuyItem") {
      const MasterShopItem& item = MasterTable::Instance().Shop[param["ShopItemID"].ToInt()];
      if (item.ProductType != "TimeGacha") {
        purse.Spend(item.CurrencyType, item.CurrencyAmount);
      }
      if (function == "Gacha" && Gacha::DrawOf(item)->MatchingBonus) {
        PayMatchingBonus(entry, purse);
      }
    } else if (function == "BuyKingdomShopItem") {
      const Dict* shop =
          ShopOf(restocked_.contains(param["KingdomShopID"].ToInt()) ? after_ : before_,
                 param["KingdomShopID"].ToInt());
      const Dict& slot = (*shop)["SellList"].AsList().at(param["ItemIdx"].ToInt()).AsDict();
      purse.Spend(slot["CurrencyType"].ToString(), slot["CurrencyAmount"].ToInt());
    } else if (function == "RefreshKingdomShop" || function == "AppearKingdomShop") {
      const int shopID = param["KingdomShopID"].ToInt();
      EXPECT_TRUE(restocked_.insert(shopID).second) << "a shop was restocked twice in a round";
      const Dict& shop = *ShopOf(before_, shopID);
      if (function == "RefreshKingdomShop" && shop["RefreshPriceFP"].ToInt() < 1) {
        purse.Spend("Cash", shop["RefreshPrice"].ToInt());
      }
    }
    for (const Value& shown : entry["ExtraReward"].AsList()) {
      purse.Receive("Cash", shown.AsDict()["Cash"].ToInt());
      purse.Receive("Gold", shown.AsDict()["Gold"].ToInt());
    }
    for (const Value& card : entry["AcquiredCardMIDs"].AsList()) {
      int& copies = purse.copies[card.ToInt()];
      copies = std::min(copies + 1, kMostCopies);
    }
    purses_.push_back(std::move(purse));
  }

  const Purse& Balance() const { return purses_.back(); }
  bool PassedThrough(const Purse& purse) const {
    return std::ranges::find(purses_, purse) != purses_.end();
  }

 private:
  // Copies of one card drawn together earn the bonus of their tier and number.
  static void PayMatchingBonus(const Dict& entry, Purse& purse) {
    std::map<int, int> drawn;
    for (const Value& card : entry["AcquiredCardMIDs"].AsList()) {
      ++drawn[card.ToInt()];
    }
    for (const auto& [design, count] : drawn) {
      const GachaBonus* bonus =
          count >= 2 ? Gacha::MatchingBonus(MasterTable::Instance().MasterCard[design].Tier, count)
                     : nullptr;
      for (const GeneralReward& reward : bonus ? bonus->Reward : std::vector<GeneralReward>{}) {
        purse.Receive(reward.RewardType, reward.RewardValue);
      }
    }
  }

  const Dict& before_;
  const Dict& after_;
  std::set<int> restocked_;
  std::vector<Purse> purses_;
};

// The purchases that the spender makes, each confirmed by one tap, and the logged action of each.
struct Errand {
  std::string_view name;
  std::string_view function;
  int count = 0;  // Of the draw's cards.
};
constexpr Errand kErrands[] = {{"purse of gold", "BuyItem"},
                               {"one lantern", "Gacha", 1},
                               {"nine lanterns", "Gacha", 9},
                               {"stall", "BuyKingdomShopItem"},
                               {"letter", "ClaimMailReward"}};
constexpr int kLetters = 120;
constexpr int kMostSpendingGestures = 12;

// A player who spends, over and over: a purse of gold from the market, one lantern and nine from
// the card pedlar, a slot of Marla's stall, and a letter from the mail box. Killed anywhere in it,
// each purchase, draw and claim is whole or absent, on the server and on the device, and none is
// made twice.
class SpendingKills : public KillJourney {
 protected:
  // Diamonds and gold for every round, Marla's stall stocked for a month, and letters to claim.
  void Arrange() {
    server().service().EditPlayer(Hub().user.objectId, [](Player& player) {
      UserInfo& user = player.user;
      user.Cash = 200'000;
      user.Gold = 1'000'000;
      KingdomShopInfo& stall = user.KingdomShop.at(0);
      stall.EndDate.date = Util::GetServerTime().AddDays(30);
      stall.MaxRefreshCount = 1000;
      for (KingdomShopItemInfo& slot : stall.SellList) {
        slot = {"", false, "FireGem", 2, "Gold", 700};
      }
    });
    server().service().EditSettings([](OperatorSettings& settings) {
      for (int letter = 0; letter < kLetters; ++letter) {
        settings.Mails.push_back({.objectId = fmt::format("letter{}", letter),
                                  .Title = "A letter",
                                  .Msg = "[RewardsInfo]",
                                  .Rewards = {{"Cash", 5 + letter}, {"Gold", 100}},
                                  .StartDate = Util::GetServerTime().AddDays(-1)});
      }
    });
    Quit();
  }

  void SpendAsVictim(const char* folder) {
    savedGame = folder;
    Launch();
    GoHome();
    PassFirstPopups();
    HoldTheDeviceToTheServer();
    for (int round = Setting(kFirstStep, 0); !HasFailure(); ++round) {
      const Errand& errand = kErrands[round % std::size(kErrands)];
      Tell(std::string(kStep) + std::string(errand.name));
      Run(errand);
      GoHome();
    }
  }

  void Watch() override {
    const UserInfo& user = Hub().user;
    List cards;
    for (const auto& card : user.allCards) {
      cards.push_back(Dict{{"MasterCardID", card->MasterCardID}, {"Plus", card->Plus}});
    }
    const std::string state = ToJson(Dict{{"objectId", user.objectId},
                                          {"Cash", user.Cash},
                                          {"Gold", user.Gold},
                                          {"allCards", std::move(cards)}});
    if (!user.objectId.empty() && std::exchange(heard_, state) != state) {
      Tell(std::string(kHeard) + state);
    }
  }

  // Kills the spender at random moments, and holds each round's books to the record that the
  // server kept and to what the game had heard.
  void KillWhileSpending() {
    std::mt19937 random(Setting("ORVALEN_KILL_SEED", 1));
    const ServerRecords arranged = Records();
    Dict before = arranged.user;
    int lastEntry = arranged.entries.empty() ? 0 : arranged.entries.rbegin()->first;
    std::map<std::string, int> confirmed;
    std::map<std::string, int> killsIn;
    int midway = 0;
    const int kills = Setting("ORVALEN_SPENDING_KILLS", 6);
    for (int kill = 0; kill < kills && !HasFailure(); ++kill) {
      const std::chrono::microseconds delay(100 << random() % 13);
      const Told told = PlayAndKillTelling(1 + random() % kMostSpendingGestures, delay,
                                           kill % static_cast<int>(std::size(kErrands)));
      ++killsIn[told.step.empty() ? "the start" : told.step];
      midway += told.midway;
      for (const auto& [name, count] : told.confirmed) {
        confirmed[name] += count;
      }
      const ServerRecords records = Records();
      Books books(before, records.user);
      for (const auto& [number, entry] : records.entries) {
        if (number > lastEntry) {
          books.Enter(entry);
          Count(entry);
          lastEntry = number;
        }
      }
      EXPECT_TRUE(books.Balance() == PurseOf(records.user))
          << "after kill " << kill << " the books hold " << Describe(books.Balance())
          << " and the record " << Describe(PurseOf(records.user));
      if (!told.heard.empty()) {
        EXPECT_TRUE(books.PassedThrough(PurseOf(told.heard)))
            << "the game heard of " << Describe(PurseOf(told.heard))
            << ", which the books never held";
      }
      before = records.user;
    }
    for (const Errand& errand : kErrands) {
      EXPECT_LE(made_[errand.name], confirmed[std::string(errand.name)])
          << errand.name << " was made more often than it was confirmed";
    }
    fmt::print("Kills by step: {}; {} fell between a purchase's tap and its answer\n", killsIn,
               midway);
    fmt::print("Confirmed: {}; made: {}\n", confirmed, made_);
  }

 private:
  void Run(const Errand& errand) {
    const UserInfo& user = Hub().user;
    if (errand.name == "purse of gold") {
      const MasterShopItem& purse = *MasterTable::Instance().Shop.Find(
          [](const MasterShopItem& item) { return item.ProductType == "Gold"; });
      Gesture("Shop");
      Gesture("ShopBox" + std::to_string(purse.ID) + "/Buy");
      Confirm(errand.name, "PopupBox2/Yes", [&, gold = user.Gold] { return user.Gold != gold; });
    } else if (errand.function == "Gacha") {
      Gesture("Draw");
      Gesture(Box(errand.count));
      Confirm(errand.name, "PopupBox2/Yes", [&, cash = user.Cash] { return user.Cash != cash; });
    } else if (errand.name == "stall") {
      BuyAtTheStall(errand);
    } else {
      ClaimALetter(errand);
    }
  }

  // Marla's stall, which is restocked for diamonds once nothing on it can be bought: elixir is
  // refused while the bottle is full.
  void BuyAtTheStall(const Errand& errand) {
    const auto stall = [] { return Hub().user.KingdomShop.at(0); };
    const auto buyable = [](const KingdomShopItemInfo& ware) {
      const UserInfo& user = Hub().user;
      const bool refused = ware.ProductType == "ExpElixir" && ware.CurrencyType != "None" &&
                           user.ExpElixir >= user.MaxExpElixir;
      return !ware.SoldOut && !refused;
    };
    OpenScene("KingdomShop0", LoadMode::Additive);
    if (std::ranges::none_of(stall().SellList, buyable)) {
      // The day's restocks are counted: once they are used up, the player comes back tomorrow.
      if (KingdomShopRules::RefreshesUsedToday(stall(), Util::GetServerTime()) >=
          stall().MaxRefreshCount) {
        Clock::Advance(TimeSpan::FromHours(24));
      }
      Gesture("Refresh");
      Confirm("restock", "PopupBox2/Yes", [&, version = stall().TotalRefreshCount] {
        return stall().TotalRefreshCount != version;
      });
      RunFor(1);
    }
    const std::vector<KingdomShopItemInfo> wares = stall().SellList;
    const auto unsold = std::ranges::find_if(wares, buyable);
    const size_t index = unsold - wares.begin();
    if (unsold == wares.end()) {
      return;
    }
    const auto sold = [&] { return stall().SellList.at(index).SoldOut; };
    const std::string slot = fmt::format("KingdomShopItem{}/Buy", index);
    // What is free is taken at the tap; the rest is asked about first.
    if (unsold->CurrencyType == "None") {
      Confirm(errand.name, slot, sold);
    } else {
      Gesture(slot);
      Confirm(errand.name, "BuyQuestion/Yes", sold);
    }
    Back();
  }

  void ClaimALetter(const Errand& errand) {
    Gesture("Mail");
    Await([this] { return IsVisible("MailBox/ClaimAll"); });
    Confirm(errand.name, "MailMessage/Claim", [cash = Hub().user.Cash, gold = Hub().user.Gold] {
      return Hub().user.Cash != cash || Hub().user.Gold != gold;
    });
  }

  // The box of the pedlar's page that draws this many cards for diamonds.
  std::string Box(int count) {
    Await([this] { return IsVisible("GachaBox0/Buy"); });
    const std::vector<int> listed = GachaMenu::ListedItems();
    for (size_t index = 0; index < listed.size(); ++index) {
      const MasterShopItem& item = MasterTable::Instance().Shop[listed[index]];
      if (item.CurrencyType == "Cash" && item.ProductValue == count) {
        return "GachaBox" + std::to_string(index) + "/Buy";
      }
    }
    throw Error("the pedlar has no draw of {} for diamonds", count);
  }

  void Gesture(const std::string& name) {
    Await([&] { return CanTap(name); });
    TapNow(name);
    Tell("gesture");
  }

  // The tap that makes the purchase, and then its answer.
  void Confirm(std::string_view what, const std::string& name,
               const std::function<bool()>& answered) {
    Await([&] { return CanTap(name); });
    Tell(std::string(kConfirmed) + std::string(what));
    TapNow(name);
    Tell("gesture");
    Await(answered);
    Tell(std::string(kAnswered) + std::string(what));
  }

  void Await(const std::function<bool()>& done) {
    for (int frame = 0; !done(); ++frame) {
      if (frame == kMostAwaitedFrames) {
        throw Error("waited in vain\n{}", Tree());
      }
      Watch();
      Step();
    }
  }

  // After a kill, the game starts again with what the server holds.
  void HoldTheDeviceToTheServer() {
    UserInfo stored;
    server().service().EditPlayer(Hub().user.objectId,
                                  [&stored](Player& player) { stored = player.user; });
    const UserInfo& device = Hub().user;
    EXPECT_EQ(device.Cash, stored.Cash);
    EXPECT_EQ(device.Gold, stored.Gold);
    EXPECT_EQ(device.FireGem, stored.FireGem);
    const auto cards = [](const UserInfo& user) {
      std::map<int, int> copies;
      for (const auto& card : user.allCards) {
        copies[card->MasterCardID] += 1 + card->Plus;
      }
      return copies;
    };
    EXPECT_EQ(cards(device), cards(stored));
    const auto sold = [](const UserInfo& user) {
      std::vector<bool> flags;
      for (const KingdomShopItemInfo& slot : user.KingdomShop.at(0).SellList) {
        flags.push_back(slot.SoldOut);
      }
      return flags;
    };
    EXPECT_EQ(sold(device), sold(stored));
  }

  // What the logs hold of each errand, and that no letter or slot is paid twice.
  void Count(const Dict& entry) {
    const std::string function = entry["Func"].ToString();
    const Dict& param = entry["Param"].IsDict() ? entry["Param"].AsDict() : Dict();
    for (const Errand& errand : kErrands) {
      if (errand.function == function &&
          (errand.count == 0 || param["Count"].ToInt() == errand.count)) {
        ++made_[errand.name];
      }
    }
    if (function == "ClaimMailReward") {
      EXPECT_TRUE(claimed_.insert(param["objID"].ToString()).second) << "a letter paid twice";
    }
  }

  static constexpr int kMostAwaitedFrames = 1800;

  std::string heard_;
  std::map<std::string_view, int> made_;
  std::set<std::string> claimed_;
};

TEST_F(SpendingKills, EveryPurchaseDrawAndClaimIsWholeOrAbsent) {
  if (const char* folder = std::getenv(kVictimFolder)) {
    SpendAsVictim(folder);
    return;
  }
  SignIn();
  Arrange();
  KillWhileSpending();
}

TEST_F(SpendingKills, EveryPurchaseIsWholeOrAbsentHalfwayThroughTheCampaign) {
  if (const char* folder = std::getenv(kVictimFolder)) {
    SpendAsVictim(folder);
    return;
  }
  BecomeTheCampaignsPlayer(3);
  PassFirstPopups();
  Arrange();
  KillWhileSpending();
}

}  // namespace
}  // namespace orvalen
