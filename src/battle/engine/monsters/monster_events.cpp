// What a monster drops on an event, and which of its skills answer it.

#include <algorithm>
#include <array>
#include <vector>

#include "battle/engine/game_master.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Whether a drop or a skill of the monster may answer the event; when not, the event does nothing.
bool MayHear(const MonsterInfo& monster, MonsterEvent event) {
  const auto drops = [&](const MonsterDropInfo& rule) { return rule.DropCondition == event; };
  return monster.MayAnswerAtOnce(event) || std::ranges::any_of(monster.DropInfos, drops);
}

// The element of the hit that raised an event, when a hit did.
std::optional<int> ElementOf(const GameMessage& cause) {
  const int* element = cause.Params.Find<int>("DamageType");
  if (element == nullptr) {
    element = cause.Params.Find<int>("Atb");
  }
  return element != nullptr ? std::optional(*element) : std::nullopt;
}

int AmountIn(std::span<const DroppedItem> items, std::string_view rewardType) {
  int amount = 0;
  for (const DroppedItem& item : items) {
    if (item.Reward.RewardType == rewardType) {
      amount += item.Reward.RewardValue;
    }
  }
  return amount;
}

bool DropApplies(const MonsterDropInfo& rule, const MonsterInfo& monster, int hitElement,
                 const BattleSnapShot& battle) {
  const auto allows = [](int wanted, int actual) { return wanted == -1 || wanted == actual; };
  return allows(rule.MineHardCode, monster.regenCount) &&
         allows(rule.conditionCardAtb, hitElement) &&
         allows(rule.conditionMonsterAtb, static_cast<int>(monster.GetAtb())) &&
         (rule.conditionDebuff == -1 ||
          monster.Carries(static_cast<DebuffType>(rule.conditionDebuff))) &&
         (rule.maxTakeCnt == -1 || AmountIn(battle.User.takenItems, rule.RewardType) +
                                           AmountIn(battle.droppedItems, rule.RewardType) <
                                       rule.maxTakeCnt);
}

void RollDrops(GameMaster& master, const MonsterInfo& monster, MonsterEvent event,
               GameMessage& parent) {
  for (const MonsterDropInfo& rule : monster.DropInfos) {
    if (rule.DropCondition != event) {
      continue;
    }
    // The roll comes first, and is made even for a rule that cannot apply.
    const bool lucky = master.RandomValue() < rule.Chance;
    const std::optional<int> element = ElementOf(parent);
    if (lucky && element && DropApplies(rule, monster, *element, master.battle())) {
      parent.Add(master.DropItem(rule.RewardType, rule.RewardValue, rule.Extra, monster.ID,
                                 rule.isQuestItem));
    }
  }
}

bool ExtraConditionHolds(const MasterMonsterSkill& row, const BattleSnapShot& battle,
                         const GameMessage& cause) {
  const double param = row.ExtraConditionParam;
  switch (row.ExtraCondition.kind()) {
    case MonsterCondition::TotalMonsterCountE:
      return battle.DungeonInfo.CountFighting() == param;
    case MonsterCondition::TotalMonsterCountLE:
      return battle.DungeonInfo.CountFighting() <= param;
    case MonsterCondition::TurnL:
      return battle.turn < param;
    case MonsterCondition::TurnE:
      return battle.turn == TruncateToInt(param);
    case MonsterCondition::TurnG:
      return battle.turn > param;
    case MonsterCondition::Fire:
      return ElementOf(cause) == static_cast<int>(CardAttribute::Fire);
    case MonsterCondition::Water:
      return ElementOf(cause) == static_cast<int>(CardAttribute::Water);
    case MonsterCondition::Earth:
      return ElementOf(cause) == static_cast<int>(CardAttribute::Earth);
    case MonsterCondition::None:
    case MonsterCondition::Unknown:
      break;
  }
  return true;
}

