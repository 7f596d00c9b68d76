#include <algorithm>
#include <span>

#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/core/log.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

std::map<std::string_view, MessageHandler>& Handlers() {
  static std::map<std::string_view, MessageHandler> handlers;
  return handlers;
}

// The pause that lets a run of like messages sink in.
double PauseAfterLast(std::string_view type) {
  return type == "MonsterAppear" ? 0.75 : type == "Heal" ? 0.25 : 0;
}

// No message says that a monster's fury is spent, or that the mine's growth rounded a guard's
// health up by one.
void ShowSilentChanges(const MonsterInfo& monster, MonsterViewer& shown) {
  const bool rounded =
      GameView::State().GameMod() == BattleMode::kMine && monster.CurrentHP - 1 == shown.currentHP;
  if (rounded) {
    shown.SetMonsterInfo(monster);
    shown.UpdateInfo(false);
  } else if (std::exchange(shown.monsterInfoDepricated.attack, monster.attack) != monster.attack) {
    shown.UpdateExtraInfo();
  }
}

// Nor does one say that a card has its own job back.
void ShowSilentChanges(const GameView& view) {
  for (const auto& [id, shown] : view.monsterMap) {
    const MonsterInfo* monster = GameView::master->FindMonster(id);
    if (monster != nullptr && !monster->treated) {
      ShowSilentChanges(*monster, *shown);
    }
  }
  for (const int id : GameView::master->FieldAndHand()) {
    if (const Ref<CardViewer> shown = view.FindViewOf(id)) {
      shown->UpdateJob(GameView::master->Card(id).GetJob());
    }
  }
}

}  // namespace

bool RegisterMessageHandler(std::string_view type, MessageHandler handler) {
  if (!Handlers().emplace(type, handler).second) {
    throw Error("the battle message \"{}\" has two handlers", type);
  }
  return true;
}

Routine WaitOutDelay(MessagePtr m) {
  if (const float* delay = m->Params.Find<float>("Delay")) {
    co_await Seconds(*delay);
  }
}

MESSAGE_HANDLER(GameStart);
MESSAGE_HANDLER(TurnPassed);
MESSAGE_HANDLER_AS("Wait", PlayWait);
MESSAGE_HANDLER(TimeTravel);
MESSAGE_HANDLER(UserDie);

bool GameView::Send(const UserAction& action) {
  MessagePtr answer = master->Action(action, true);
  PushHistory(answer);
  return answer != nullptr;
}

void GameView::PushHistory(MessagePtr gm) {
  if (gm) {
    gameHistory.push_back(std::move(gm));
  } else {
    LogDebug("Fix this");
  }
}

Routine GameView::PeekMessage() {
  gameHistory.clear();
  while (true) {
    // One action's trees are one group. More may be queued while it plays.
    for (size_t read = 0; read < gameHistory.size();) {
      std::vector<MessagePtr> group{gameHistory[read++]};
      while (read < gameHistory.size() &&
             gameHistory[read]->ActionIndex == group.front()->ActionIndex) {
        group.push_back(gameHistory[read++]);
      }
      co_await PlayGroup(std::move(group));
    }
    if (!gameHistory.empty()) {
      gameHistory.clear();
      OnQueueDrained();
    }
    co_await NextFrame();
  }
}

Routine GameView::PlayGroup(std::vector<MessagePtr> group) {
  WatchForVictory(group);
  activatedWaitSkillList2.clear();
  waitIntoDeck = true;
  RadioStation::BlockGameCardInput();
  const MessagePtr last = group.back();
  co_await Act(std::move(group));
  if (gameHistory.back() == last) {
    UpdateSwapChanceText();
  }
  RadioStation::UnblockGameCardInput();
}

namespace {

// Counts the monsters that fall in the messages, up to a winning end, and returns that end. The
// messages are a group of trees, or the children of a message.
template <class Messages>
MessagePtr FindVictory(const Messages& messages, int& falls) {
  for (const MessagePtr& m : messages) {
    if (!m) {
      continue;
    }
    if (m->Type == "BattleEnd" && m->Param1 == 1) {
      return m;
    }
    falls += m->Type == "MonsterDead" ? 1 : 0;
    if (MessagePtr end = FindVictory(m->children, falls)) {
      return end;
    }
  }
  return nullptr;
}

// Long enough to see the last monster fall.
constexpr float kVictoryAfterFall = 0.9f;

}  // namespace

