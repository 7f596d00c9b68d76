#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/battle/battle_user.h"
#include "data/battle/card_combination_info.h"
#include "data/battle/card_info_in_battle.h"
#include "data/battle/dungeon_info.h"
#include "data/battle/simple_rng.h"
#include "data/battle/user_action.h"
#include "platform/core/cloned.h"

namespace orvalen {

// Marks a field or hand slot that holds no card.
inline constexpr int kEmptySlot = -99;
// The id of the first card that a battle makes, by cloning or otherwise. Later ones count up.
inline constexpr int kFirstMadeCardID = 10000;

// The modes that a play status may name.
namespace BattleMode {
inline constexpr char kNormal[] = "Normal";
inline constexpr char kArena[] = "Arena";
inline constexpr char kMine[] = "Mine";
inline constexpr char kRaid[] = "Raid";
inline constexpr char kDoctorsLab[] = "DoctorsLab";
inline constexpr char kTrueClear[] = "TrueClear";
}  // namespace BattleMode

// The fixed deck of a drafted battle, and how many cards of each tier are picked on top of it.
struct DeckOverideInfo {
  int TotalCardCount() const;

  std::vector<int> PresetDeck;
  std::vector<int> ExtraCardTier;
  int CardLevel = 0;
  int CardGrade = 0;
  bool CardSkillLevelMax = false;
};

// The testers' switches.
struct CheatComponent {
  bool oneTouchKill = false;
  bool immortal = false;
};

// Where each card of a battle stands in its list, so that finding one by id needs no walk. A
// look-up checks the place it gives, and the index is built afresh when a card is found elsewhere.
// A copy starts without one. Only the thread that owns the battle reads through it.
class CardPlaces {
 public:
  CardPlaces() = default;
  CardPlaces(const CardPlaces& /*other*/) {}
  CardPlaces& operator=(const CardPlaces& /*other*/) {
    places_.clear();
    direct_.fill(-1);
    made_.fill(-1);
    return *this;
  }

  // The first card with the id, or null. Kept inline: an action asks dozens of times. A card kept
  // by id is found without a call, which would make most callers save registers.
  [[gnu::always_inline]] const CardInfoInBattle* Find(const ClonedList<CardInfoInBattle>& cards,
                                                      int cardID) const {
    const CardInfoInBattle* card = FindAtOnce(cards, cardID);
    return card != nullptr ? card : FindElsewhere(cards, cardID);
  }
  // The same where the card is kept by id and found there; null for the others.
  [[gnu::always_inline]] const CardInfoInBattle* FindAtOnce(
      const ClonedList<CardInfoInBattle>& cards, int cardID) const {
    const auto id = static_cast<uint32_t>(cardID);
    const uint32_t made = id - uint32_t{kFirstMadeCardID};
    const int place = id < kDirect ? direct_[id] : made < kDirect ? made_[made] : -1;
    if (static_cast<size_t>(place) < cards.size()) {
      const CardInfoInBattle* card = cards[place].get();
      if (card->ID == cardID) {
        return card;
      }
    }
    return nullptr;
  }

 private:
  [[gnu::noinline]] const CardInfoInBattle* FindElsewhere(const ClonedList<CardInfoInBattle>& cards,
                                                          int cardID) const {
    if (const size_t place = Place(cardID); place < cards.size()) {
      const CardInfoInBattle* card = cards[place].get();
      if (card->ID == cardID) {
        return card;
      }
    }
    return Walk(cards, cardID);
  }
  // The place that the index gives, which may be out of date; -1 for none.
  int Place(int cardID) const {
    if (static_cast<uint32_t>(cardID) < kDirect) {
      return direct_[cardID];
    }
    if (const uint32_t made = static_cast<uint32_t>(cardID) - uint32_t{kFirstMadeCardID};
        made < kDirect) {
      return made_[made];
    }
    return PlaceInTable(cardID);
  }
  [[gnu::noinline]] int PlaceInTable(int cardID) const {
    if (places_.empty()) {
      return -1;
    }
    const size_t mask = places_.size() - 1;
    for (size_t slot = Slot(cardID, mask);; slot = (slot + 1) & mask) {
      const auto [id, place] = places_[slot];
      if (place < 0 || id == cardID) {
        return place;
      }
    }
  }
  // Finds the card down the list, and builds the index afresh when it is there.
  const CardInfoInBattle* Walk(const ClonedList<CardInfoInBattle>& cards, int cardID) const;
  void Build(const ClonedList<CardInfoInBattle>& cards) const;
  static size_t Slot(int cardID, size_t mask) {
    return (static_cast<uint32_t>(cardID) * size_t{2654435761}) >> 8 & mask;
  }

