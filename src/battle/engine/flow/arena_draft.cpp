#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "battle/engine/game_master.h"
#include "data/player/card_info.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

constexpr int kCandidateCount = 3;
constexpr int kHighestTier = 3;

// The first tier whose running total of picks reaches this pick, which counts from 1.
int TierOfPick(const std::vector<int>& picksPerTier, int pick) {
  int picks = 0;
  for (int tier = 0; tier < kHighestTier; ++tier) {
    picks += tier < CountOf(picksPerTier) ? picksPerTier[tier] : 0;
    if (picks >= pick) {
      return tier;
    }
  }
  return kHighestTier;
}

// Takes the pending offer off the dungeon, unless it has fewer redraws left than are needed.
std::optional<ExtraComponent> TakeOffer(DungeonInfo& dungeon, bool needsRedraw) {
  std::vector<ExtraComponent>& components = dungeon.ExtraComponents;
  for (int i = CountOf(components) - 1; i >= 0; --i) {
    if (!components[i].Is(ComponentType::kCandidates)) {
      continue;
    }
    if (needsRedraw && components[i].Param2 < 1) {
      break;
    }
    ExtraComponent offer = std::move(components[i]);
    components.erase(components.begin() + i);
    return offer;
  }
  return std::nullopt;
}

MessagePtr DropCandidates(GameMaster& master, std::vector<int> ids) {
  std::erase_if(master.battle().cardinfos,
                [&](const auto& card) { return Contains(ids, card->ID); });
  MessagePtr m = master.NewMessage("DropSelectableCards");
  m->Params.Set("DroppedCardIDs", std::move(ids));
  return m;
}

void SetHealthFromDeck(GameMaster& master) {
  int health = 0;
  for (const int id : master.battle().used) {
    health += master.Card(id).HthOrigin;
  }
  BattleUser& user = master.user();
  user.maxHP = TruncateToInt(health * user.MaxHPRatio);
  user.initHP = user.maxHP;
  user.currentHP = user.maxHP;
}

// The cards of a tier that the arena offers, in table order. Every offer asks, and the answer is
// kept for the rows that it was worked out from.
std::vector<int> ArenaPool(const Table<MasterCard>& rows, int tier) {
  struct Kept {
    uint64_t stamp = 0;
    int tier = -1;
    std::vector<int> ids;
  };
  thread_local Kept kept;
  if (kept.stamp != rows.stamp() || kept.tier != tier) {
    kept.ids.clear();
    for (const MasterCard& row : rows) {
      if (row.ShowArena && row.Tier == tier) {
        kept.ids.push_back(row.ID);
      }
    }
    kept.stamp = rows.stamp();
    kept.tier = tier;
  }
  return kept.ids;
}

// A card that the arena offers, as the rules make it from its row for a draft's level, grade and
// skills, under `id`. Every offer makes three, and a draft offers the same few rows again and
// again: each is made once for the tables that it was worked out from, and copied.
CardInfo OfferedCard(int id, int masterCardID, const DeckOverideInfo& draft) {
  struct Made {
    uint64_t cardStamp = 0;
    uint64_t skillStamp = 0;
    int level = 0;
    int grade = 0;
    bool maxSkill = false;
    // Whether the ids are those of cards that the player owns, which the rows' wild skills mark.
    bool owned = false;
    std::unordered_map<int, CardInfo> cards;
  };
  thread_local Made made;
  const MasterTable& tables = MasterTable::Instance();
  const bool owned = id >= 0;
  if (made.cardStamp != tables.MasterCard.stamp() ||
      made.skillStamp != tables.MasterSkill.stamp() || made.level != draft.CardLevel ||
      made.grade != draft.CardGrade || made.maxSkill != draft.CardSkillLevelMax ||
      made.owned != owned) {
    made = Made{.cardStamp = tables.MasterCard.stamp(),
                .skillStamp = tables.MasterSkill.stamp(),
                .level = draft.CardLevel,
                .grade = draft.CardGrade,
                .maxSkill = draft.CardSkillLevelMax,
                .owned = owned};
  }
  auto found = made.cards.find(masterCardID);
  if (found == made.cards.end()) {
    found = made.cards
                .emplace(masterCardID,
                         *CardInfo::CreateMockCardInfo(id, masterCardID, draft.CardLevel,
                                                       draft.CardGrade, draft.CardSkillLevelMax))
                .first;
  }
  CardInfo card = found->second;
  card.ID = id;
  return card;
}

}  // namespace

