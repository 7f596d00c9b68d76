/*
 * Computes prices and rewards from the master table, the player's record and, for some, the live
 * events. The player is read and never changed here, so charging and paying out are up to the
 * caller. Counters kept per day go through IsServerToday: a count stored with an older date is
 * taken as 0, and no reset at midnight is needed. Functions that return a pointer or an optional
 * use the empty result for "not available", which differs from a price of 0.
 */
#include "data/prices.h"

#include <cmath>
#include <numeric>

#include "data/battle/battle_snapshot.h"
#include "data/game_context.h"
#include "data/player/card_info.h"
#include "data/player/user_info.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "data/tables/mode_rows.h"
#include "data/tables/rune_rows.h"
#include "foundations/core/util.h"
#include "platform/core/numeric.h"

namespace orvalen::Prices {
namespace {

using Util::IsServerToday;

}  // namespace

int Continue(const UserInfo& user, std::string_view currency, std::string_view gameMod,
             int dungeonID) {
  const MasterTable& tables = MasterTable::Instance();
  if (currency == "Cash") {
    const bool fixed = std::ranges::count(GameContext::Current().LiveEvents(), "FixContinuePrice",
                                          &EnchantEvent::Action) > 0;
    // With two continues already paid in "Cash" the next costs 3, or 1 while the event runs. The
    // lab's ratio applies on top of either.
    const int price = fixed ? 1 : user.CashContinueTime + 1;
    return gameMod == BattleMode::kDoctorsLab ? price * tables.Constants().LabResurrectionPriceRatio
                                              : price;
  }
  if (gameMod == BattleMode::kMine) {
    return tables.Constants().MineResurrectionGold;
  }
  // -1 has no row in the table, so it must be caught before the lookup.
  return dungeonID == -1 ? 0
                         : FloorToInt(tables.MasterDungeon[dungeonID].Gold *
                                      tables.Constants().ResurrectionGoldRatio);
}

float ArenaRatio(const UserInfo& user, int lastDeadStage) {
  const std::vector<double>& ratios =
      MasterTable::Instance().Constants().ArenaPriceRatioByDeadStage;
  // A play by ad is enough to bring in the ratio, but Arena raises its base price by the count of
  // the other plays alone.
  const bool playedToday =
      IsServerToday(user.LastArenaPlayedDate) || IsServerToday(user.LastArenaPlayedDateByAd);
  return playedToday && lastDeadStage >= 0 && lastDeadStage < std::ssize(ratios)
             ? static_cast<float>(ratios[lastDeadStage])
             : 1;
}

int Arena(const UserInfo& user, int lastDeadStage) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  const int played = IsServerToday(user.LastArenaPlayedDate) ? user.LastArenaPlayedCount : 0;
  // With a base of 10, an increment of 5, one play today and a ratio of 0.5, 15 becomes 7.5 and is
  // charged as 8.
  return CeilToInt(ArenaRatio(user, lastDeadStage) *
                   static_cast<float>(constants.ArenaPriceBase + played * constants.ArenaPriceInc));
}

int EntriesLeft(const MasterChapter& chapter, DateTime lastPlayed, int playedCnt) {
  return chapter.EnterLimitInADay - (IsServerToday(lastPlayed) ? playedCnt : 0);
}

int WeeklyEntriesLeft(const UserInfo& user, const MasterChapter& chapter) {
  return EntriesLeft(chapter, user.LastWeeklyDungeonPlayed, user.LastWeeklyDungeonPlayedCount);
}

int WeeklyEntry(const UserInfo& user, const MasterChapter& chapter) {
  // The factor is 0 while an entry is left, 1 when none is, and grows from there: with -1 left,
  // the next entry costs twice PriceToEnter.
  return chapter.PriceToEnter * std::max(0, 1 - WeeklyEntriesLeft(user, chapter));
}

Recharge StaminaRecharge(const UserInfo& user) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  // Kept in a local because `sale` points into it.
  const std::vector<EnchantEvent> events = GameContext::Current().LiveEvents();
  const auto sale = std::ranges::find(events, "StaminaRecharge", &EnchantEvent::Action);
  const bool reduced = sale != events.end();
  // The event replaces the starting price but not the daily rise: with Param2 at 50, an increment
  // of 20 and two recharges today, the price is 90.
  const double base = reduced ? sale->Param2 : constants.StaminaRechargePrice;
  const int today = IsServerToday(user.LastStaminaRecharge) ? user.StaminaRechargeToday : 0;
  return {.price = FloorToInt(today * constants.StaminaRechargePriceInc + base),
          .boughtToday = today,
          .reduced = reduced};
}

int StaminaForFriendPoints(const UserInfo& user) {
  const int affordable =
      user.FriendPoint / MasterTable::Instance().Constants().FriendPointPerStamina;
  // Stamina may stand above the maximum, which makes the room left negative; the outer max turns
  // that into 0.
  return std::max(0, std::min(user.MaxStamina - user.Stamina, affordable));
}

