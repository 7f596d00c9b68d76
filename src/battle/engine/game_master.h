#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/engine/flow/rule_limits.h"
#include "battle/engine/state/battle_records.h"
#include "battle/engine/state/game_message.h"
#include "data/battle/battle_snapshot.h"
#include "data/battle/lists.h"
#include "platform/core/block_pool.h"
#include "platform/core/error.h"

namespace orvalen {

class BattleObserver;
struct MasterLabPotion;
struct UserInfo;

using SkillPtr = std::shared_ptr<Skill>;
// Lists of the monsters on the stage are made many times an action, in the thread's pool.
using MonsterList = std::vector<MonsterInfo*, PoolAllocator<MonsterInfo*>>;

// The monsters as they are now, for a message.
std::vector<MonsterInfo> CopiesOf(const MonsterList& monsters);

// The rules of a battle: decisions go in through Action, and trees of messages come out. The number
// and order of its draws, ids and roundings are a file format, because a battle is stored as its
// start state and its actions. See docs/battle.md.
//
// Outside Action, call only const members on a live engine. Everything else is a step of the rules
// and belongs on a Preview().

// Card ids as they were when a run through them began, since the skills that fire on the way may
// move the cards: one list, or two one after the other. As many as a field and a hand hold stay on
// the stack.
class IdsAsTheyWere {
 public:
  explicit IdsAsTheyWere(std::span<const int> ids, std::span<const int> more = {}) {
    const size_t count = ids.size() + more.size();
    int* place = inside_.data();
    if (count > inside_.size()) {
      outside_.resize(count);
      place = outside_.data();
    }
    std::ranges::copy(more, std::ranges::copy(ids, place).out);
    ids_ = std::span<const int>(place, count);
  }
  IdsAsTheyWere(const IdsAsTheyWere&) = delete;
  IdsAsTheyWere& operator=(const IdsAsTheyWere&) = delete;

  operator std::span<const int>() const { return ids_; }
  auto begin() const { return ids_.begin(); }
  auto end() const { return ids_.end(); }

 private:
  std::array<int, 16> inside_{};
  std::vector<int> outside_;
  std::span<const int> ids_;
};
class GameMaster {
 public:
  enum class SummonType { Copy, Magic, Call };
  enum class HitKind { SingleAttack, MassAttack, Splash, ForceDamage };

  static constexpr std::string_view GMVersion = "1.0.0";
  static constexpr std::string_view actionCodeResurrect = "Resurrect";
  static constexpr int FIELD_SIZE = 3;
  static constexpr int EMPTY_ID = kEmptySlot;
  static constexpr int MAX_MONSTER_COUNT = 5;
  // Stands for the card in heals and damage that no card made.
  static constexpr int kNoCard = std::numeric_limits<int>::max();
  // Stands for the card or the monster that had no part in a gain of mana.
  static constexpr int kNobody = std::numeric_limits<int>::min();
  // The damage types beside the elements.
  static constexpr int kFixedDamage = -1;
  static constexpr int kPoisonDamage = 4;
  // The seconds that some messages ask the screen to wait.
  static constexpr float kPause = 0.5f;

  GameMaster() = default;
  // An engine that is set up from a start state.
  explicit GameMaster(const BattleSnapShot& origin);

  // From `origin` when there is one, else from the battle that the player is about to start.
  void GameInit(const UserInfo& player, const BattleSnapShot* origin = nullptr);
  // Null when the action is unknown or refused; nothing has changed then.
  MessagePtr Action(const UserAction& act, bool save);
  static std::vector<std::string_view> ActionNames();

  // A new engine around a copy of the live state.
  GameMaster Preview() const;
  // A new engine at the start of this battle, which plays a copy of the start state and shares the
  // start state itself: neither engine may change it while both hold it.
  GameMaster FromStart() const;
  void SetObserver(BattleObserver* observer) { observer_ = observer; }
  BattleFocus focus() const { return {currentLeaderCardID, firstTargetID, lastTarget}; }
  void SetFocus(const BattleFocus& focus);

  // What the screen shows when it resumes a battle that was won, or lost, already.
  MessagePtr BattleEnd(bool win) const;
  MessagePtr UserDie() const;

