#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "battle/engine/game_master.h"
#include "battle/view/cards/stat_ani_type.h"
#include "battle/view/reward_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/color.h"
#include "platform/core/ordered_map.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"

namespace orvalen {

class Camera;
class CardControllCenter;
class CardPlace;
class CardViewer;
class Count;
class DropItem;
class FieldCardPlace;
class GasDamageUI;
class Grid;
class HandCardPlace;
class InBattleLeaderCardViewer;
class Label;
class MonsterPool;
class MonsterSkillView;
class MonsterViewer;
class Picture;
class ArenaCardsSelector;
class ArenaContinuePopup;
class ArenaStarter;
class RaidDamageMeter;
class DoctorsLabIntroPopup;
class DoctorsLabPotionPopup;
class RewardBar;
class RuneBoard;
class StageIndicator;
class SwapChanceView;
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
  // A message's children, copied for the routine to keep.
  Routine Act(const MessageList& children) {
    return Act(std::vector<MessagePtr>(children.begin(), children.end()));
  }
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

  // ---- Dealing, swapping and shuffling (card_flow.cpp) ----

  Routine PlayAttackReady(MessagePtr m);
  Routine PlaySwap(MessagePtr m);
  Routine SuperSwapCard(MessagePtr m);
  Routine SwapCardInField(MessagePtr m);
  Routine PickOne(MessagePtr m);
  Routine PlayFlipTop(MessagePtr m);
  Routine Recycle(MessagePtr m);
  Routine Stay(MessagePtr m);
  Routine Shuffle(MessagePtr m);
  Routine UseSwapChance(MessagePtr m);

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
  // The mine's own, which lists what the run has taken.
  Ref<Node> chooseContinueMine;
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
  Routine ShowPotionBox(MessagePtr m);
  void OpenPotionBox(int potion1, int potion2);
  Routine UpdateSwapChance(MessagePtr m);
  void UpdateUserMagic(std::span<const UserBuff> list);
  void ShowDrugDoppingToast(const MasterLabPotion& potion, int selectedIndex);
  void UpdateBagTooltip();

  Ref<UserInfoViewer> userInfo;
  Ref<Node> myInfoPos;
  Ref<RuneBoard> runeBoard;
  Ref<Node> bagBtn;
  Ref<Node> bagTarget;
  Ref<TooltipBtn> bagTooltip;
  // The lab's: the doctor's two potions between stages, and his greeting.
  Ref<DoctorsLabPotionPopup> potionBox;
  Ref<DoctorsLabIntroPopup> labIntro;

  // ---- Cards (cards/) ----

  static constexpr int USED_BASE_DEPTH = 10;
  static constexpr int HAND_BASE_DEPTH = 40;
  static constexpr int DECK_BASE_DEPTH = 70;
  static constexpr int FIELD_BASE_DEPTH = 99;
  static constexpr int ATTACK_DEPTH = 120;
  static constexpr int SELECTD_CARD_SORTING_ORDER = 100;
  static constexpr int CARD_BACK_SORTING_ORDER = 198;
  static constexpr int CURSOR_CARD_SORTING_ORDER = 200;
  static constexpr float CARD_Z_GAP = 0.01f;
  // From one slot to the next: on the field, and in the hand.
  static constexpr float HAND_CARD_GAP_WIDTH = 128;
  static constexpr float CARD_GAP_WIDTH = 110;

