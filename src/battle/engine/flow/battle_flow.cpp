// From the start of a battle, through its stages, to its end.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// Adds one message per component, in list order, with the component's own Params attached as
// ExtraParam. GameStart uses it for the dungeon's components and EnterStage for those of the
// stage.
void AnnounceComponents(const GameMaster& master, const std::vector<ExtraComponent>& components,
                        GameMessage& parent) {
  for (const ExtraComponent& component : components) {
    parent.Add(master.AnnounceComponent(component)).Params.Set("ExtraParam", component.Params);
  }
}

// The message is returned so that a caller can add to it, as ShowLine does with Index.
GameMessage& ShowMonster(const GameMaster& master, MessageType type, const MonsterInfo& monster,
                         GameMessage& parent) {
  GameMessage& shown = parent.Add(master.NewMessage(type));
  shown.Params.Set("MonID", monster.ID);
  shown.Params.Set("MonsterInfo", monster);
  return shown;
}

// Brings the line on, and returns the monsters in it that are not mine stones.
MonsterList ShowLine(GameMaster& master, GameMessage& parent) {
  const MonsterList line = master.StageMonsters();
  // Mine stones are announced in a pass of their own, so their messages come before EnterStage and
  // the fighters' after it.
  for (const MonsterInfo* monster : line) {
    if (monster->IsMineStone()) {
      ShowMonster(master, "MineStoneStart", *monster, parent);
    }
  }
  GameMessage& entered = parent.Add(master.NewMessage("EnterStage"));
  entered.Param1 = master.battle().DungeonInfo.currentStage;
  entered.Param2 = CountOf(master.battle().DungeonInfo.Stages);
  // The count takes in the mine stones. With one stone followed by two fighters it is 3, and the
  // fighters appear with Index 1 and 2, their places in the whole line.
  entered.Params.Set("TotalMonCnt", CountOf(line));

  MonsterList fighters;
  for (int index = 0; index < CountOf(line); ++index) {
    MonsterInfo& monster = *line[index];
    if (!monster.IsMineStone()) {
      // One that has retreated to this stage fights again.
      monster.treated = false;
      master.ApplyDungeonPoison(monster);
      ShowMonster(master, "MonsterAppear", monster, parent).Params.Set("Index", index);
      fighters.push_back(&monster);
    }
  }
  return fighters;
}

}  // namespace

// Runs once the cards and health are settled; in an arena draft, PickExtraCard calls it after the
// last pick. Messages are added in the order in which things happen, so moving a step also moves
// it in what is reported.
MessagePtr GameMaster::GameStart(const UserAction&) {
  MessagePtr m = NewMessage("GameStart");
  m->Params.Set("user", user());
  AnnounceComponents(*this, battle().DungeonInfo.ExtraComponents, *m);
  // The loop runs over a copy, so an activation that changes the user's buff list cannot upset the
  // iteration.
  for (const UserBuff& buff : std::vector(user().userBuffList.list())) {
    m->Add(ActivateUserBuff(buff, false));
  }
  // SetUpFromPlayer leaves the index at -1, and EnterStage throws when there is no current stage,
  // so this has to come first.
  battle().DungeonInfo.currentStage = 0;
  m->Add(EnterStage());
  battle().Started = true;
  m->Add(GiveField());
  InitHand();
  m->Add(GiveHand());
  playTime = 0;
  FireUserSkills(Timing::OnGameStart, *m);
  return m;
}

// Shared by GameStart and OnStageClear, which both set currentStage beforehand. An index without a
// stage is an error, not an empty result.
MessagePtr GameMaster::EnterStage() {
  DungeonInfo& dungeon = battle().DungeonInfo;
  if (dungeon.GetCurrentStage() == nullptr) {
    throw Error("the dungeon of \"{}\" has no stage {}", battle().PlayStatus, dungeon.currentStage);
  }
  MessagePtr m = NewMessage();
  bool anyMutant = false;
  // ShowLine finishes before the loop begins, so the whole line has been shown when the first
  // Appear event fires.
  for (MonsterInfo* monster : ShowLine(*this, *m)) {
    OnMonsterEvent(*monster, MonsterEvent::Appear, *m);
    // The |= does not short-circuit, so CheckMutant runs for each fighter even after one has been
    // found.
    anyMutant |= monster->CheckMutant();
  }
  if (battle().GameMod() == BattleMode::kDoctorsLab) {
    if (anyMutant) {
      m->Add(MutantAllMonster());
    }
    // Potions start with the second stage. The user is checked here because the events above have
    // already run.
    if (!IsUserDead() && dungeon.currentStage > 0) {
      OfferPotions(*m);
    }
  }
  AnnounceComponents(*this, dungeon.GetCurrentStage()->ExtraComponents, *m);
  FireUserSkills(Timing::OnEnterStage, *m);
  return m;
}