int DeckPreset(const UserInfo& user) {
  constexpr int kCashPerStep = 20;
  return Util::Fibonacci(static_cast<int>(user.CardSlotPresets.size()) + 1) * kCashPerStep;
}

bool Enchant::Gains(const CardInfo& card) const {
  return exp > card.Exp;
}

// Ratios multiply and do not add up: events of 1.5 and 2 give 3.
float EnchantRatio(const CardInfo& card, const std::vector<EnchantEvent>& events) {
  float ratio = 1;
  for (const EnchantEvent& event : events) {
    if (event.Action == "Enchant" && event.IsSuitable(card)) {
      ratio *= static_cast<float>(event.Ratio);
    }
  }
  return ratio;
}

// Plans the feeding without applying it. The steps build on each other: base experience, event
// bonus, doubling, the cap at the target level, and last the level that the capped experience
// reaches.
Enchant EnchantCard(const UserInfo& user, const CardInfo& card, bool choco, bool doubled,
                    const std::vector<EnchantEvent>& events) {
  const MasterTable& tables = MasterTable::Instance();
  const EnchantSkillInfo skill = user.currentEnchantSkill();
  Enchant plan;
  if (choco) {
    plan.chocoElixir = 1;
    plan.baseExp = tables.Constants().ChocoElixirExp;
    plan.targetLevel = card.GetMasterCard().MaxLv;
  } else {
    plan.expElixir = TruncateToInt(user.ExpElixir);
    plan.baseExp = TruncateToInt(plan.expElixir * skill.Value);
    plan.targetLevel = card.maxLevel();
    plan.gold = skill.Cost;
  }
  // The bonus is the part beyond the base, so a ratio below 1 makes it negative. A base of 100 at
  // 1.5 gives 50, a total of 150, and 300 when doubled.
  plan.bonusExp =
      TruncateToInt((EnchantRatio(card, events) - 1) * static_cast<float>(plan.baseExp));
  plan.totalExp = plan.baseExp + plan.bonusExp;
  if (doubled) {
    // Has to be stored before the total is doubled, since it records the half that the gems add.
    plan.doubledExp = plan.totalExp;
    plan.totalExp *= 2;
    plan.gems = tables.GetDoubleEnchantGemCnt(card.Grade);
  }
  // The cap is one short of the experience that would pass the target level. The outer max below
  // keeps a card that is already beyond the cap from losing experience.
  const int most = card.GetAccExp(plan.targetLevel) - 1;
  plan.exp = std::max(card.Exp, std::min(card.Exp + std::max(0, plan.totalExp), most));
  plan.level = std::max(1, card.Level);
  // GetAccExp(level) is the experience at which that level is passed, so one feeding can climb
  // several levels. Starting from the card's own level means that the result never falls below it.
  while (plan.level < plan.targetLevel && plan.exp >= card.GetAccExp(plan.level)) {
    ++plan.level;
  }
  return plan;
}

int FillElixir(const UserInfo& user) {
  // Also keeps the division below from meeting a maximum of 0.
  if (user.MaxExpElixir <= 0 || user.ExpElixir >= user.MaxExpElixir) {
    return 0;
  }
  const double missing = (user.MaxExpElixir - user.ExpElixir) / user.MaxExpElixir;
  // A bottle holding 450 of 1000 misses 0.55, which is 5.5 of the full price and rounds up to 6.
  return std::max(1, CeilToInt(missing * kFullElixirBottle));
}

int LabNotes(const UserInfo& user, const MasterDoctorsLab& lab, int stagesCleared) {
  // With a limit of 10, 8 notes taken and 5 stages cleared, 2 are paid. The upper bound is held at
  // 0 or more because clamp needs its bounds in order.
  return std::clamp(lab.LimitToGetNote - user.DoctorNoteTaken, 0, std::max(0, stagesCleared));
}

int LabStamina(const UserInfo& user, const MasterDoctorsLab& lab, int stagesCleared) {
  // Rounds before multiplying: 0.05 of 130 is 6.5, so three stages give 18 and not 19.
  const int share = std::max(0, FloorToInt(lab.StaminaReward * user.MaxStamina));
  return share * std::max(0, stagesCleared);
}

const EvolveCondition* Evolve(const CardInfo& card) {
  const MasterCard& row = card.GetMasterCard();
  const MasterTable& tables = MasterTable::Instance();
  // The order matters: the grade is proved to be a valid index before the row's list is read, and
  // the condition is known to exist before it is fetched.
  if (card.maxLevel() >= row.MaxLv || card.Grade < 0 ||
      card.Grade >= std::ssize(row.EvolveConditions) ||
      !tables.EvolveCondition.Has(row.EvolveConditions[card.Grade])) {
    return nullptr;
  }
  return &tables.EvolveCondition[row.EvolveConditions[card.Grade]];
}

bool IsEvolveReady(const CardInfo& card) {
  const int cap = card.maxLevel();
  // EnchantCard stops a card at GetAccExp(cap) - 1, so a card fed to its cap passes. If that total
  // is 1000, feeding stops at 999 and 998 is already enough.
  return card.Level >= cap && card.Exp >= card.GetAccExp(cap) - 2;
}