  // Their places (board_moves.cpp). Each card of the battle has one view.
  Ref<CardViewer> CreateCard(const CardInfoInBattle& cib);
  // Throws, naming the card, when it has no view.
  Ref<CardViewer> ViewOf(int cardID) const;
  Ref<CardViewer> FindViewOf(int cardID) const;
  void SetUpBoard();
  void SetCardPlaces();
  static Vec3 GetFieldPos(int fieldIndex);
  static Vec3 SetHandPos(int handIndex);
  static Vec3 GetGrowthPos(int index);
  // At once. It also takes the card out of its slot, and brings a fallen one back.
  void SetCardPos(const Ref<CardViewer>& cv, const NodeArg& parent, Vec3 pos, int depth,
                  bool front);
  static void MoveCard(const Ref<CardViewer>& cv, const NodeArg& parent, Vec3 pos, int depth,
                       float strength);
  static void MoveTransformLocally(const NodeArg& target, Vec3 localPos, float strength);
  void GoToDeck(int cardID, int depth, bool toFront);
  void GoToField(int cardID, int fieldIndex, bool playSound);
  void GoToHand(int cardID, int handIndex, bool playSound);
  void GoToUsed(int cardID, int depth, float delay, float str);
  Routine GoToUsedCoroutine(int cardID, int depth, float delay, float str);
  Routine InsertIntoDeck(int cardID, int depth, bool toFront);
  void FlipTop(std::span<const int> flipped);
  void Swap(int handIndex, int fieldIndex, int handID, int fieldID);
  void SuperSwap(int handIndex, int fieldIndex, int handCardID, int fieldCardID);
  void SuperDiscardACard(int cardID, int depth);
  void DeactivateCardObj(int cardID);
  void PauseFieldAnimViewer() const;
  void ResumeFieldAnimViewer() const;
  void PauseHandAnimViewr() const;

  // Between a touch and an action (previews.cpp).
  void SwapPreview(int moverIndex, int targetIndex);
  void DiscardPreview(int fieldIndex);
  void CancelPreview(float moveTime);
  void PreviewClear();
  void SwapCard(int cardIndexA, int cardIndexB, bool fromField);
  void Discard(int cardIndex);
  void PreviewingRecover(const GameMaster& _master, bool view) const;
  void UpdateDefaultSkill(bool immidiate, bool updateIcon);
  void UpdateAppliedSkills(const std::vector<SkillPtr>& skills, const GameMaster& master_,
                           bool immidiate, bool updateIcon);
  void UpdateLeaderCardView(const CardInfoInBattle& ci, const GameMaster& master_,
                            const std::vector<SkillPtr>& skills) const;
  void ToggleLeaderCardView(bool t) const;
  void ClearLeaderSkillText() const { ToggleLeaderCardView(false); }
  void SetFirstTarget(const Ref<MonsterViewer>& mv);
  void ShowFirstTarget(int monsterID) const;
  void UpdateSwapChanceText() const;
  Routine RollbackColor(Ref<CardViewer> cv, CardAttribute atb);

  // Their messages (card_messages.cpp).
  Routine PickHand(MessagePtr m);
  Routine UseCard(MessagePtr m);
  Routine UseCardSuper(MessagePtr m);
  Routine DeckToTrash(MessagePtr m);
  Routine DestroyCard(MessagePtr m);
  Routine MakeCard(MessagePtr m);
  Routine CloneCard(MessagePtr m);
  Routine CardChange(MessagePtr m);
  Routine CardSkill(MessagePtr m);
  Routine GiveCardSkill(MessagePtr m);
  Routine OdinBless(MessagePtr m);
  Routine RemoveSkill(MessagePtr m);
  Routine ChangeAtb(MessagePtr m);
  Routine ChangeJob(MessagePtr m);
  Routine ChangeCardAtb(MessagePtr m);
  Routine UpdateCardAtk(MessagePtr m);
  Routine UpdateCardStat(MessagePtr m);
  Routine OnSuperDiscard(MessagePtr m);
  Routine OnThreeDiscardTrick(MessagePtr m);
  Routine SetNoTrick(MessagePtr m);
  Routine AddMana(MessagePtr m);
  void ApplyStatMap(const GameMessage& m) const;

  // Their combinations (combination_display.cpp).
  void SetUpCombinationDisplay();
  Routine NewCombination(MessagePtr m);
  Routine ShowCombiEffect(std::vector<CardCombinationInfo> cc,
                          std::vector<CardCombinationInfo> old);
  // A multiplier of -1 is `currentMultiplier`. Without `combos`, those of the live battle are
  // named.
  void UpdateCombination(StatAniType aniType, float mul,
                         const std::vector<CardCombinationInfo>* combos = nullptr);
  void UpdateCombinationText(float mul, StatAniType aniType,
                             const std::vector<CardCombinationInfo>* combos = nullptr) const;
  void UpdateCombinationStat(float mul, StatAniType aniType) const;
  void RollbackCombination();
  void OffAllCombinationEffect() const;
  void ClearCardCombination() const;
  void UpdateCombinationEffect(const std::vector<const MasterCardCombination*>& rows) const;

