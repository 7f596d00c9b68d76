#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/date_time.h"

namespace orvalen {

struct CardInfo;
struct EnchantEvent;
struct EvolveCondition;
struct MasterCard;
struct MasterChapter;
struct MasterDoctorsLab;
struct UserInfo;

// What entering and continuing a battle costs a player now. Screens and the server both ask here.
namespace Prices {

// In "Cash", or else in gold. The dungeon is the running battle's, or -1.
int Continue(const UserInfo& user, std::string_view currency, std::string_view gameMod,
             int dungeonID);

float ArenaRatio(const UserInfo& user, int lastDeadStage);
int Arena(const UserInfo& user, int lastDeadStage);

// Free entries left today in a chapter with a daily limit; negative once some were bought.
int EntriesLeft(const MasterChapter& chapter, DateTime lastPlayed, int playedCnt);
// The same for a weekday's mine.
int WeeklyEntriesLeft(const UserInfo& user, const MasterChapter& chapter);
// In "Cash", for the next entry: nothing while free ones are left.
int WeeklyEntry(const UserInfo& user, const MasterChapter& chapter);

struct Recharge {
  // In "Cash". It rises with each recharge of the day.
  int price = 0;
  int boughtToday = 0;
  // Whether a live event has set the price.
  bool reduced = false;
};
Recharge StaminaRecharge(const UserInfo& user);
// As much stamina as the player's friend points buy, up to a full gauge.
int StaminaForFriendPoints(const UserInfo& user);

// The preset bar has a button for each of these.
inline constexpr int kMostDeckPresets = 5;
// In "Cash", for one more deck preset: each costs as much as the two before it together.
int DeckPreset(const UserInfo& user);

// What feeding a card gives and costs: the whole stock of exp elixir, or one choco elixir.
struct Enchant {
  int baseExp = 0;
  // What the live events add; below 0 when they lower the gain.
  int bonusExp = 0;
  // The part that the gems double: 0 without them.
  int doubledExp = 0;
  int totalExp = 0;
  // With the choco elixir the card's highest level, otherwise its grade's.
  int targetLevel = 0;
  // The card afterwards. Its experience stops one short of passing the target level.
  int exp = 0;
  int level = 0;
  int gold = 0;
  int expElixir = 0;
  int chocoElixir = 0;
  // Of the card's element.
  int gems = 0;

  // Whether the card would come out of it any stronger.
  bool Gains(const CardInfo& card) const;
};
// The product of the ratios of the live enchant events that suit the card, 1 without any.
float EnchantRatio(const CardInfo& card, const std::vector<EnchantEvent>& events);
Enchant EnchantCard(const UserInfo& user, const CardInfo& card, bool choco, bool doubled,
                    const std::vector<EnchantEvent>& events);

// In "Cash", to fill the exp elixir bottle: a share of a full bottle's price, at least 1.
inline constexpr int kFullElixirBottle = 10;
int FillElixir(const UserInfo& user);

// The doctor's notes that a battle in the lab pays, one for each stage that it cleared, up to what
// the level still has to give.
int LabNotes(const UserInfo& user, const MasterDoctorsLab& lab, int stagesCleared);
// The stamina that a battle in the lab gives back: the level's share of a full gauge for each stage
// that it cleared, each share rounded down like the other shares of a price or reward.
int LabStamina(const UserInfo& user, const MasterDoctorsLab& lab, int stagesCleared);

// The gems and doctor's notes that evolving the card from its grade takes, or null when it is at
// its last grade.
const EvolveCondition* Evolve(const CardInfo& card);
// At its grade's level cap, with at most two experience short of passing it.
bool IsEvolveReady(const CardInfo& card);

// What crafting a card takes, by kind: fire, water, earth and super gems, and doctor's notes.
using GemCost = std::array<std::pair<std::string_view, int>, 5>;
GemCost Craft(const MasterCard& card);
// Whether the player holds every gem that crafting the card takes.
bool CanCraft(const UserInfo& user, const MasterCard& card);

// In gold, for taking back every point spent on a mastery page.
int MasteryClear(const std::vector<int>& page);
// In "Cash", for one more mastery page; none once the player has every page there is.
std::optional<int> MasteryPage(const UserInfo& user);

// In "Cash", for one more rune board; none once the player has every board there is.
std::optional<int> RuneBoard(const UserInfo& user);

// One enlargement of the rune pouch. Each costs one step more than the one before.
struct RuneInvenExpand {
  int price = 0;  // In "Cash".
  int addingSize = 0;
};
RuneInvenExpand ExpandRuneInven(const UserInfo& user);

// What composing the three runes of a board into one costs, and what may come of it.
struct ComposeRune {
  int price = 0;  // In gold.
  // The level that the new rune is expected to need.
  double expectedLevel = 0;
  // The chance of each tier, in tier order; together 1.
  std::vector<double> chances;
};
// None while a slot of the board is empty, or holds a rune that the player does not own.
std::optional<ComposeRune> ComposeRuneBoard(const UserInfo& user, int board);
// By the tiers' scores of the three runes together.
std::vector<double> ComposeChances(int scoreSum);

}  // namespace Prices
}  // namespace orvalen