  int64_t GetTotalDamage(bool raidOnly) const;
  double GetSumOfCardAtk() const;
  LastStatusStat GetLastStatusStat() const;
  int GetGasDamage() const;
  bool CheckBoundSlot(int slot) const;
  bool CheckManaFeedable() const;
  // Null when the card does not have the skill.
  SkillPtr GetDummySkill(int cardID, int skillID) const;

  // ---- The state, as the rules reach it ----

  BattleSnapShot& battle() { return *battleStatus; }
  const BattleSnapShot& battle() const { return *battleStatus; }
  BattleUser& user() { return battleStatus->User; }
  const BattleUser& user() const { return battleStatus->User; }
  bool IsUserDead() const { return user().currentHP < 1; }
  CardInfoInBattle* GetBCB(int cardID) { return battle().GetBCB(cardID); }
  const CardInfoInBattle* GetBCB(int cardID) const { return battle().GetBCB(cardID); }
  // Throws when there is no such card.
  CardInfoInBattle& Card(int cardID);
  // Null for a slot that is empty or does not exist.
  CardInfoInBattle* CardIn(const std::vector<int>& slots, int slot);
  // These are copies, which a loop can walk while skills change the battle.
  std::vector<int> FieldAndHand() const;
  MonsterList StageMonsters() const;
  MonsterList FightingMonsters() const;
  // Calls `each` with every fighting monster as they are when it starts, like a walk of
  // FightingMonsters(), but a stage's few are listed on the stack.
  template <class Each>
  void ForEachFighting(Each each) const {
    const StageInfo* stage = battle().DungeonInfo.GetCurrentStage();
    if (stage == nullptr) {
      return;
    }
    std::array<MonsterInfo*, 8> fighting{};
    size_t count = 0;
    for (const auto& monster : stage->Monsters) {
      if (monster->treated) {
        continue;
      }
      if (count == fighting.size()) {
        for (MonsterInfo* listed : FightingMonsters()) {
          each(*listed);
        }
        return;
      }
      fighting[count++] = monster.get();
    }
    for (size_t i = 0; i < count; ++i) {
      each(*fighting[i]);
    }
  }
  MonsterInfo* FindMonster(int monsterID) const;
  // The monster that the player aimed at, while it stands.
  MonsterInfo* ChosenTarget() const;

  // Kept inline: an action makes some twenty.
  MessagePtr NewMessage(MessageType type = "General") const {
    travelWritten_ |= type.name() == "TimeTravel";
    return orvalen::NewMessage(battle(), type);
  }
  void ReportQuest(std::string_view type, double amount) const;
  void ReportAchievement(std::string_view type, int64_t value) const;

  int RandomRange(int min, int max) { return battle().random.Range(min, max); }
  double RandomValue() { return battle().random.Fraction(); }
  // `what` names the list for the error that an empty one is.
  template <class T, class Allocator>
  T RandomPick(const std::vector<T, Allocator>& list, std::string_view what) {
    if (list.empty()) {
      throw Error("there is no {} to pick from", what);
    }
    return list[RandomRange(0, CountOf(list))];
  }
  // Every position draws from the whole list. The bias is part of the replay format.
  template <class T>
  void ShuffleList(std::vector<T>& list) {
    for (T& element : list) {
      std::swap(element, list[RandomRange(0, CountOf(list))]);
    }
  }

  // ---- flow/ ----

  void GenerateDungeon(const UserInfo& player);
  MessagePtr GameStart(const UserAction& act);
  MessagePtr GameResume(const UserAction& act);
  MessagePtr ActBattleEnd(const UserAction& act);
  MessagePtr Resurrect(const UserAction& act);
  MessagePtr EnterStage();
  void OnStageClear(GameMessage& parent);
  MessagePtr SweepItems();
  MessagePtr EndBattle(bool win);
  MessagePtr KillUser();
  MessagePtr Dopping(const UserAction& act);
  const MasterLabPotion& GetRandomLabPotion(double tierBase, bool mono);
  void OfferPotions(GameMessage& parent);

  MessagePtr ArenaStart(const UserAction& act);
  MessagePtr PickExtraCard(const UserAction& act);
  MessagePtr ExtraCardMulligan(const UserAction& act);
  MessagePtr ArenaAnswer(const UserAction& act);
  MessagePtr MakeArenaCandidate(int redraws);