// After the last monster of a won battle, the rest of the turn (gathering the loot, counting down
// the buffs) plays on under the result, which would otherwise wait for it on an empty stage.
void GameView::WatchForVictory(const std::vector<MessagePtr>& group) {
  fallsBeforeVictory_ = 0;
  victory_ = replaying ? nullptr : FindVictory(group, fallsBeforeVictory_);
  if (fallsBeforeVictory_ == 0) {
    victory_ = nullptr;
  }
}

void GameView::OnMonsterFell() {
  if (victory_ && --fallsBeforeVictory_ == 0) {
    victoryShown_ = std::exchange(victory_, nullptr);
    StartRoutine(ShowVictory(victoryShown_));
  }
}

Routine GameView::ShowVictory(MessagePtr end) {
  co_await Seconds(kVictoryAfterFall);
  co_await FinishBattle(std::move(end));
}

void GameView::OnQueueDrained() {
  // A skill is still waiting to fire only if the last action showed it again.
  std::erase_if(activatedWaitSkillList,
                [this](int id) { return !Contains(activatedWaitSkillList2, id); });
  // No turn has passed to let in the cards that wait beside the deck.
  waitIntoDeck = false;
  ShowSilentChanges(*this);
  UpdateDefaultSkill(false, true);
  ResumeFieldAnimViewer();
}

void GameView::RestartPlayback() {
  StopAllRoutines();
  RadioStation::UnblockGameCardInput();
  StartRoutine(PeekMessage());
}

Routine GameView::Act(std::vector<MessagePtr> messages) {
  for (auto next = messages.begin(); next != messages.end();) {
    const MessagePtr m = *next++;
    if (!m) {
      continue;
    }
    while (IsBlocking(*m)) {
      co_await NextFrame();
    }
    EventSceneController::Instance()->OnEvent(m->Type);
    co_await HandleMessage(m);
    const double pause = PauseAfterLast(m->Type);
    if (pause > 0 && std::none_of(next, messages.end(), [&](const MessagePtr& later) {
          return later && later->Type == m->Type;
        })) {
      co_await Seconds(pause);
    }
  }
}

Routine GameView::HandleMessage(MessagePtr m) {
  const auto handler = Handlers().find(m->Type);
  if (handler == Handlers().end()) {
    co_await Act(m->children);
    co_return;
  }
  // An animation that fails must not take the battle with it.
  try {
    co_await (this->*handler->second)(m);
  } catch (const std::exception& error) {
    LogError("the battle message \"{}\" could not be played: {}", m->Type, error.what());
  }
}

bool GameView::IsBlocking(const GameMessage& m) const {
  return blockMessages.contains(std::string(m.Type)) ||
         (m.Type == "EnterStage" &&
          blockMessages.contains(fmt::format("EnterStage{}", m.Param1 + 1)));
}

Routine GameView::GameStart(MessagePtr m) {
  co_await CloseArenaDraft();
  PlayBattleMusic();
  userInfo->UpdateInfo(m->Params.Get<BattleUser>("user"));
  swapChanceView->Init(m->Params.Get<BattleUser>("user"));
  co_await Act(m->children);
}

Routine GameView::TurnPassed(MessagePtr m) {
  currentCombo.clear();
  currentMultiplier = 1;
  waitIntoDeck = false;
  co_await Seconds(0.5);
  co_await Until([this] { return remainIntoDeck.empty(); });
  co_await Act(m->children);
  UpdateTurnText(m->Param1);
}

Routine GameView::PlayWait(MessagePtr m) {
  co_await Seconds(m->Params.Get<float>("Time"));
  co_await Act(m->children);
}

Routine GameView::TimeTravel(MessagePtr m) {
  ForceUpdateBattleScene();
  co_await Act(m->children);
}

Routine GameView::UserDie(MessagePtr) {
  // A story takes the defeat from the message itself, and a replay goes on with what was recorded.
  if (eventSceneBattle || replaying) {
    co_return;
  }
  RadioStation::ClosePopupInBattle();
  const std::string mode = State().GameMod();
  if (mode == BattleMode::kArena || mode == BattleMode::kRaid) {
    Send(UserAction("ActBattleEnd"));
  } else {
    ShowContinue();
  }
}

}  // namespace orvalen
