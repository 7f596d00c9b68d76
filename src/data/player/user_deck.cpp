// The player's cards and deck, and the values derived from them.

#include <algorithm>
#include <set>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/core/util.h"
#include "platform/core/error.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Returns an iterator into the list it was given, or its end, which callers must test before use.
// The list must hold no null cards.
auto FindByID(auto& cards, int cardID) {
  return std::ranges::find_if(cards, [cardID](const auto& card) { return card->ID == cardID; });
}

// Job, element and job category are each tested on their own: each must be wild or match the slot.
// An ordinary card fails at once, even in its own slot.
bool WildCardFits(const CardInfo& card, int slot) {
  return card.IsWildCard() && (card.IsJobWildCard() || card.job == SlotJob(slot)) &&
         (card.IsAtbWildCard() || card.atb == SlotElement(slot)) &&
         (card.IsJobCaregoryWild() || card.jobCatagory() == SlotJobCategory(slot));
}

void AddToTeam(UserInfo& user, const CardInfo& card) {
  user.atk += card.attack();
  user.rcv += card.recover();
  user.hlth += card.health();
}

// The card joins cardMapByID but not cardDicByIndex. It can therefore gain a team bonus from the
// player's cards without lending one to them. The bonus is worked out before the card is added to
// the totals.
void AddBorrowedCard(UserInfo& user, const std::shared_ptr<CardInfo>& card, int cardID) {
  card->Init(nullptr);
  card->ID = cardID;
  user.cardMapByID[cardID] = card;
  user.CalcTeamBonus(card.get());
  AddToTeam(user, *card);
}

void AddBorrowedCards(UserInfo& user) {
  if (user.IsUsingFriend()) {
    AddBorrowedCard(user, user.UsingFriendCard, UserInfo::kFriendCardID);
  }
  // IDs count down from the first, so three additional cards get the first ID, then that ID minus
  // 1 and minus 2.
  int cardID = UserInfo::kFirstAdditionalCardID;
  for (const auto& card : user.AdditionalCards) {
    AddBorrowedCard(user, card, cardID--);
  }
}

}  // namespace

// Throws on a bad index, because a deck without cards would hide the mistake; CurCardBackID falls
// back to 0 instead.
std::vector<int> UserInfo::GetStartingCards(int index) const {
  if (index < 0 || index >= std::ssize(CardSlotPresets)) {
    throw Error("The player has no deck preset {}", index);
  }
  return CardSlotPresets[index];
}

OwnedCards UserInfo::CurrentDeck() const {
  OwnedCards deck;
  for (const int cardID : CurrentStartingCards()) {
    deck.push_back(GetCardInfo(cardID));
  }
  return deck;
}

int UserInfo::CurCardBackID() const {
  const int index = CurrentCardPresetIndex;
  return index >= 0 && index < std::ssize(CardBackIDs) ? CardBackIDs[index] : 0;
}

std::shared_ptr<CardInfo> UserInfo::GetCardInfo(int cardID) const {
  const auto card = FindByID(allCards, cardID);
  if (card == allCards.end()) {
    throw Error("The player owns no card with the ID {}", cardID);
  }
  return *card;
}

bool UserInfo::IsMyCard(const CardInfo& card) const {
  return std::ranges::any_of(allCards,
                             [&](const auto& mine) { return mine->objectId == card.objectId; });
}

bool UserInfo::OwnsMasterCard(int masterCardID) const {
  return std::ranges::any_of(allCards,
                             [&](const auto& mine) { return mine->MasterCardID == masterCardID; });
}

// Replaces the pointer in allCards and ignores a card whose ID is not held. The lookup maps are
// not touched, so RearrangeMaps has to run before they lead to the new card.
void UserInfo::Apply(std::shared_ptr<CardInfo> card) {
  const auto held = FindByID(allCards, card->ID);
  if (held != allCards.end()) {
    *held = std::move(card);
  }
}

bool UserInfo::IsUsingFriend() const {
  return UsingFriendCard && !Util::IsNullOrEmptyOrNone(UsingFriendCard->objectId);
}

bool CardInfo::FitsSlot(int slot) const {
  // Init works on a copy, so the check leaves the values of this card as they are.
  CardInfo unplaced = *this;
  unplaced.Init(nullptr);
  return unplaced.IsWildCard() ? WildCardFits(unplaced, slot) : unplaced.cardIndex == slot;
}

// The order of the result matters: first the card now in the slot, then ordinary cards made for
// it, then wild cards that fit.
OwnedCards UserInfo::GetCardInfoByIndex(int slotIndex) const {
  OwnedCards cards;
  const auto addWhere = [&](auto fits) {
    for (const auto& card : allCards) {
      // A card can pass more than one test, for instance the one in the slot, so the ID check
      // keeps it from being listed twice.
      if (fits(*card) && FindByID(cards, card->ID) == cards.end()) {
        cards.push_back(card);
      }
    }
  };
  const int slotCardID = CurrentStartingCards().at(slotIndex);
  addWhere([&](const CardInfo& card) { return card.ID == slotCardID; });
  // A job-wild card's own slot number runs into the next element's row, where it does not fit.
  addWhere([&](const CardInfo& card) {
    return card.cardIndex == slotIndex && card.FitsSlot(slotIndex);
  });
  addWhere([&](const CardInfo& card) { return WildCardFits(card, slotIndex); });
  return cards;
}