  // The ids that a battle's own cards have are small, and so are those of the first cards that it
  // makes counted from the first id of those: their places are kept by id. Other ids go with their
  // places in a table of open slots, whose size is a power of two. -1 marks a free one.
  static constexpr uint32_t kDirect = 64;
  static std::array<int, kDirect> NoPlaces() {
    std::array<int, kDirect> places;
    places.fill(-1);
    return places;
  }
  mutable std::array<int, kDirect> direct_ = NoPlaces();
  mutable std::array<int, kDirect> made_ = NoPlaces();
  mutable std::vector<std::pair<int, int>> places_;
};

// The moments at which any card of a battle may answer, as the engine works them out from the
// cards' skills, kept while the cards and their lists of skills stay as they were. A copy starts
// without it. Only the thread that owns the battle reads through it.
class CardMoments {
 public:
  // What the moments were worked out from.
  struct Source {
    uint64_t listChanges = 0;
    uint64_t tableStamp = 0;
    const void* cards = nullptr;
    size_t cardCount = 0;
    bool operator==(const Source&) const = default;
  };

  CardMoments() = default;
  CardMoments(const CardMoments& /*other*/) {}
  CardMoments& operator=(const CardMoments& /*other*/) {
    kept_ = false;
    return *this;
  }

  // The moments kept for this source, or null.
  const uint64_t* Find(const Source& source) const {
    return kept_ && source == source_ ? &moments_ : nullptr;
  }
  void Keep(const Source& source, uint64_t moments) const {
    source_ = source;
    moments_ = moments;
    kept_ = true;
  }

 private:
  mutable Source source_;
  mutable uint64_t moments_ = 0;
  mutable bool kept_ = false;
};

// The complete state of a battle. A copy is independent of its source.
struct BattleSnapShot {
  int GetNextID() { return extraIDGenerator++; }
  [[gnu::always_inline]] CardInfoInBattle* GetBCB(int cardID) {
    return const_cast<CardInfoInBattle*>(std::as_const(*this).GetBCB(cardID));
  }
  // Kept inline: an action asks some sixty times.
  [[gnu::always_inline]] const CardInfoInBattle* GetBCB(int cardID) const {
    return cardID == kEmptySlot ? nullptr : cardPlaces.Find(cardinfos, cardID);
  }
  void InitRandomState(int randomSeed);

  void AddUsed(int cardID) { used.push_back(cardID); }
  void AddDeck(int cardID) { deck.push_back(cardID); }
  void InsertDeck(int index, int cardID);

  // A play status is a mode, a colon and an id, such as "Normal:12".
  static std::string GetGameMod(std::string_view playStatus);
  static int GetPlayStatusID(std::string_view playStatus);
  static int GetDungeonID(std::string_view playStatus);
  // -1 when the status names no dungeon.
  static int GetChapterID(std::string_view playStatus);
  std::string GameMod() const { return GetGameMod(PlayStatus); }
  int PlayStatusID() const { return GetPlayStatusID(PlayStatus); }
  int DungeonID() const { return GetDungeonID(PlayStatus); }
  int ChapterID() const { return GetChapterID(PlayStatus); }
  std::vector<std::string> MakeDungeonParam() const;
  double currentMultiplier() const { return CombinedMultiplier(combos); }

  BattleUser User;
  orvalen::DungeonInfo DungeonInfo;
  orvalen::DeckOverideInfo DeckOverideInfo;
  int cardIndexToClone = kFirstMadeCardID;
  int extraIDGenerator = 1;
  ClonedList<CardInfoInBattle> cardinfos;
  bool Clear = false;
  bool Started = false;
  // The histories only grow, and copies of the state share them until one of them adds to them.
  SharedList<std::vector<CardCombinationInfo>> comboHistory;
  std::vector<CardCombinationInfo> combos;
  // The last entry is the top.
  std::vector<int> deck;
  std::vector<int> used;
  std::vector<int> field;
  std::vector<int> hand;
  std::vector<int> deckFlipped;
  std::vector<DroppedItem> droppedItems;
  int playingLabID = 0;
  double maximumMultiplier = 0;
  std::string PlayStatus;
  SimpleRNG random;
  int totalMonDamageInBattle = 0;
  int rankScore = 0;
  int TotalHeal = 0;
  int turn = 0;
  int seed = 0;
  int continueCnt = 0;
  SharedList<UserAction> userActions;
  std::vector<int> deckOrderOverride;
  std::optional<CheatComponent> cheatComponent;

  CardPlaces cardPlaces;
  CardMoments cardMoments;
  // Set by the engine while it runs the rules, and never saved. At any other time, reading a value
  // leaves the state exactly as it is.
  bool rulesRunning = false;
};

}  // namespace orvalen