GemCost Craft(const MasterCard& card) {
  return {{{"FireGem", card.CraftFireGem},
           {"WaterGem", card.CraftWaterGem},
           {"EarthGem", card.CraftEarthGem},
           {"SuperGem", card.CraftSuperGem},
           {"DoctorNote", card.CraftDoctorNote}}};
}

bool CanCraft(const UserInfo& user, const MasterCard& card) {
  const GemCost cost = Craft(card);
  // Must keep the same order as the list in Craft, because the two are compared by position.
  const std::array<int, 5> held = {user.FireGem, user.WaterGem, user.EarthGem, user.SuperGem,
                                   user.DoctorNote};
  for (size_t kind = 0; kind < cost.size(); ++kind) {
    if (held[kind] < cost[kind].second) {
      return false;
    }
  }
  return true;
}

int MasteryClear(const std::vector<int>& page) {
  constexpr int kGoldPerPoint = 100;
  return UserInfo::MasteryPoints(page) * kGoldPerPoint;
}

std::optional<int> MasteryPage(const UserInfo& user) {
  const std::vector<int>& prices = MasterTable::Instance().Constants().MasteryPageUnlockPrice;
  const size_t owned = user.MasteryPage.size();
  // The number owned is also the index of the next price: with prices {100, 200}, owning one page
  // asks 200 and owning two gives none.
  return owned < prices.size() ? std::optional(prices[owned]) : std::nullopt;
}

std::optional<int> RuneBoard(const UserInfo& user) {
  const std::vector<int>& prices = MasterTable::Instance().Constants().RuneSettingUnlockPrice;
  const size_t owned = user.RuneSetting.size();
  return owned < prices.size() ? std::optional(prices[owned]) : std::nullopt;
}

RuneInvenExpand ExpandRuneInven(const UserInfo& user) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  // At least 1, because it divides below.
  const int adding = std::max(constants.RuneInvenAddingSize, 1);
  const double steps =
      std::floor(static_cast<double>(user.RuneInvenSize - constants.RuneInvenDefaultSize) / adding);
  // A default size of 40, steps of 10 and a pouch of 60 mean two enlargements made, so the next
  // costs three times the base price.
  return {.price = constants.RuneInvenExpandPrice * (TruncateToInt(steps) + 1),
          .addingSize = constants.RuneInvenAddingSize};
}

std::optional<ComposeRune> ComposeRuneBoard(const UserInfo& user, int board) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  const RunePage runes = user.GetRuneInfos(board);
  // The size test also catches a board index that does not exist, for which GetRuneInfos returns
  // an empty board.
  if (std::ssize(runes) != RuneInfo::kBoardPositions || std::ranges::count(runes, nullptr) > 0) {
    return std::nullopt;
  }
  int priceFactorSum = 0;
  int reqLvSum = 0;
  int scoreSum = 0;
  for (const std::shared_ptr<RuneInfo>& rune : runes) {
    const MasterRune& kind = rune->GetMasterRune();
    // `at` throws for a tier that the constants do not list.
    priceFactorSum += constants.ComposeRunePriceFactor.at(kind.Tier);
    reqLvSum += kind.ReqLv;
    scoreSum += constants.ComposeRuneScore.at(kind.Tier);
  }
  ComposeRune compose;
  compose.expectedLevel =
      static_cast<double>(reqLvSum) / RuneInfo::kBoardPositions + constants.ComposeRuneAddReqLevel;
  // Required levels of 10, 20 and 30 average 20; with 5 added the expected level is 25, and price
  // factors summing to 6 make the price 150.
  compose.price = CeilToInt(priceFactorSum * compose.expectedLevel);
  compose.chances = ComposeChances(scoreSum);
  return compose;
}

// Three runes of tier i score three times its score, the middle of tier i's bell.
std::vector<double> ComposeChances(int scoreSum) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  const float x = static_cast<float>(scoreSum) * constants.ComposeRuneScoreFactor;
  std::vector<double> chances;
  for (const int score : constants.ComposeRuneScore) {
    // Each tier's weight is the height of its bell at x, so the tier whose middle lies closest
    // weighs the most.
    chances.push_back(Util::NORMDIST(x, 3.0 * score, constants.ComposeRuneAveScore, false));
  }
  const double total = std::accumulate(chances.begin(), chances.end(), 0.0);
  // Heights far from the middle can underflow to 0. If all do, dividing by the total would give no
  // usable chances.
  if (total > 0) {
    for (double& chance : chances) {
      chance /= total;
    }
    return chances;
  }
  // So far from every bell that none has any weight left: the nearest one takes it all.
  const auto distance = [x](int score) { return std::abs(x - 3.0 * score); };
  // On a tie min_element returns the first, so the earlier tier wins.
  const auto nearest = std::ranges::min_element(constants.ComposeRuneScore, {}, distance);
  std::ranges::fill(chances, 0.0);
  chances.at(nearest - constants.ComposeRuneScore.begin()) = 1;
  return chances;
}

}  // namespace orvalen::Prices