  MessagePtr CheatOneTouchKill(const UserAction& act);
  MessagePtr CheatImmortal(const UserAction& act);
  MessagePtr CheatAddTrick(const UserAction& act);
  MessagePtr CheatWeakling(const UserAction& act);
  MessagePtr CheatClearDungeon(const UserAction& act);
  MessagePtr CheatClearStage(const UserAction& act);

  // ---- turn/ ----

  MessagePtr ProceedTurn();
  MessagePtr Discard(const UserAction& act);
  MessagePtr SwapCard(const UserAction& act);
  MessagePtr SwapCardInField(const UserAction& act);
  MessagePtr SuperSwap(const UserAction& act);
  MessagePtr SuperDiscard(const UserAction& act);
  MessagePtr ThreeDiscardTrick(const UserAction& act);
  MessagePtr FlipTop(const UserAction& act);
  void DiscardChain(int slot, GameMessage& parent);
  void testfunc(int handIndex, int fieldIndex);
  void AddMana(GameMessage& parent, int cardID, int monsterID);
  MessagePtr CreateUpdateSwapChanceMsg() const;
  // Gives a trick unless the player holds the most there can be.
  void GainSwapChance(GameMessage& parent);
  MessagePtr SpendSwapChance();

  MessagePtr HealUser(int amount, bool fromSystem = false);
  // Hurts the player past shields, and says so in a "UserEventDamaged".
  MessagePtr HurtUser(int damage, bool force = false);
  void AttachHealth(GameMessage& message) const;
  MessagePtr ApplyUserBuff(UserBuff buff, bool attachStatMap);
  MessagePtr ActivateUserBuff(const UserBuff& buff, bool attachStatMap);
  MessagePtr MakeUserDebuff(BuffType type, const MasterMonsterSkill& row);
  MessagePtr MakeUserBuffPacket() const;
  MessagePtr UpdateUserBuff(bool isAttacked, bool turnPassed);
  void ExpireBuff(const UserBuff& buff, GameMessage& parent);
  MessagePtr ChangeMaxHP(int newMax, std::optional<int> heal);
  static double GetDamageRatio(CardAttribute atb, std::span<const UserBuff> buffs);
  int DamageFromUserBuff(CardAttribute atb, int damage) const;
  int DamageOnShield(int damage);
  bool ApplyUserMagic(const Skill& skill, GameMessage& m);

  void MonsterAction(MonsterInfo& monster, GameMessage& parent);
  MessagePtr MonsterAttackAction(MonsterInfo& monster);
  MessagePtr MonsterTurnAction(const MonsterInfo& monster) const;
  MessagePtr MonsterNoAttackAction(MonsterInfo& monster);

  // ---- monsters/ ----

  // One hit as a monster takes it.
  struct Hit {
    int cardID = kNoCard;
    int damage = 0;
    int attack = 0;
    int damageType = kFixedDamage;
    int leech = 0;
    std::string_view attackParticle;
    bool damagedByCard = false;
  };
  MessagePtr OnDamage(MonsterInfo& monster, Hit hit);
  void AfterDamage(MonsterInfo& monster, GameMessage& message, const CardInfoInBattle* dealer);
  // OnDamage, then AfterDamage under the hit's own message.
  MessagePtr DamageMonster(MonsterInfo& monster, const Hit& hit,
                           const CardInfoInBattle* dealer = nullptr);
  MessagePtr OnMonsterPoisonDamaged(int damage, MonsterInfo& monster);

  void OnMonsterEvent(MonsterInfo& monster, MonsterEvent event, GameMessage& parent);
  // OnMonsterEvent for each fighting monster, as they are when it starts.
  void OnFightingMonstersEvent(MonsterEvent event, GameMessage& parent);
  // False when the skill ends the whole event.
  bool FireMonsterSkill(MonsterInfo& monster, const MasterMonsterSkill& row, bool stunned,
                        GameMessage& parent);
  void Regen(MonsterInfo& monster, GameMessage& parent);
  void SummonForMine(MonsterInfo& stone, const MasterMonsterSkill& row, GameMessage& parent);
  void StatUpForMine(MonsterInfo& stone, const MasterMonsterSkill& row, GameMessage& parent);
  MessagePtr MutantAllMonster();
  MessagePtr MutantMonster(MonsterInfo& monster);
  void ApplyDungeonPoison(MonsterInfo& monster);
  void Summon(GameMessage& parent, int summonerID, const MasterMonsterSkill& row, SummonType type);
  void Summon(GameMessage& parent, int summonerID, std::span<const int> masterIDs,
              int causedSkillID, SummonType type, double hthDelta, double atkDelta,
              int atbOverride);
  MessagePtr DropItem(const std::string& rewardType, int value, int extra, int monsterID,
                      bool isQuestItem);

