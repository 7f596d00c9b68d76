/*
 * Holds the slower part of finding a battle's cards by id, the checked insertion into the draw
 * pile, and the readers of a play status. GetBCB tries the card index first; when that fails, Walk
 * searches the list and rebuilds the index if the card is there. The play status readers build on
 * one another: the mode decides where the dungeon id comes from, and the dungeon's row names the
 * chapter.
 */
#include "data/battle/battle_snapshot.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "data/battle/lists.h"
#include "data/tables/master_table.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(UserAction, FIELD(ID), FIELD(turn), FIELD(Action), FIELD(Param1), FIELD(Param2),
        FIELD(ExtraBool));
REFLECT(DeckOverideInfo, FIELD(PresetDeck), FIELD(ExtraCardTier), FIELD(CardLevel),
        FIELD(CardGrade), FIELD(CardSkillLevelMax));
REFLECT(CheatComponent, FIELD(oneTouchKill), FIELD(immortal));
// `cardPlaces` and `cardMoments` are left out because they can be worked out again from the cards.
REFLECT(BattleSnapShot, COMPUTED(currentMultiplier), COMPUTED(GameMod), COMPUTED(PlayStatusID),
        COMPUTED(DungeonID), COMPUTED(ChapterID), FIELD(User), FIELD(DungeonInfo),
        FIELD(DeckOverideInfo), FIELD(cardIndexToClone), FIELD(extraIDGenerator), FIELD(cardinfos),
        FIELD(Clear), FIELD(Started), FIELD(comboHistory), FIELD(combos), FIELD(deck), FIELD(used),
        FIELD(field), FIELD(hand), FIELD(deckFlipped), FIELD(droppedItems), FIELD(playingLabID),
        FIELD(maximumMultiplier), FIELD(PlayStatus), FIELD(random), FIELD(totalMonDamageInBattle),
        FIELD(rankScore), FIELD(TotalHeal), FIELD(turn), FIELD(seed), FIELD(continueCnt),
        FIELD(userActions), FIELD(deckOrderOverride), FIELD(cheatComponent));

int DeckOverideInfo::TotalCardCount() const {
  // The sum starts from the preset cards: 5 of them with extra tiers {2, 1} make 8.
  return std::accumulate(ExtraCardTier.begin(), ExtraCardTier.end(),
                         static_cast<int>(PresetDeck.size()));
}

const CardInfoInBattle* CardPlaces::Walk(const ClonedList<CardInfoInBattle>& cards,
                                         int cardID) const {
  // Ids that are no card's are asked for often, and cost no more than a walk down the list.
  const auto found = std::ranges::find(cards, cardID, [](const auto& card) { return card->ID; });
  if (found == cards.end()) {
    return nullptr;
  }
  Build(cards);
  return found->get();
}

void CardPlaces::Build(const ClonedList<CardInfoInBattle>& cards) const {
  // At most half full, so that a look-up seldom tries a second slot.
  const size_t size = std::bit_ceil(std::max<size_t>(32, cards.size() * 2));
  places_.assign(size, {0, -1});
  direct_.fill(-1);
  made_.fill(-1);
  const size_t mask = size - 1;
  for (int place = 0; place < CountOf(cards); ++place) {
    const int id = cards[place]->ID;
    // The unsigned subtraction lets one comparison test both ends of the range: 10003 gives 3,
    // while 5 wraps round to a huge number and fails. Negative ids fail both tests and go to the
    // table.
    const uint32_t made = static_cast<uint32_t>(id) - uint32_t{kFirstMadeCardID};
    int* byID = static_cast<uint32_t>(id) < kDirect ? &direct_[id]
                : made < kDirect                    ? &made_[made]
                                                    : nullptr;
    if (byID != nullptr) {
      // The first of two cards with one id wins, as a walk down the list would find it.
      if (*byID < 0) {
        *byID = place;
      }
      continue;
    }
    size_t slot = Slot(id, mask);
    // The search ends at a free slot or at the same id. It cannot run forever, since at least half
    // of the slots stay free.
    while (places_[slot].second >= 0 && places_[slot].first != id) {
      slot = (slot + 1) & mask;
    }
    // The first of two cards with one id wins, as a walk down the list would find it.
    if (places_[slot].second < 0) {
      places_[slot] = {id, place};
    }
  }
}

void BattleSnapShot::InitRandomState(int randomSeed) {
  // Starting from a new generator keeps anything the old one had drawn or stored out of the new
  // sequence.
  random = SimpleRNG();
  random.SetSeed(static_cast<uint32_t>(randomSeed));
}

void BattleSnapShot::InsertDeck(int index, int cardID) {
  // An index equal to the size is allowed and puts the card on top of the pile; 0 puts it at the
  // bottom.
  if (index < 0 || index > std::ssize(deck)) {
    throw Error("position {} is outside a draw pile of {} cards", index, deck.size());
  }
  deck.insert(deck.begin() + index, cardID);
}

std::string BattleSnapShot::GetGameMod(std::string_view playStatus) {
  // Without a colon, `find` gives npos and the whole status is the mode.
  return std::string(playStatus.substr(0, playStatus.find(':')));
}

int BattleSnapShot::GetPlayStatusID(std::string_view playStatus) {
  return TryParseInt(KeyArgument(playStatus)).value_or(-1);
}

int BattleSnapShot::GetDungeonID(std::string_view playStatus) {
  const std::string mode = GetGameMod(playStatus);
  if (mode == BattleMode::kDoctorsLab) {
    return MasterTable::GetDoctorsLabDungeonID();
  }
  if (mode == BattleMode::kRaid) {
    return MasterTable::GetRaidDungeonID();
  }
  // The id of a true clear status belongs to another table, so it must not pass for a dungeon id.
  // GetChapterID looks it up there itself.
  return mode == BattleMode::kTrueClear ? -1 : GetPlayStatusID(playStatus);
}

int BattleSnapShot::GetChapterID(std::string_view playStatus) {
  const MasterTable& tables = MasterTable::Instance();
  if (GetGameMod(playStatus) == BattleMode::kTrueClear) {
    const int id = GetPlayStatusID(playStatus);
    // -1 means that the status held no usable number, and must not reach the table as a key.
    return id == -1 ? -1 : tables.MasterTrueClearDungeon[id].ChapterID;
  }
  const int id = GetDungeonID(playStatus);
  return id == -1 ? -1 : tables.MasterDungeon[id].ChapterID;
}

std::vector<std::string> BattleSnapShot::MakeDungeonParam() const {
  return {fmt::format("ChapterID:{}", ChapterID()), fmt::format("DungeonID:{}", DungeonID())};
}

}  // namespace orvalen
