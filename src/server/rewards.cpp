// Taking from a player and giving to one.

#include <limits>

#include "data/presents.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "server/call.h"

namespace orvalen {
namespace {

// GainCard stops raising the plus level here: one more copy of a card at 99 leaves it at 99,
// though the copy is still recorded as acquired.
constexpr int kHighestPlus = 99;

// Ties a currency's name to the UserInfo member that holds it, so that charging and granting share
// one table. A null limit means that only the range of int bounds the balance.
struct Purse {
  std::string_view name;
  int UserInfo::* held;
  int ConstValue::* limit = nullptr;
};

// The names serve both as currencies for Charge and as reward types for Grant, and are matched
// exactly, case included. A row added here is at once chargeable and grantable.
constexpr Purse kPurses[] = {
    {"Cash", &UserInfo::Cash},
    {"Gold", &UserInfo::Gold},
    {"Stamina", &UserInfo::Stamina},
    {"FireGem", &UserInfo::FireGem},
    {"WaterGem", &UserInfo::WaterGem},
    {"EarthGem", &UserInfo::EarthGem},
    {"SuperGem", &UserInfo::SuperGem},
    {"DoctorNote", &UserInfo::DoctorNote},
    {"FriendPoint", &UserInfo::FriendPoint, &ConstValue::MaxFriendPoint},
    {"LabKey", &UserInfo::LabKey, &ConstValue::MaxLabKey},
    {"SoulStone", &UserInfo::SoulStone, &ConstValue::MaxSoulStone},
};

// A linear search, which throws for an unknown name instead of returning null, so callers use the
// result unchecked. The reference points into the constant table and stays valid.
const Purse& PurseOf(std::string_view currency) {
  const auto purse = std::ranges::find(kPurses, currency, &Purse::name);
  if (purse == std::end(kPurses)) {
    throw Error("\"{}\" is nothing that a player can hold", currency);
  }
  return *purse;
}

// Up to the limit. What is above it already stays.
template <class Amount>
Amount ToppedUp(Amount held, double added, double limit) {
  // The sum is made in double and cut to the limit before the cast, so an int balance cannot
  // overflow. With a limit of 100, 90 plus 20 gives 100, while a balance of 120 stays at 120.
  return std::max(held, static_cast<Amount>(std::min(held + added, limit)));
}

void AddAmount(UserInfo& user, const std::string& type, int amount) {
  if (type == "ExpElixir") {
    // The ceiling is the player's own, which Player::Refresh works out from the bottle level, so
    // the player must have been refreshed before this.
    user.ExpElixir = ToppedUp(user.ExpElixir, amount, user.MaxExpElixir);
  } else if (type == "ChocoElixir") {
    user.ChocoElixir += amount;
  } else {
    // A type that is neither an elixir nor in the table ends here in PurseOf's error.
    const Purse& purse = PurseOf(type);
    const int limit = purse.limit ? MasterTable::Instance().Constants().*purse.limit
                                  : std::numeric_limits<int>::max();
    user.*purse.held = ToppedUp(user.*purse.held, amount, limit);
  }
}

// The types that Grant or AddAmount handle by a branch of their own. A new branch needs its name
// here too, or IsGrantable denies it.
constexpr std::string_view kItemRewards[] = {"Card",     "RandomCard", "PosedRune",
                                             "Rune",     "RandomRune", "RandomRuneByRange",
                                             "CardBack", "ExpElixir",  "ChocoElixir"};

}  // namespace

bool IsGrantable(std::string_view rewardType) {
  return std::ranges::find(kItemRewards, rewardType) != std::end(kItemRewards) ||
         std::ranges::find(kPurses, rewardType, &Purse::name) != std::end(kPurses);
}

void Call::Charge(std::string_view currency, int amount) {
  int& held = user.*PurseOf(currency).held;
  // A negative amount would pass the balance check below and then raise the balance, so it is
  // ruled out first.
  Require(amount >= 0);
  // The currency becomes part of the error: too little Gold gives SHORTAGE_GOLD. Both checks come
  // before the balance is touched.
  Require(held >= amount, "SHORTAGE_" + ToUpper(currency));
  held -= amount;
  // Spending Cash, and no other currency, also counts towards the super box.
  if (currency == "Cash") {
    FillSuperBox(user, amount);
  }
}

// The reward's type decides what its value means: an id, a tier, a level, a packed rune or an
// amount. `shown` gathers what the reply lists, and the helpers take it by value and add their own
// key.
void Call::Grant(const GeneralReward& reward, std::string_view name) {
  const std::string& type = reward.RewardType;
  const int value = reward.RewardValue;
  Dict shown{{"Name", name}};
  if (type == "Card" || type == "RandomCard") {
    // For "Card" the value is a master card's id; for "RandomCard" it is the tier to draw from.
    GrantCard(type == "Card" ? value : PickCard(value), shown);
  } else if (type == "PosedRune") {
    // One number packs the rune and its place on the board. With p positions, 3 * p + 2 splits
    // into rune 3 at position 2; GrantRune packs it the same way for the reply.
    GrantRune(value / RuneInfo::kBoardPositions, value % RuneInfo::kBoardPositions, shown);
  } else if (type == "Rune" || type == "RandomRune" || type == "RandomRuneByRange") {
    // The value is the rune's id for "Rune" and a tier for "RandomRune", drawn near the player's
    // level. For "RandomRuneByRange" it is the level, and the tier is rolled by weight.
    const int runeID = type == "Rune" ? value
                       : type == "RandomRune"
                           ? PickRune(value, user.Level)
                           : PickRune(RollWeighted(tables.Constants().RandomRuneGradeProb), value);
    GrantRune(runeID, Roll(RuneInfo::kBoardPositions), shown);
  } else if (type == "CardBack") {
    // A card back that the player already has is not listed twice, but the reply still shows it as
    // a reward.
    if (!Contains(user.CardBackList, value)) {
      user.CardBackList.push_back(value);
    }
    shown.Set(type, value);
    Append("Rewards", shown);
  } else if (value > 0) {
    // Only a positive amount gets this far, so a reward of zero changes nothing and does not
    // appear in the reply.
    AddAmount(user, type, value);
    shown.Set(type, value);
    Append("Rewards", shown);
  }
}

// A second copy of a card raises the plus level of the first.
CardInfo& Call::GainCard(int masterCardID) {
  const auto owned = std::ranges::find(user.allCards, masterCardID, &CardInfo::MasterCardID);
  const bool isNew = owned == user.allCards.end();
  CardInfo& card = isNew ? player.AddCard(masterCardID) : **owned;
  // A new card keeps its plus level, and an owned one gains 1: a second copy takes it from 0 to 1.
  card.Plus = std::min(card.Plus + (isNew ? 0 : 1), kHighestPlus);
  acquiredMasterCards_.push_back(masterCardID);
  return card;
}

void Call::GrantCard(int masterCardID, Dict shown) {
  // Asked before GainCard, after which the player owns the card in either case.
  const bool isNew = !user.OwnsMasterCard(masterCardID);
  const CardInfo& card = GainCard(masterCardID);
  (isNew ? newCards_ : updatedCards_).insert(card.ID);
  shown.Set("Card", CardFields(card));
  Append("Rewards", shown);
}

void Call::GrantRune(int masterRuneID, int position, Dict shown) {
  shown.Set("PosedRune", tables.MasterRune[masterRuneID].ID * RuneInfo::kBoardPositions + position);
  // With a full inventory the rune is not stored. The reply lists it under "DroppedRewards", and
  // nothing is added to "Runes" or "Rewards".
  if (std::ssize(user.allRunes) >= user.RuneInvenSize) {
    Append("DroppedRewards", shown);
    return;
  }
  Append("Runes", ToValue(AddRune(masterRuneID, position)));
  Append("Rewards", shown);
}

// Adds the rune without looking at the inventory's size, which GrantRune has checked. The result
// is a copy, so changing it does not change the stored rune.
RuneInfo Call::AddRune(int masterRuneID, int position) {
  const RuneInfo rune{
      .objectId = NewObjectId(), .MasterID = masterRuneID, .Position = position, .createdAt = now};
  user.allRunes.push_back(std::make_shared<RuneInfo>(rune));
  user.AddRuneHistory(masterRuneID);
  return rune;
}

int Call::PickCard(int tier) {
  std::vector<int> candidates;
  for (const MasterCard& card : tables.MasterCard) {
    if (card.Enabled && card.Gachable && card.Tier == tier) {
      candidates.push_back(card.ID);
    }
  }
  return Pick(candidates);
}

// Among the tier's runes that suit the level, or else those that come nearest to it.
int Call::PickRune(int tier, int level) {
  std::map<int, std::vector<int>> byDistance;
  for (const MasterRune& rune : tables.MasterRune) {
    if (rune.Enabled && rune.Tier == tier) {
      // Distances within the allowed range are raised to that range, so those runes share one
      // bucket. At level 30 with a range of 10, runes of levels 25 and 38 both fall under 10 and
      // one of level 45 under 15.
      byDistance[std::max(std::abs(rune.ReqLv - level), tables.Constants().RandomRuneLevelRange)]
          .push_back(rune.ID);
    }
  }
  if (byDistance.empty()) {
    throw Error("Design table MasterRune has no rune of tier {}", tier);
  }
  // The map is sorted by distance, so its first bucket holds the nearest runes, and each of them
  // is a candidate.
  return Pick(byDistance.begin()->second);
}

}  // namespace orvalen