  bool ApplyMonDebuff(const SkillPtr& skill, GameMessage& m);
  MonsterList GetTargetMonsters(const Skill& skill) const;
  bool OnSkill(MonsterInfo& monster, const Skill& skill, GameMessage& m);

  // ---- cards/ ----

  MessagePtr UseCard(CardInfoInBattle& card, bool skillExecutable);
  MessagePtr UseCardSuper(int cardID);
  // Null when the draw pile is empty.
  MessagePtr DeckToTrash();
  MessagePtr AllDeckToTrash();
  // A negative order is a random one.
  MessagePtr InsertIntoDeck(const CardInfoInBattle& card, int order);
  MessagePtr StayField(const CardInfoInBattle& card, int slot) const;
  MessagePtr KillCard(int cardID, int causedSkillID);
  // -1 stands for the clones of every skill.
  MessagePtr KillClones(int skillID);
  bool MakeFieldEmpty(int cardID);
  bool MakeHandEmpty(int cardID);
  int GetFieldIndex(const CardInfoInBattle& card) const { return IndexOf(battle().field, card.ID); }
  int GetHandIndex(const CardInfoInBattle& card) const { return IndexOf(battle().hand, card.ID); }
  bool IsFieldEmpty(int slot) const;
  bool CanDraw() const { return !battle().deck.empty() || !battle().used.empty(); }

  MessagePtr GiveField();
  void OnGiveField(int slot, GameMessage& parent);
  MessagePtr PickOne(int slot);
  MessagePtr PickOne(int slot, int cardID);
  bool PickOneFromUsed(int slot, int positionFromEnd, GameMessage& parent);
  void InitHand();
  MessagePtr GiveHand();
  MessagePtr PickHandCard(int slot);
  MessagePtr Shuffle();
  MessagePtr ShuffleAll();

  MessagePtr Attack(const UserAction& act);
  void AttackReady(GameMessage& parent) const;
  MessagePtr CardAttack(int cardID);
  MessagePtr SingleAttack(MonsterInfo& target, int cardID, bool& kill);
  MessagePtr MassAttack(const MonsterInfo* centre, int cardID, bool& kill, bool useMultiplier);
  MessagePtr DamageDeal(int cardID, MonsterInfo& monster, int attack, CardAttribute element,
                        double leechRatio, HitKind kind, bool callAfterDamage);
  int GetAtk(const CardInfoInBattle& card, double attack, bool& crit);
  // An override of 0 is none.
  MessagePtr Heal(const CardInfoInBattle* card, double recoverOverride);
  static double GetRecoverRatio(std::span<const UserBuff> buffs);
  // 0 even, 1 strong, 2 weak.
  static int GetRelationBetweenAtb(CardAttribute attacking, CardAttribute defending);
  static CardAttribute StrongAgainst(CardAttribute defending);
  static int DamageOnAtb(int damage, CardAttribute attacking, CardAttribute defending);

  MonsterList BothSideOfTargetMon(int monsterID) const;

  using Cards = std::span<const ITallowindable* const>;
  std::vector<CardCombinationInfo> CalcCombination(Cards cards, bool onlyCardCombination) const;
  // Appends what CalcCombination finds.
  void AddCombinations(Cards cards, bool onlyCardCombination,
                       std::vector<CardCombinationInfo>& found) const;
  static CardCombinationInfo GetCardCombination(CombinationType type, int level,
                                                const BattleUser* buffed, Job job,
                                                JobCategory category);
  MessagePtr UpdateCombination();
  // The message of the hands as they were last worked out.
  MessagePtr ShowCombination() const;
  void RecomputeCombinations();
  static double GetMultiplier(std::span<const CardCombinationInfo> combinations) {
    return CombinedMultiplier(combinations);
  }
  double GetMultiplier(Cards cards, bool onlyCardCombination) const;

