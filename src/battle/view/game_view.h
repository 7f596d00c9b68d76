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
#include "platform/core/ordered_map.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"

namespace orvalen {

class Camera;
class DropItem;
class GasDamageUI;
class Label;
class MonsterPool;
class MonsterSkillView;
class MonsterViewer;
class Picture;
class RuneBoard;
class StageIndicator;
class TooltipBtn;
class TurnLimitUI;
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

  // Throws for a monster without one.
  Ref<MonsterViewer> MonsterView(int monsterID) const;
  Ref<MonsterViewer> CreateMonster(const MonsterInfo& mi);
  // Shows the row, and the stage's hazards, as the live state has them.
  void RebuildMonsters();
  void RebuildExtraComponents();
  Vec3 GetMonsterPos(int monsterIndex) const;
  void MonsterFieldScale(int cnt, float t);
  void MonsterReposition(int monsterID, int index, bool immediatly, bool appear, float str);
  static void MoveMonster(const Ref<MonsterViewer>& mv, const NodeArg& parent, const Vec3& pos,
                          float strength);
  static void MoveMonster(const Ref<Node>& mover, const NodeArg& target, const Vec3& offset,
                          float strength);
  static void SetMonsterPos(const Ref<MonsterViewer>& mv, const NodeArg& parent, const Vec3& pos);
  bool IsMonsterPlaced(int monsterID) const;
  bool InitMonsterPos(int monsterID);
  void UpdateTaunt(int monsterID, bool tween);
  void MonsterSummon(int monsterID, std::string_view particle);
  Routine EnterStage(MessagePtr m);
  Routine MineStoneStart(MessagePtr m);
  Routine MonsterAppear(MessagePtr m);
  Routine Summon(MessagePtr m);
  Routine MonsterRetreat(MessagePtr m);
  Routine MutantMonster(MessagePtr m);
  Routine DoctorMutant(MessagePtr m);
  Routine Regen(MessagePtr m);
  Routine MonsterDead(MessagePtr m);

  Routine MonsterAttack(MessagePtr m);
  Routine MonsterNoAttack(MessagePtr m);
  Routine MonsterTurnPass(MessagePtr m);
  Routine MonsterSkill(MessagePtr m);
  Routine MonsterDebuffed(MessagePtr m);
  Routine UpdateMonsterDebuffs(MessagePtr m);
  Routine StatUpForMine(MessagePtr m);

  void UpdateExtraComponent(const ExtraComponent& extra);
  void ResetExtraComponents();
  Routine GasStart(MessagePtr m);
  Routine GasFilterStart(MessagePtr m);
  Routine GasFilterEnd(MessagePtr m);
  Routine GasDamageBlocked(MessagePtr m);
  Routine TurnLimitCounterStart(MessagePtr m);
  Routine TurnLimitCounterUpdated(MessagePtr m);
  Routine PoisonStart(MessagePtr m);
  Routine PoisonEnd(MessagePtr m);
  Routine StageRewardBoxStart(MessagePtr m);

  // NumEffect names the values of `relation` and `damageAtb`. With `trace` the number follows its
  // target. The second form shows one value and then counts to the other.
  void AddNumEffect(const NodeArg& target, int value, int relation, bool trace, int damageAtb);
  Routine AddNumEffect(NodeArg target, int origVal, int targetVal, int relation, bool trace,
                       int damageAtb);
  // Empty when there is no such effect. Without a parent it goes on the overlay.
  Ref<Node> AddEffect_(const NodeArg& targetForPos, const NodeArg& parent, std::string_view effName,
                       float scale);
  Ref<Node> AddEffect(const NodeArg& target, const NodeArg& overrideParent,
                      std::string_view effName, float scale);
  Ref<Node> AddEffect(const NodeArg& target, std::string_view effName, float scale);
  // "Critical", "Stun" or "IncreaseAtk".
  void AddStringEffect(const NodeArg& target, const std::string& str);
  Routine ItemDrop(MessagePtr gm);
  Routine SweepItems(MessagePtr gm);

  // A dead monster's entry stays until its view is used again.
  OrderedMap<int, Ref<MonsterViewer>> monsterMap;
  int totalMonsterCntOnStage = 0;
  Ref<MonsterPool> monsterPool;
  Ref<Node> monsterPrefab;
  Ref<Node> monsterPos;
  Ref<MonsterSkillView> monsterSkillView;
  Ref<Node> numEffectPrefab;
  Ref<Node> CritStrEffPrefab;
  Ref<Node> StunStrEffPrefab;
  Ref<Node> AtkUpStrEffPrefab;
  Ref<DropItem> dropItemPrefab;
  std::map<int, std::vector<Ref<DropItem>>> dropItemMap;
  Ref<StageIndicator> stageIndicator;
  Ref<TurnLimitUI> TurnLimitUi;
  Ref<GasDamageUI> gasDamageUi;
  Ref<Node> mineGas;
  Ref<Node> mineGasWeak;
  Ref<Node> mineGasAborb;
  Ref<Node> mineGasAborbed;
  Ref<Node> mineGasLeak;
  Ref<Node> poisonLand;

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

  void DropMonsterIn(const Ref<MonsterViewer>& view, const Vec3& place);
  Routine ActOnceLanded(MessagePtr m);
  Routine monsterReady(int MonsterID, bool toAttack);
  Routine monsterTurnAction(int monsterID, int tta);
  Routine MonsterNoAttackAction(int monsterID);
  Routine MonsterAttackAction(MessagePtr gm);
  void ShowGasFilter(int turns);
  Routine TraceNumEffect(NodeArg tran, NodeArg target);

  std::string curDungeonName;
  std::string regenText_;
  int lastTurn = 0;
};

}  // namespace orvalen