bool IsDeathEvent(MonsterEvent event) {
  return event == MonsterEvent::BeforeDie || event == MonsterEvent::Die ||
         event == MonsterEvent::Suicide;
}

// Taken before any of them fires, since firing can change the monster's list.
// The rows of a monster's skills that answer an event, in list order, as they were when it came. A
// monster has few, and they stay on the stack.
class SkillsOn {
 public:
  SkillsOn(const MonsterInfo& monster, MonsterEvent event) {
    const Table<MasterMonsterSkill>& table = MasterTable::Instance().MasterMonsterSkill;
    for (const int id : monster.skill) {
      const MasterMonsterSkill& row = table[id];
      if (row.getConditionType() != event) {
        continue;
      }
      if (count_ < kInside) {
        inside_[count_++] = &row;
      } else {
        more_.push_back(&row);
      }
    }
  }
  SkillsOn(const SkillsOn&) = delete;
  SkillsOn& operator=(const SkillsOn&) = delete;

  template <class Visit>
  void ForEach(Visit visit) const {
    for (size_t i = 0; i < count_; ++i) {
      if (!visit(*inside_[i])) {
        return;
      }
    }
    for (const MasterMonsterSkill* row : more_) {
      if (!visit(*row)) {
        return;
      }
    }
  }

 private:
  static constexpr size_t kInside = 8;
  std::array<const MasterMonsterSkill*, kInside> inside_{};
  size_t count_ = 0;
  std::vector<const MasterMonsterSkill*> more_;
};

}  // namespace

void GameMaster::OnMonsterEvent(MonsterInfo& monster, MonsterEvent event, GameMessage& parent) {
  // Most events find no drop and no skill, and end here without a call.
  if (!MayHear(monster, event)) {
    return;
  }
  AnswerMonsterEvent(monster, event, parent);
}

void GameMaster::OnFightingMonstersEvent(MonsterEvent event, GameMessage& parent) {
  // Most events are heard by none of them, which a look at each settles before they are listed.
  const StageInfo* stage = battle().DungeonInfo.GetCurrentStage();
  const auto hears = [event](const auto& monster) {
    return !monster->treated && MayHear(*monster, event);
  };
  if (stage == nullptr || std::ranges::none_of(stage->Monsters, hears)) {
    return;
  }
  ForEachFighting([&](MonsterInfo& monster) { OnMonsterEvent(monster, event, parent); });
}

void GameMaster::AnswerMonsterEvent(MonsterInfo& monster, MonsterEvent event, GameMessage& parent) {
  RollDrops(*this, monster, event, parent);
  if ((monster.HpBelowZero() && !IsDeathEvent(event)) || !monster.MayAnswer(event)) {
    return;
  }
  const bool stunned = monster.HasDebuff(DebuffType::Stun) > 0;
  // False ends the event.
  SkillsOn(monster, event).ForEach([&](const MasterMonsterSkill& row) {
    if ((stunned && row.DisableAtStun) ||
        (row.ActiveOnlyOnce && Contains(monster.SkillActivateHistory, row.ID))) {
      return true;
    }
    const bool lucky = row.ActivateChance >= RandomValue();
    if (!lucky || !ExtraConditionHolds(row, battle(), parent)) {
      return true;
    }
    const RuleLimits::Level level = limits.Enter();
    return level && FireMonsterSkill(monster, row, stunned, parent);
  });
}

MessagePtr GameMaster::DropItem(const std::string& rewardType, int value, int extra, int monsterID,
                                bool isQuestItem) {
  MessagePtr m = NewMessage("ItemDrop");
  if (monsterID != -1) {
    m->Params.Set("MonsterID", monsterID);
  }
  battle().droppedItems.push_back(
      {battle().GetNextID(), GeneralReward(rewardType, value, extra), isQuestItem});
  m->Params.Set("Item", battle().droppedItems.back());
  return m;
}

}  // namespace orvalen
