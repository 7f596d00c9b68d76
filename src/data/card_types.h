#pragma once

#include "foundations/core/card_attribute.h"

namespace orvalen {

struct BattleSnapShot;

// The nine jobs, three to a category, then the jobs of wild cards.
enum class Job {
  Knight,
  Warrior,
  Thief,
  Shaman,
  Sorcerer,
  Summoner,
  Monk,
  Paladin,
  Priest,
  Sword,
  Magic,
  Faith,
  Wild,
  None
};

enum class JobCategory { Sword, Magic, Faith, Wild, None };

enum class CombinationType {
  Double,
  Flush,
  Triple,
  Straight,
  AllElement,
  Fire,
  Water,
  Earth,
  Special,
  Classic
};

enum class StatType { Atk, Rcv, Hth };

inline constexpr int kStatCount = 3;
inline constexpr int kJobCount = 9;
inline constexpr int kJobsPerCategory = 3;
inline constexpr int kDeckSlotCount = 27;
// A new player is given the master cards from 0 up to this, one for each slot of the deck.
inline constexpr int kStarterCardCount = kDeckSlotCount;

// A deck has one slot for each pair of job and element.
constexpr int DeckSlot(Job job, CardAttribute element) {
  return static_cast<int>(job) + static_cast<int>(element) * kJobCount;
}
// The slot under which the card list shows a card: a wild element stands in the fire column, and a
// card of a whole category, or of none, at the first job of it.
constexpr int ShownDeckSlot(Job job, CardAttribute element) {
  const Job shown = job == Job::Sword || job == Job::Wild || job == Job::None ? Job::Knight
                    : job == Job::Magic                                       ? Job::Shaman
                    : job == Job::Faith                                       ? Job::Monk
                                                                              : job;
  return DeckSlot(shown, element == CardAttribute::Wild ? CardAttribute::Fire : element);
}
constexpr Job SlotJob(int slot) {
  return static_cast<Job>(slot % kJobCount);
}
constexpr CardAttribute SlotElement(int slot) {
  return static_cast<CardAttribute>(slot / kJobCount);
}
constexpr JobCategory SlotJobCategory(int slot) {
  return static_cast<JobCategory>(slot % kJobCount / kJobsPerCategory);
}

// What a card must answer to take part in a combination.
class ITallowindable {
 public:
  virtual ~ITallowindable() = default;
  virtual CardAttribute GetAtb(const BattleSnapShot& battleStatus) const = 0;
  virtual Job GetJob() const = 0;
  virtual JobCategory GetClass() const = 0;
};

}  // namespace orvalen
