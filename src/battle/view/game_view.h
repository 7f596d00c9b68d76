#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/engine/game_master.h"
#include "battle/view/reward_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"

namespace orvalen {

class Camera;
class Label;
class Picture;
class RuneBoard;
class TooltipBtn;
class UserInfoViewer;
struct MasterDungeon;

// The battle screen. It decides nothing: it queues the engine's message trees and plays them back,
// each type through its handler (see message_handlers.h). Its work is spread over the files of this
// folder by topic, and each topic has a section here.
class GameView : public Behaviour {
 public:
  using Action = std::function<void()>;

  // The hub sets the engine before it loads the scene. The view is empty outside a battle.
  static inline std::shared_ptr<GameMaster> master;
  static inline Ref<GameView> gv;
  // The live state. It is ahead of the picture while messages play.
  static const BattleSnapShot& State() { return master->battle(); }

  // ---- The frame (game_view.cpp) ----

  void OnWake() override;
  void OnEnabled() override;
  void OnStart() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnAppPause(bool paused) override;

  // -1 keeps the turn that is shown. The mine's stone is given when it appears or grows back.
  void UpdateTurnText(int turn, const MonsterInfo* regenerating = nullptr);
  void OnMyTurn() { UpdateTurnText(State().turn); }
  void CountPlayTime();
  AudioClipPtr GetBGM(std::string_view gameMod, bool finalStage) const;
  void PlayBattleMusic(bool finalStage = false) const;
  AudioClipPtr GetSwishSound() const;
  void LoadMapImg(std::string_view img, std::string_view eff);
  void ShowBattleUI(bool show);
  void ShowQuestList();
  void OnOption();
  void OnQuit();
  void ShowExit();
  void OnPopupClose();

  Ref<Node> uiRoot;
  Ref<Camera> uiCamera;
  Ref<Node> overlayLayer;
  Ref<Picture> backGroundImg;
  Ref<Label> currentTurnText;
  Ref<Node> quitBtn;
  Ref<Node> questBtn;
  Ref<Node> helpBtn;
  Ref<Node> exitOption;
  AudioClipPtr bgm;
  AudioClipPtr bgmBoss;
  AudioClipPtr arenaBgm;
  AudioClipPtr raidBgm;
  std::vector<AudioClipPtr> soundCardSwish;
  // What the back key does while no popup is open.
  Action showExitFunc;
  // The scene time up to which the play time has been counted.
  float timeStamp = 0;
  // A replay takes no input, and counts and reports nothing.
  bool replaying = false;
  bool eventSceneBattle = false;
  bool hideUIForEventScene = false;
  int battleEventSceneGroupID = -1;

  // ---- Playing messages (message_player.cpp) ----

  // Has the engine run a player's decision, with saving on, and queues its answer. False if
  // refused.
  bool Send(const UserAction& action);
  void PushHistory(MessagePtr gm);
  Routine PeekMessage();
  Routine Act(std::vector<MessagePtr> messages);
  Routine HandleMessage(MessagePtr m);
  // Ends every animation where it is, and forgets the queue.
  void RestartPlayback();
  bool IsIdle() const { return gameHistory.empty() && !waitingForProcess; }
  // A story holds messages back by type, or as "EnterStage2" for one stage.
  void AddBlockMessage(std::string messageType) { blockMessages.insert(std::move(messageType)); }
  void RemoveBlockMessage(const std::string& messageType) { blockMessages.erase(messageType); }
  void ClearBlockMessage() { blockMessages.clear(); }
  bool IsBlocking(const GameMessage& m) const;

  Routine GameStart(MessagePtr m);
  Routine TurnPassed(MessagePtr m);
  Routine PlayWait(MessagePtr m);
  Routine TimeTravel(MessagePtr m);
  Routine UserDie(MessagePtr m);

  std::vector<MessagePtr> gameHistory;
  std::set<std::string> blockMessages;
  // True while card input is blocked.
  bool waitingForProcess = false;

  // ---- Showing a state at once (battle_rebuild.cpp) ----

  void OnGameLoaded();
  void ForceUpdateBattleScene();
  Routine GameResume(MessagePtr m);

  // ---- The end (battle_end.cpp) ----

  Routine BattleEnd(MessagePtr gm);
  Routine CheatClearDungeon(MessagePtr gm);
  Routine CheatClearStage(MessagePtr gm);
  Routine Resurrect(MessagePtr re);
  // A clearedStageCnt of -1 gives the battle up. Without onFail, a failure offers to try again.
  void SendBattleEnd(bool win, int clearedStageCnt,
                     std::optional<std::vector<int>> discardIndex = {}, Action onSuccess = {},
                     bool freeMulligan = false, Action onFail = {});
  void ShowContinue();
  void Defeated();
  void Quit();
  void GoToMainMenu();
  void Restart();
  void ToTheNextDungeon();
  const MasterDungeon* GetNextDungeon() const;

  Ref<Node> chooseContinue;
  RewardData rewardData;

  // ---- The player's health and buffs (hud/) ----

  Routine ChangeHP(MessagePtr m);
  Routine MaxHPChange(MessagePtr m);
  Routine UserEventDamaged(MessagePtr m);
  Routine UserForceDamaged(MessagePtr m);
  Routine UserCutLife(MessagePtr m);
  void UserDead();

  Routine ApplyUserMagic(MessagePtr m);
  Routine UserMagicUpdate(MessagePtr m);
  Routine RuneSkill(MessagePtr m);
  Routine Dopping(MessagePtr m);
  Routine UpdateSwapChance(MessagePtr m);
  void UpdateUserMagic(const std::vector<UserBuff>& list);
  void ShowDrugDoppingToast(const MasterLabPotion& potion, int selectedIndex);
  void UpdateBagTooltip();

  Ref<UserInfoViewer> userInfo;
  Ref<Node> myInfoPos;
  Ref<RuneBoard> runeBoard;
  Ref<Node> bagBtn;
  Ref<Node> bagTarget;
  Ref<TooltipBtn> bagTooltip;

  // ---- Cards (cards/) ----

  // ---- Monsters, hits and stage rules (monsters/, effects/) ----

 private:
  struct EndReport;

  Routine PlayGroup(std::vector<MessagePtr> group);
  void OnQueueDrained();

  Routine LoadResultScene();
  Routine SendRaidEnd();
  Routine SendReport(EndReport report);
  void OnBattleEnd(bool success, const Dict& data);
  void OnBattleEndLose(bool success, bool giveUp, const Dict& data);
  void OnBattleEndComplete(const Dict& data);
  void OfferToResend(EndReport report, std::string errorKey);
  void LeaveSoon();

  Routine ShowDamage(MessagePtr m, int element, bool mayKill);

  std::string curDungeonName;
  std::string regenText_;
  int lastTurn = 0;
};

}  // namespace orvalen