// A sound preset fills each slot with a different owned card that fits there. One bad slot fails
// the whole preset.
bool UserInfo::IsSoundPreset(const std::vector<int>& preset) const {
  if (preset.size() != kDeckSlotCount ||
      std::set(preset.begin(), preset.end()).size() != preset.size()) {
    return false;
  }
  for (int slot = 0; slot < std::ssize(preset); ++slot) {
    const auto owned = FindByID(allCards, preset[slot]);
    // The end test has to stay before FitsSlot, which dereferences the iterator.
    if (preset[slot] < 0 || owned == allCards.end() || !(*owned)->FitsSlot(slot)) {
      return false;
    }
  }
  return true;
}

void UserInfo::DeriveWildCards() {
  for (const auto& card : allCards) {
    if (card->IsWildByNature()) {
      card->Init(this);
    }
  }
}

// With 100 rows, a player at level 100 or above gets the limits of level 99. Nothing is written if
// the row is missing, since the throw comes first.
void UserInfo::ApplyLevelLimits() {
  const Table<MasterUserLevel>& levels = MasterTable::Instance().MasterUserLevel;
  // The top row is a spare that nobody reaches.
  const int level = std::min(Level, levels.size() - 1);
  const MasterUserLevel* row =
      levels.Find([level](const auto& each) { return each.level() == level; });
  if (!row) {
    throw Error("Design table MasterUserLevel has no row for level {}", level);
  }
  MaxStamina = row->Stamina;
  TotalCost = row->TotalCost;
  MaxExp = row->Exp;
}

// The order of steps matters: level limits, then effects from cards and runes, then team bonuses,
// then the player's own totals, then borrowed cards and last the health bonus. Each run starts the
// totals from zero, so it can be repeated.
void UserInfo::UpdateUserStat() {
  ApplyLevelLimits();
  // A preset that names a missing card throws here, before anything has been reset.
  const OwnedCards deck = allCards.empty() ? OwnedCards() : CurrentDeck();
  atk = rcv = hlth = myAtk = myRcv = myHlth = 0;
  if (allCards.empty()) {
    return;
  }

  // What the previous run applied is cleared before new effects are gathered, or it would carry
  // over into this one.
  ClearPreApplySkills();
  preApplySkills = GetPreApplySkills(deck);
  std::ranges::move(GetPreApplySkillFromRune(GetRuneInfos(RuneIndex), allCards),
                    std::back_inserter(preApplySkills));
  ApplyPreApplySkills(preApplySkills);
  CardStatLoaded();

  currentCost = 0;
  for (const auto& card : deck) {
    AddToTeam(*this, *card);
    currentCost += card->GetCost();
  }
  // The my* totals are taken here, before borrowed cards raise the others.
  myAtk = atk;
  myRcv = rcv;
  myHlth = hlth;
  // Has to follow CardStatLoaded, which empties cardMapByID and would drop the borrowed cards from
  // it.
  AddBorrowedCards(*this);

  if (const MasterUserSkill* bonus = currentHealthBonus()) {
    // Both totals are raised separately and cut to whole numbers: a bonus of 0.1 turns 1005 into
    // 1105.
    myHlth = TruncateToInt(myHlth * (bonus->Value + 1));
    hlth = TruncateToInt(hlth * (bonus->Value + 1));
  }
}

void UserInfo::CardStatLoaded() {
  // The maps come first because CalcTeamBonus finds a card's mates through cardDicByIndex.
  RearrangeMaps();
  for (const auto& card : allCards) {
    CalcTeamBonus(card.get());
  }
}

void UserInfo::RearrangeMaps() {
  cardMapByID.clear();
  cardDicByIndex.clear();
  for (const auto& card : allCards) {
    // If two cards share an ID, the first wins and the second is left out of both maps, so it
    // lends no bonus.
    if (cardMapByID.emplace(card->ID, card).second) {
      cardDicByIndex[card->cardIndex].push_back(card);
    }
  }
}

// Cards with the same cardIndex lend each other a share of their base and plus stats. What a mate
// has itself been lent is not counted, so the order in which cards are calculated makes no
// difference.
void UserInfo::CalcTeamBonus(CardInfo* card) const {
  if (!card) {
    return;
  }
  if (!card->cardStat.init) {
    card->Init(this);
  }
  // Cleared before the early return, so that mock cards, wild cards and cards without a group end
  // up with no bonus rather than an old one.
  card->cardStat.teamBonusStat.fill(0);
  const auto group = cardDicByIndex.find(card->cardIndex);
  if (card->IsMockCard || card->IsWildCard() || group == cardDicByIndex.end()) {
    return;
  }
  const double ratio = MasterTable::Instance().Constants().TeamBonusRatio;
  for (const auto& mate : group->second) {
    // Skips the card itself as well as other copies of the same master card.
    if (mate->MasterCardID == card->MasterCardID || mate->IsMockCard) {
      continue;
    }
    for (int stat = 0; stat < kStatCount; ++stat) {
      const int lent = mate->cardStat.baseStat[stat] + mate->cardStat.plusStat[stat];
      // Each mate's share is cut to a whole number before it is added: at a ratio of 0.1, mates
      // with 105 and 57 lend 10 + 5 = 15, not 16. A negative sum lends nothing.
      card->cardStat.teamBonusStat[stat] += TruncateToInt(std::max(lent, 0) * ratio);
    }
  }
}

// Refreshes the whole group, since a change to one card alters what its mates receive. The groups
// are not rebuilt and the team totals stay as they are; UpdateUserStat does both.
void UserInfo::UpdateCardStat(const CardInfo& card) {
  for (const auto& mate : allCards) {
    if (mate->cardIndex == card.cardIndex) {
      CalcTeamBonus(mate.get());
    }
  }
}

}  // namespace orvalen