MessagePtr GameMaster::ArenaStart(const UserAction&) {
  battle().Started = true;
  MessagePtr m = NewMessage("ArenaStart");
  m->Add(MakeArenaCandidate(MasterTable::Instance().Constants().ArenaMulliganCount));
  return m;
}

MessagePtr GameMaster::MakeArenaCandidate(int redraws) {
  const DeckOverideInfo& draft = battle().DeckOverideInfo;
  const int tier =
      TierOfPick(draft.ExtraCardTier, CountOf(battle().used) - CountOf(draft.PresetDeck) + 1);
  std::vector<int> pool = ArenaPool(MasterTable::Instance().MasterCard, tier);

  ExtraComponent offer = MakeComponent(ComponentType::kCandidates, tier, redraws);
  for (int i = 0; i < kCandidateCount; ++i) {
    // The error names the tier, which is only worth writing out when it is thrown.
    if (pool.empty()) {
      throw Error("there is no MasterCard row of tier {} left for the arena to pick from", tier);
    }
    const int masterCardID = RandomPick(pool, "MasterCard row left for the arena");
    std::erase(pool, masterCardID);
    const int id = battle().cardIndexToClone++;
    AddCard(OfferedCard(id, masterCardID, draft));
    offer.Params.push_back(id);
  }

  MessagePtr m = NewMessage("ArenaCardCandidate");
  m->Param1 = tier;
  m->Param2 = redraws;
  m->Params.Set("Candidates", offer.Params);
  battle().DungeonInfo.ExtraComponents.push_back(std::move(offer));
  return m;
}

MessagePtr GameMaster::ExtraCardMulligan(const UserAction&) {
  const std::optional<ExtraComponent> offer = TakeOffer(battle().DungeonInfo, true);
  if (!offer) {
    return nullptr;
  }
  MessagePtr m = DropCandidates(*this, offer->Params);
  m->Add(MakeArenaCandidate(TruncateToInt(offer->Param2) - 1));
  return m;
}

MessagePtr GameMaster::PickExtraCard(const UserAction& act) {
  const std::optional<ExtraComponent> offer = TakeOffer(battle().DungeonInfo, false);
  if (!offer) {
    return nullptr;
  }
  MessagePtr m = NewMessage("OnPickExtraCard");
  std::vector<int> dropped = offer->Params;
  const int choice = TruncateToInt(act.Param1);
  if (choice >= 0 && choice < CountOf(dropped)) {
    m->Param1 = dropped[choice];
    dropped.erase(dropped.begin() + choice);
    battle().AddUsed(m->Param1);
    m->Param2 = CountOf(battle().used);
  }
  m->Add(DropCandidates(*this, std::move(dropped)));

  if (CountOf(battle().cardinfos) < battle().DeckOverideInfo.TotalCardCount()) {
    m->Add(MakeArenaCandidate(TruncateToInt(offer->Param2)));
  } else {
    SetHealthFromDeck(*this);
    m->Add(GameStart(UserAction()));
  }
  return m;
}

MessagePtr GameMaster::ArenaAnswer(const UserAction& act) {
  if (IsUserDead()) {
    return nullptr;
  }
  if (StageInfo* stage = battle().DungeonInfo.GetCurrentStage()) {
    RemoveComponents(stage->ExtraComponents, ComponentType::kArenaAskPopup);
  }
  return act.Param1 == 0 ? EndBattle(true) : NewMessage();
}

}  // namespace orvalen
