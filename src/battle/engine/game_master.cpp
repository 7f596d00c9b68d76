/*
 * Runs one player action at a time against the battle state and returns what happened as a tree of
 * messages. Action calls Perform, which looks the name up in kActions, runs the matching method,
 * lets RunUpkeep settle skills, combinations and a cleared stage, and records the action in
 * userActions. If the tree holds a "TimeTravel" message, ProcessTimeTravel and TravelBack rebuild
 * the state by returning to battleOrigin and performing recorded actions again. That relies on a
 * battle being repeatable from its start state and action list, so the order of steps matters.
 */
#include "battle/engine/game_master.h"

#include <algorithm>
#include <cmath>

#include "battle/engine/flow/battle_observer.h"
#include "battle/engine/state/state_check.h"
#include "platform/core/scoped_value.h"

namespace orvalen {
namespace {

struct NamedAction {
  std::string_view name;
  MessagePtr (GameMaster::*run)(const UserAction&);
};

constexpr NamedAction kActions[] = {
    {"Attack", &GameMaster::Attack},
    {"Discard", &GameMaster::Discard},
    {"SwapCard", &GameMaster::SwapCard},
    {"SwapCardInField", &GameMaster::SwapCardInField},
    {"SuperSwap", &GameMaster::SuperSwap},
    {"SuperDiscard", &GameMaster::SuperDiscard},
    {"ThreeDiscardTrick", &GameMaster::ThreeDiscardTrick},
    {"FlipTop", &GameMaster::FlipTop},
    {"GameStart", &GameMaster::GameStart},
    {"GameResume", &GameMaster::GameResume},
    {"Resurrect", &GameMaster::Resurrect},
    {"Dopping", &GameMaster::Dopping},
    {"ActBattleEnd", &GameMaster::ActBattleEnd},
    {"ArenaStart", &GameMaster::ArenaStart},
    {"PickExtraCard", &GameMaster::PickExtraCard},
    {"ExtraCardMulligan", &GameMaster::ExtraCardMulligan},
    {"ArenaAnswer", &GameMaster::ArenaAnswer},
    {"CheatOneTouchKill", &GameMaster::CheatOneTouchKill},
    {"CheatImmortal", &GameMaster::CheatImmortal},
    {"CheatAddTrick", &GameMaster::CheatAddTrick},
    {"CheatWeakling", &GameMaster::CheatWeakling},
    {"CheatClearDungeon", &GameMaster::CheatClearDungeon},
    {"CheatClearStage", &GameMaster::CheatClearStage},
};

// Travels within travels double the work each time, and action lists come from outside.
constexpr int kMaxReruns = 50'000;
// Room for the actions of a short battle.
constexpr size_t kActionsAtOnce = 128;

}  // namespace

std::vector<MonsterInfo> CopiesOf(const MonsterList& monsters) {
  std::vector<MonsterInfo> copies;
  for (const MonsterInfo* monster : monsters) {
    copies.push_back(*monster);
  }
  return copies;
}

// battleStatus is declared before battleOrigin in the class and so is built first; with the
// declarations swapped, battleOrigin would read a member not yet constructed.
GameMaster::GameMaster(const BattleSnapShot& origin)
    : battleStatus(std::make_shared<BattleSnapShot>(origin)), battleOrigin(battleStatus) {
  CheckState(origin);
}

std::vector<std::string_view> GameMaster::ActionNames() {
  std::vector<std::string_view> names;
  for (const NamedAction& action : kActions) {
    names.push_back(action.name);
  }
  return names;
}

MessagePtr GameMaster::Action(const UserAction& act, bool save) {
  if (!battleStatus) {
    return nullptr;
  }
  // Read before the action changes the state. Resurrect counts although it starts from a dead
  // player: if it leaves the player dead, the defeat is still shown.
  const bool couldDie = !IsUserDead() || act.Action == actionCodeResurrect;
  // The tree goes in one step when its holders drop it.
  const MessageScope messages;
  MessagePtr m;
  {
    // This scope closes before ProcessTimeTravel runs, so actions performed again during a travel
    // do not report quests or achievements a second time.
    const ScopedValue reporting(reporting_, save && observer_ != nullptr);
    m = Perform(act);
  }
  if (!m) {
    return nullptr;
  }
  rerunsLeft_ = kMaxReruns;
  // Only an action that wrote a journey back in time needs its tree searched for it.
  if (std::exchange(travelWritten_, false)) {
    ProcessTimeTravel(*m);
  }
  // The screen shows the defeat on this message, and only some of the ways to die write it.
  if (couldDie && IsUserDead() && m->Find("UserDie") == nullptr) {
    m->Add(NewMessage("UserDie")).ActionIndex = m->ActionIndex;
  }
  if (save && observer_ != nullptr) {
    observer_->SaveBattleProgress(*this);
  }
  return m;
}

MessagePtr GameMaster::Perform(const UserAction& act) {
  const auto* action = std::ranges::find(kActions, act.Action, &NamedAction::name);
  // Non-finite parameters are refused up front because methods such as Dopping turn them into
  // integers, and infinity or NaN has no integer value.
  if (action == std::end(kActions) || !std::isfinite(act.Param1) || !std::isfinite(act.Param2)) {
    return nullptr;
  }
  attackedCardId.clear();
  healedCardId.clear();
  activatedSkills.clear();
  limits.StartAction();
  const ScopedValue current(_currentUserAction, &act);
  // This flag lives inside the battle state, so that state may be replaced only after Perform has
  // returned; the callers carry out travels at that point.
  const ScopedValue running(battle().rulesRunning, true);

  MessagePtr m = (this->*action->run)(act);
  if (m) {
    // The first action in an empty list gets id 0. The turn is read after the action but before
    // the upkeep: an action that moves the battle from turn 4 to 5 is recorded under 5.
    const int id = CountOf(battle().userActions);
    const int turn = battle().turn;
    RunUpkeep(*m);
    // Copied first, since the caller may hand in one of the battle's own actions.
    UserAction copy = act;
    // The list grows by one an action: room for many at a time spares moving it as often.
    auto& actions = battle().userActions.Edit();
    if (actions.size() == actions.capacity()) {
      actions.reserve(std::max<size_t>(kActionsAtOnce, actions.size() * 2));
    }
    UserAction& recorded = actions.emplace_back(std::move(copy));
    recorded.ID = id;
    recorded.turn = turn;
  }
  return m;
}

void GameMaster::RunUpkeep(GameMessage& m) {
  const IdsAsTheyWere waiting(battle().field, battle().hand);
  battle().combos.clear();
  for (const auto& card : battle().cardinfos) {
    card->DropPassingSkills();
  }
  m.Add(UpdateUserBuff(false, false));
  EachCardSkillActivate(waiting, Timing::Wait, m);
  RecomputeCombinations();
  // The hands change only when a skill fires.
  const bool fired = EachCardSkillActivate(waiting, Timing::WaitAfterCombi, m);
  m.Add(fired ? UpdateCombination() : ShowCombination());

  if (battle().DungeonInfo.IsStageClear()) {
    if (!IsUserDead() && !battle().droppedItems.empty()) {
      m.Add(SweepItems());
    }
    OnStageClear(m);
  }
  // Erasing waits until the skills above have fired, since they work from card ids and may still
  // name a destroyed card.
  std::erase_if(battle().cardinfos, [](const auto& card) { return card->Destroyed; });
}

// Whatever the tree tells of the time after the travel has not happened, and is cut off.
bool GameMaster::ProcessTimeTravel(GameMessage& m) {
  if (m.Type == "TimeTravel") {
    m.children.clear();
    TravelBack(m.Param1, m.Param2);
    return true;
  }
  // The search is depth first, so the earliest travel in the tree wins. With children A, B and C
  // and the travel in B, KeepFirst(2) leaves A and B, and the same cut is repeated at the levels
  // above.
  for (size_t i = 0; i < m.children.size(); ++i) {
    if (ProcessTimeTravel(*m.children[i])) {
      m.children.KeepFirst(i + 1);
      return true;
    }
  }
  return false;
}

void GameMaster::TravelBack(int turns, int masterSkillID) {
  if (!battleOrigin) {
    return;
  }
  // From turn 10 with turns at 3 the target is 6, so actions recorded under turns up to 6 run
  // again; from turn 2 the result of -2 becomes 0.
  const int targetTurn = std::max(0, battle().turn - 1 - turns);
  // Taken out first, because the assignment to battleStatus below replaces the state that holds
  // the list.
  SharedList<UserAction> actions = std::move(battle().userActions);
  const ScopedValue keptPlayTime(playTime, playTime);
  battleStatus = battleOrigin;

  // The last action is the one that travels. Running it again would travel again.
  for (size_t i = 0; i + 1 < actions.size() && actions[i].turn <= targetTurn && rerunsLeft_-- > 0;
       ++i) {
    if (const MessagePtr rerun = Perform(actions[i])) {
      ProcessTimeTravel(*rerun);
    }
  }
  // The start state gives the cards their skills back, so the one that travelled is removed here,
  // or it could fire again.
  for (const auto& card : battle().cardinfos) {
    card->RemoveSkill(masterSkillID);
  }
  // Replaces the list that the reruns built with the full one, including undone actions and the
  // travelling one, so that playing it from the start state leads through the same travel.
  battle().userActions = std::move(actions);
}

// battleOrigin stays empty, so TravelBack returns at once in a preview. No observer is attached
// either, so Action there neither reports nor saves.
GameMaster GameMaster::Preview() const {
  GameMaster preview;
  preview.battleStatus = battleStatus;
  return preview;
}

GameMaster GameMaster::FromStart() const {
  GameMaster start;
  if (battleOrigin) {
    CheckState(*battleOrigin);
    start.battleOrigin = Cloned<BattleSnapShot>(std::shared_ptr<BattleSnapShot>(battleOrigin));
    start.battleStatus = battleOrigin;
  }
  return start;
}

void GameMaster::SetFocus(const BattleFocus& focus) {
  currentLeaderCardID = focus.currentLeaderCardID;
  firstTargetID = focus.firstTargetID;
  lastTarget = focus.lastTarget;
}

std::vector<int> GameMaster::FieldAndHand() const {
  std::vector<int> ids;
  ids.reserve(battle().field.size() + battle().hand.size());
  ids.insert(ids.end(), battle().field.begin(), battle().field.end());
  ids.insert(ids.end(), battle().hand.begin(), battle().hand.end());
  return ids;
}

MonsterList GameMaster::StageMonsters() const {
  MonsterList monsters;
  if (const StageInfo* stage = battle().DungeonInfo.GetCurrentStage()) {
    monsters.reserve(stage->Monsters.size());
    for (const auto& monster : stage->Monsters) {
      monsters.push_back(monster.get());
    }
  }
  return monsters;
}

MonsterList GameMaster::FightingMonsters() const {
  MonsterList monsters;
  if (const StageInfo* stage = battle().DungeonInfo.GetCurrentStage()) {
    monsters.reserve(stage->Monsters.size());
    for (const auto& monster : stage->Monsters) {
      if (!monster->treated) {
        monsters.push_back(monster.get());
      }
    }
  }
  return monsters;
}

MonsterInfo* GameMaster::FindMonster(int monsterID) const {
  const StageInfo* stage = battle().DungeonInfo.GetCurrentStage();
  if (stage == nullptr) {
    return nullptr;
  }
  const auto found = std::ranges::find(stage->Monsters, monsterID, &MonsterInfo::ID);
  return found == stage->Monsters.end() ? nullptr : found->get();
}

void GameMaster::ReportQuest(std::string_view type, double amount) const {
  // Action raises reporting_ only when an observer is attached, which is why the pointer is not
  // tested here.
  if (reporting_) {
    observer_->OnQuestEvent(type, 1, fmt::format("{}", amount), "None");
  }
}

void GameMaster::ReportAchievement(std::string_view type, int64_t value) const {
  if (reporting_) {
    observer_->OnAchievementEvent(type, value);
  }
}

}  // namespace orvalen