// Moves on to the next stage, or wins the battle on the last one. The Clear test keeps a battle
// that is already won from being ended again.
void GameMaster::OnStageClear(GameMessage& parent) {
  if (!battle().DungeonInfo.IsOnLastStage()) {
    ++battle().DungeonInfo.currentStage;
    parent.Add(EnterStage());
  } else if (!battle().Clear) {
    parent.Add(EndBattle(true));
  }
}

MessagePtr GameMaster::SweepItems() {
  MessagePtr m = NewMessage("SweepItems");
  std::vector<int> taken;
  for (const DroppedItem& item : battle().droppedItems) {
    user().takenItems.push_back(item);
    taken.push_back(item.ID);
  }
  for (MonsterInfo* monster : StageMonsters()) {
    if (!monster->HpBelowZero()) {
      OnMonsterEvent(*monster, MonsterEvent::AfterUserSweep, *m);
    }
  }
  m->Params.Set("TakenIds", std::move(taken));
  battle().droppedItems.clear();
  return m;
}

// Only builds the message. Param2 is the number of stages completed: in a dungeon of five, leaving
// at index 2 gives 2, while a cleared dungeon gives 5, which currentStage alone would not reach.
MessagePtr GameMaster::BattleEnd(bool win) const {
  const DungeonInfo& dungeon = battle().DungeonInfo;
  MessagePtr m = NewMessage("BattleEnd");
  m->Param1 = win ? 1 : 0;
  m->Param2 = dungeon.IsClear() ? CountOf(dungeon.Stages) : dungeon.currentStage;
  return m;
}

MessagePtr GameMaster::EndBattle(bool win) {
  // A win sticks: a later call with false reports a loss but leaves Clear set.
  battle().Clear |= win;
  return BattleEnd(win);
}

MessagePtr GameMaster::ActBattleEnd(const UserAction& act) {
  return EndBattle(act.Param1 != 0);
}

// KillUser changes state through the skills it fires, so this const method runs it on Preview()
// instead of on this object.
MessagePtr GameMaster::UserDie() const {
  return Preview().KillUser();
}

MessagePtr GameMaster::KillUser() {
  MessagePtr m = NewMessage("UserDie");
  FireUserSkills(Timing::OnUserDie, *m);
  return m;
}

MessagePtr GameMaster::Resurrect(const UserAction& act) {
  ++battle().continueCnt;
  MessagePtr m = NewMessage("Resurrect");
  // With maxHP of at least 1 and a heal of at least 1, the user comes back alive even if Param1 is
  // 0. For maxHP 200 and Param1 0.5 the heal is 100.
  user().maxHP = std::max(user().maxHP, 1);
  // Starting from 0 makes the heal the whole of the new health, whatever value the user died with.
  user().currentHP = 0;
  const float restored = act.Param1 * static_cast<float>(user().maxHP);
  m->Add(HealUser(std::max(1, TruncateToInt(restored)), true));
  m->Params.Set("deck", battle().deck);
  m->Params.Set("used", battle().used);
  m->Params.Set("hand", battle().hand);
  m->Params.Set("field", battle().field);
  FireUserSkills(Timing::OnUserResurrect, *m);
  m->Add(GiveField());
  return m;
}

// Repeats whatever was outstanding: the death, the refill of empty field slots, or the end of a
// cleared dungeon. Monsters is filled in last, so it shows them after those steps.
MessagePtr GameMaster::GameResume(const UserAction&) {
  MessagePtr m = NewMessage("GameResume");
  if (IsUserDead()) {
    m->Add(KillUser());
  } else {
    if (Contains(battle().field, EMPTY_ID)) {
      m->Add(GiveField());
    }
    if (battle().DungeonInfo.IsClear()) {
      m->Add(EndBattle(true));
    }
  }
  m->Params.Set("Monsters", CopiesOf(StageMonsters()));
  return m;
}

}  // namespace orvalen