  // The board: see the template BattleBoard.
  std::map<int, Ref<CardViewer>> cardMap;
  Ref<Node> cardPrefab;
  Ref<CardControllCenter> ccc;
  Ref<Node> deckPos;
  Ref<Node> deckInsertPos;
  Ref<Node> usedPos;
  Ref<Node> fieldPos;
  Ref<Node> handPos;
  Ref<Node> attackPos;
  Ref<Node> discardAreaPos;
  Ref<Grid> previewGrid;
  std::vector<Ref<FieldCardPlace>> fieldPlaces;
  std::vector<Ref<HandCardPlace>> handPlaces;
  std::vector<Ref<CardPlace>> cardPlaces;
  std::vector<Ref<Node>> effLeaderSkillTag;
  Ref<Node> leaderView;
  Ref<InBattleLeaderCardViewer> leaderCardViewInBattle;
  Ref<Node> firstTargetMark;
  int firstTargetID = -1;
  Ref<SwapChanceView> swapChanceView;
  Ref<Label> swapChanceText;
  Ref<CardViewer> previewingHand;
  Ref<CardViewer> previewingField;
  bool waitIntoDeck = true;
  std::vector<Ref<CardViewer>> remainIntoDeck;
  std::vector<int> activatedWaitSkillList;
  std::vector<int> activatedWaitSkillList2;
  Ref<Label> combinationText;
  Ref<Count> totalMulText;
  Color totalGraTop;
  Color totalGraBottom;
  Ref<Node> combinationEffRoot;
  std::map<std::string, Ref<Node>> mapCombinationEff;
  std::vector<Ref<Node>> combinationParticles;
  std::vector<AudioClipPtr> combinationAudio;
  std::vector<CardCombinationInfo> currentCombo;
  float currentMultiplier = 1;
  RoutineHandle showCombi;
  AudioClipPtr soundField;
  AudioClipPtr soundShuffle;
  AudioClipPtr soundCloneDie;
  AudioClipPtr soundCardDrop;
  AudioClipPtr soundCardPick;
  AudioClipPtr soundCardSwitch;
  AudioClipPtr soundCardSnap;
  Ref<Node> monsterAttackPos;

  // ---- Monsters, hits and stage rules (monsters/, effects/) ----

  // Throws for a monster without one.
  Ref<MonsterViewer> MonsterView(int monsterID) const;
  Ref<MonsterViewer> CreateMonster(const MonsterInfo& mi);
  // Shows the row, and the stage's hazards, as the live state has them.
  void RebuildMonsters();
  void RebuildExtraComponents();
  Vec3 GetMonsterPos(int monsterIndex) const;
  void MonsterFieldScale(int cnt, float t);
  void LeanGauges(MonsterViewer& view) const;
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