  void CardSkillActivate(int cardID, Timing timing, GameMessage& parent);
  // Fires the timing for one card after the other. False when no skill was ready to fire, and so
  // nothing has changed.
  bool EachCardSkillActivate(std::span<const int> cardIDs, Timing timing, GameMessage& parent);
  // Fires the timing for all the cards together, in the order that their skills ask for.
  void CardsSkillActivate(std::span<const int> cardIDs, Timing timing, GameMessage& parent);
  // `nested` for a skill's child skill, which fires with it.
  bool ActivateSkill(const SkillPtr& skill, GameMessage& parent, bool nested = false);
  static int64_t ActivationKey(int masterSkillID, int cardID) {
    return masterSkillID + int64_t{cardID} * 100000;
  }
  MessagePtr ApplyCardBaseSkill();
  void GiveCardSkill(CardInfoInBattle* card, int masterSkillID, int level, GameMessage* parent);
  void HardCodeApplyOdinBuff(GameMessage& message, CardInfoInBattle& card);

  // ---- skills/ ----

  bool CheckActivateCondition(Timing timing, const MasterSkill& row,
                              const CardInfoInBattle& card) const;
  bool CheckActivateCondition(const MasterSkill& row, const CardInfoInBattle& card) const;
  // What would fire now with that field slot as the leader, or with none for -1.
  std::vector<SkillPtr> GetActivatableSkills(int leaderIndex);
  bool IsCardExist(const std::vector<int>& pile, int masterCardID) const;
  CardIDs GetTargetCards(const Skill& skill) const;
  bool ApplyCardSkill(const SkillPtr& skill, GameMessage& m);
  bool ApplyDungeonMagic(const Skill& skill, GameMessage& m);
  MessagePtr AnnounceComponent(const ExtraComponent& component) const;
  void AttachStatMap(GameMessage& m, std::span<const int> cardIDs) const;
  void CloneCards(CardInfoInBattle& source, const Skill& skill, GameMessage& m);
  void CreateCards(const CardInfoInBattle& maker, const Skill& skill, GameMessage& m);
  CardInfoInBattle& CloneCard2(const CardInfoInBattle& source, const Skill& skill);
  CardInfoInBattle& CreateCardDuringBattle(int masterCardID);
  // A design card as the battle makes it, under the next id for such cards.
  std::shared_ptr<CardInfo> MakeOwnedCard(int masterCardID);
  // Brings an owned card into the battle, but into no pile.
  CardInfoInBattle& AddCard(const CardInfo& owned);
  MessagePtr Do(const PreApplySkill& skill);
  void FireUserSkills(Timing timing, GameMessage& parent);

  Cloned<BattleSnapShot> battleStatus;
  Cloned<BattleSnapShot> battleOrigin;
  float playTime = 0;
  int currentLeaderCardID = BattleFocus().currentLeaderCardID;
  int firstTargetID = BattleFocus().firstTargetID;
  int lastTarget = BattleFocus().lastTarget;
  // These last for one action.
  std::vector<int> attackedCardId;
  std::vector<int> healedCardId;
  std::vector<int64_t> activatedSkills;
  // The action that the rules are running, or none.
  const UserAction* _currentUserAction = nullptr;
  RuleLimits limits;

 private:
  // The card loops past the quick test that most of their calls fail.
  void CardSkillActivateAt(int cardID, Timing timing, GameMessage& parent);
  bool EachCardSkillActivateAt(std::span<const int> cardIDs, Timing timing, GameMessage& parent);
  void CardsSkillActivateAt(std::span<const int> cardIDs, Timing timing, GameMessage& parent);
  // The drops and the skills of an event that one of them may answer.
  void AnswerMonsterEvent(MonsterInfo& monster, MonsterEvent event, GameMessage& parent);

  void SetUpFromPlayer(const UserInfo& player);
  MessagePtr Perform(const UserAction& act);
  void RunUpkeep(GameMessage& m);
  bool ProcessTimeTravel(GameMessage& m);
  void TravelBack(int turns, int masterSkillID);

  BattleObserver* observer_ = nullptr;
  bool reporting_ = false;
  // How many more actions the time travels of the current top-level action may run again.
  int rerunsLeft_ = 0;
  // Whether a journey back in time has been written since the last top-level action was read.
  mutable bool travelWritten_ = false;
  // The buffs that the last update message showed, which later ones share while they last.
  mutable std::shared_ptr<const SharedList<UserBuff>::Items> shownBuffs_;
};

}  // namespace orvalen