  void AttackReady(int cardID, int leaderCardID);
  Routine SingleAttack(MessagePtr ca);
  Routine MassAttack(MessagePtr ca);
  Routine Heal(MessagePtr m);
  Routine ForceDamage(MessagePtr gm);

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
  // The arena's draft.
  Routine ArenaStart(MessagePtr m);
  Routine ArenaCardCandidate(MessagePtr m);
  Routine OnPickExtraCard(MessagePtr m);
  Routine DropSelectableCards(MessagePtr m);
  Routine ArenaAskPopupStart(MessagePtr m);
  // The run's first cards, onto the draft's deck.
  Routine FlyPresetsToDraft();
  Routine CloseArenaDraft();
  void RebuildArenaDraft(const ExtraComponent& offer);
  // Hides the total multiplier, health and mana while the deck is drafted.
  void HideTextInArenaBegin(bool isTransparent) const;
  // A new arena run shows no figure and no effect of its battle until its deck is drafted, so their
  // pictures are decoded a few on each frame from here on (from the deck's preview, or else once
  // the first cards fly to the draft), rather than all on the battle's first frame under the
  // loading page.
  void ForeseeTheBattleNow();
  // How many of them are still to be foreseen.
  size_t PicturesLeftToForesee() const { return foreseenLater_.size(); }
  // Whether the figure of a row of the Character table has come near enough for its pieces to be
  // foreseen (see AddFiguresAhead).
  bool FigureForeseen(int characterID) const { return figuresForeseen_.contains(characterID); }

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
  // The height of a place of the table in canvas units, for a toast to stand there on any window.
  float ToastHeightAt(const NodeArg& place) const;
  // Just below the monsters' gauges, where the cards attack from: a toast there hides neither a
  // face nor a button, and the monsters that it speaks of are right above it.
  float ToastHeightUnderMonsters() const;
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
  Ref<RewardBar> arenaStageReward;
  Ref<ArenaCardsSelector> arenaCardSelector;
  // Between two stages: go on, or stop and take the banked prizes.
  Ref<ArenaContinuePopup> arenaContinue;
  Ref<ArenaStarter> arenaStarter;
  // The fighters of the raid, shown in a raid's battle that is not a replay.
  Ref<RaidDamageMeter> raidDamageMeter;

  std::string curDungeonName;

 private:
  // The winning end of the group that plays, the falls still to come before it, and the end that
  // has been shown ahead of its turn.
  MessagePtr victory_;
  int fallsBeforeVictory_ = 0;
  MessagePtr victoryShown_;

  struct EndReport;

  Routine PlayGroup(std::vector<MessagePtr> group);
  void OnQueueDrained();
  // The result of a won battle comes as soon as its last monster has fallen.
  void WatchForVictory(const std::vector<MessagePtr>& group);
  void OnMonsterFell();
  Routine ShowVictory(MessagePtr end);
  Routine FinishBattle(MessagePtr gm);

  void RebuildCardViews();
  void RebuildPiles();
  void RebuildCombination();

  Routine LoadResultScene();
  Routine SendRaidEnd();
  void ShowRaidDamageMeter() const;
  Routine SendReport(EndReport report);
  void OnBattleEnd(bool success, const Dict& data);
  void OnBattleEndLose(bool success, bool giveUp, const Dict& data);
  void OnBattleEndComplete(const Dict& data);
  void OfferToResend(EndReport report, std::string errorKey);
  void LeaveSoon();

  Routine ShowDamage(MessagePtr m, int element, bool mayKill);

  Ref<MonsterViewer> TakeMonsterView();
  void DropMonsterIn(const Ref<MonsterViewer>& view, const Vec3& place);
  Routine ActOnceLanded(MessagePtr m);
  Routine monsterReady(int MonsterID, bool toAttack);
  Routine monsterTurnAction(int monsterID, int tta);
  Routine MonsterNoAttackAction(int monsterID);
  Routine MonsterAttackAction(MessagePtr gm);
  void ShowStageReward(int stage);
  void ShowGasFilter(int turns);
  Routine TraceNumEffect(NodeArg tran, NodeArg target);

  // The battle's pictures to decode before it shows them, which wait for ForeseeTheBattleNow.
  Routine ForeseeInTurn();
  std::vector<TexturePtr> foreseenLater_;
  bool foreseeNow_ = false;
  // Of the figures' pieces that no scene has drawn yet, and that a battle foresees at full size,
  // those of the figures that show soon and that are not foreseen yet: this stage's monsters and
  // the next's, and the cards in hand, on the field and on top of the deck. Foreseen all at once,
  // those of every stage and of the whole deck, some 10-20 MB, waited in memory for most of the
  // battle.
  void AddFiguresAhead(std::vector<TexturePtr>& into);
  // Foresees them a few on each frame as the stages and the deck move on.
  Routine ForeseeFiguresInTurn();
  std::map<int, std::vector<TexturePtr>> figurePieces_;  // By character.
  std::set<int> figuresForeseen_;

  std::string regenText_;
  int lastTurn = 0;
};

}  // namespace orvalen
