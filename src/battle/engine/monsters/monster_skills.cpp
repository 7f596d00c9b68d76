// What each kind of monster skill does.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "data/player/card_info.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"

namespace orvalen {
namespace {

// One firing of one skill.
struct Cast {
  // Param1 is a factor and Param2 a flat addition: 0.5 and 10 turn a base of 100 into 60.
  double Scaled(int base) const { return base * row.Param1 + row.Param2; }
  // The scaled value is added to the stat, so Param1 is the growth and not the final ratio: with
  // 0.5 and 0, an attack of 100 becomes 150.
  void Raise(int& stat) const { stat += CeilToInt(Scaled(stat)); }
  void LayDebuff(BuffType type, GameMessage& under) const {
    under.Add(master.MakeUserDebuff(type, row));
  }
  void HurtSelf(int damage, int cardID = GameMaster::kNoCard) const {
    message.Add(
        master.DamageMonster(monster, {.cardID = cardID, .damage = damage, .attack = damage}));
  }

  GameMaster& master;
  MonsterInfo& monster;
  const MasterMonsterSkill& row;
  bool stunned;
  // The message of the event that woke the skill. The skill's own message below already lies under
  // it, so what is added to parent stands beside the skill and not inside it.
  GameMessage& parent;
  GameMessage& message;
};

void Hasten(const Cast& c) {
  // Param2 is the floor: a TurnToAtk of 3 with Param1 of 2 and Param2 of 2 becomes 2, not 1.
  c.monster.TurnToAtk =
      std::max(c.monster.TurnToAtk - TruncateToInt(c.row.Param1), TruncateToInt(c.row.Param2));
  // The running countdown may not be longer than the new full one, so it is pulled down with it.
  c.monster.currentTurnToAtk = std::min(c.monster.currentTurnToAtk, c.monster.TurnToAtk);
}

void HealSelf(const Cast& c) {
  // The amount follows full health, not what is left. Recover reports it whole even when the cap
  // cuts it: at 90 of 100 with an amount of 30, the message says 30 and the monster stands at 100.
  const int amount = CeilToInt(c.Scaled(c.monster.health));
  c.monster.CurrentHP = std::min(c.monster.CurrentHP + amount, c.monster.health);
  c.message.Params.Set("Recover", amount);
}

template <class Change>
void ChangeOthers(const Cast& c, Change change) {
  std::vector<MonsterInfo> changed;
  for (MonsterInfo* other : c.master.FightingMonsters()) {
    if (other != &c.monster) {
      change(*other);
      // The copy is made after the change, so the message shows each monster in its new state.
      changed.push_back(*other);
    }
  }
  c.message.Params.Set("Others", std::move(changed));
}

void HealLine(const Cast& c) {
  ChangeOthers(c, [&](MonsterInfo& other) {
    // Each monster heals by a share of its own full health: at 40 of 100, with Param1 0.25 and
    // Param2 5, it reaches 70. The rounding down is done once, on the whole sum.
    other.CurrentHP = std::min(
        other.health, FloorToInt(other.CurrentHP + other.health * c.row.Param1 + c.row.Param2));
  });
}

// Works out the blow and writes it down, but takes no health. Damage is the plain figure and
// RealDamage the one after the player's buffs; the callers decide what is done with them.
MessagePtr BlowMessage(const Cast& c, MessageType type) {
  const int damage = FloorToInt(c.Scaled(c.monster.attack));
  MessagePtr m = c.master.NewMessage(type);
  m->Params.Set("Damage", damage);
  m->Params.Set("RealDamage", c.master.DamageFromUserBuff(c.monster.GetAtb(), damage));
  return m;
}

// The cut follows what the last attack got through. The blow's own damage is only for show.
void CutMaxHP(const Cast& c) {
  BattleUser& user = c.master.user();
  MessagePtr cut = BlowMessage(c, "UserCutLife");
  // With atkOnHealth at 50, Param1 at 0.5 and Param2 at 0, the maximum falls by 25.
  user.maxHP -= TruncateToInt(c.Scaled(c.monster.atkOnHealth));
  const std::optional<CheatComponent>& cheats = c.master.battle().cheatComponent;
  if (cheats && cheats->immortal) {
    user.maxHP = std::max(user.maxHP, 1);
  }
  // The health has to be noted before HealUser and the limits below can change it. The cut's
  // message was made earlier but is added last, so it follows the heal under the skill.
  cut->Params.Set("OldHP", user.currentHP);
  c.message.Add(c.master.HealUser(0));
  if (user.IsImmortal()) {
    user.currentHP = std::max(user.currentHP, 1);
    user.maxHP = std::max(user.maxHP, 1);
  }
  c.master.AttachHealth(c.message.Add(std::move(cut)));
}

void Sting(const Cast& c) {
  GameMessage& sting = c.message.Add(BlowMessage(c, "UserForceDamaged"));
  sting.Params.Set("Atb", c.monster.GetAtb());
  // The player is charged RealDamage, read back from the message, after it has gone through
  // DamageOnShield. The buffs and health are added afterwards so that they show the result.
  c.master.user().Damage(c.master.DamageOnShield(sting.Params.Get<int>("RealDamage")), false);
  sting.Add(c.master.MakeUserBuffPacket());
  c.master.AttachHealth(sting);
}

void DamageUser(const Cast& c, bool together) {
  const int damage = CeilToInt(c.Scaled(c.master.user().currentHP));
  c.message.Add(c.master.HurtUser(damage));
  // The damage was worked out from the player's health before the blow, and the monster takes the
  // same amount. A player who dies of it spares the monster its share.
  if (together && !c.master.IsUserDead()) {
    c.HurtSelf(damage);
  }
}

void LayNamedBuff(const Cast& c) {
  const auto type = ParseEnum<BuffType>(c.row.StringParam);
  // Applying the buff gives it another id. Both count.
  UserBuff buff(c.row, type, c.master.battle().GetNextID());
  buff.iconNameOverride = c.row.Icon;
  c.parent.Add(c.master.ApplyUserBuff(std::move(buff), true));
}

// Param2 chooses the cards: -1 is a random one from the hand, -2 the whole field, -3 the whole
// hand, and anything else a place in the hand. The ids are returned as a copy, so the caller's
// loop does not depend on the battle's lists.
std::vector<int> PolymorphTargets(const Cast& c) {
  constexpr double kRandomHandCard = -1;
  constexpr double kWholeField = -2;
  constexpr double kWholeHand = -3;
  const BattleSnapShot& battle = c.master.battle();
  const double choice = c.row.Param2;
  if (choice == kWholeField) {
    return battle.field;
  }
  if (choice == kWholeHand) {
    return battle.hand;
  }
  const int slot = choice == kRandomHandCard ? c.master.RandomRange(0, CountOf(battle.hand))
                                             : TruncateToInt(choice);
  // An empty hand or a place outside it gives no targets, and the skill then changes nothing.
  return slot >= 0 && slot < CountOf(battle.hand) ? std::vector{battle.hand[slot]}
                                                  : std::vector<int>();
}

void TransformCards(const Cast& c) {
  for (const int id : PolymorphTargets(c)) {
    CardInfoInBattle* card = c.master.GetBCB(id);
    if (card == nullptr) {
      continue;
    }
    card->CardBackID = c.master.user().CardBackID;
    // The card is rewritten in place, and the message names it by the id under which it was found,
    // so the field and hand lists need no change.
    card->Apply(*c.master.MakeOwnedCard(TruncateToInt(c.row.Param1)));
    // A transformed clone stops being one: the test for KillClones in FireMonsterSkill counts
    // cards whose ClonedBy is above 0.
    card->AdditionalSkillWhenCloned = 0;
    card->ClonedIn = 0;
    card->ClonedBy = 0;
    GameMessage& change = c.message.Add(c.master.NewMessage("CardChange"));
    change.CardID = id;
    change.Params.Set("CardInfo", *card);
  }
}

void DiscardSlots(const Cast& c, const std::vector<int>& slots) {
  // The callers pass the battle's own list, not a copy. Walking it by index and asking for its
  // size each time keeps the loop within bounds if UseCard changes it.
  for (int slot = 0; slot < CountOf(slots); ++slot) {
    if (CardInfoInBattle* card = c.master.CardIn(slots, slot)) {
      c.message.Add(c.master.UseCard(*card, false));
    }
  }
}

void DiscardCards(const Cast& c, bool field, bool hand) {
  if (c.master.IsUserDead()) {
    return;
  }
  // With both flags set, both discards come before either refill, so that no freshly dealt card is
  // thrown away with the old ones.
  if (field) {
    DiscardSlots(c, c.master.battle().field);
  }
  if (hand) {
    DiscardSlots(c, c.master.battle().hand);
  }
  if (field) {
    c.message.Add(c.master.GiveField());
  }
  if (hand) {
    c.message.Add(c.master.GiveHand());
  }
}

void AddComponent(const Cast& c, std::vector<ExtraComponent>& components) {
  // A list holds at most one component of a type through here. A repeated cast leaves the first
  // one's parameters alone and announces nothing.
  if (FindComponent(components, c.row.StringParam) == nullptr) {
    components.push_back(MakeComponent(c.row.StringParam, c.row.Param1, c.row.Param2));
    c.message.Add(c.master.AnnounceComponent(components.back()));
  }
}

void MoveToNextStage(DungeonInfo& dungeon, const MonsterInfo& monster) {
  // The last stage gets an empty one after it, so that currentStage + 1 exists. This has to come
  // before the references below are taken, since growing the list could move its stages.
  if (dungeon.IsOnLastStage()) {
    dungeon.Stages.emplace_back();
  }
  ClonedList<MonsterInfo>& line = dungeon.GetCurrentStage()->Monsters;
  const auto place =
      std::ranges::find_if(line, [&](const auto& entry) { return entry.get() == &monster; });
  if (place != line.end()) {
    ClonedList<MonsterInfo>& next = dungeon.Stages[dungeon.currentStage + 1].Monsters;
    // The monster goes to the middle of the next line, at index 2 of 4. It is inserted there
    // before it is erased here, so that it keeps an owner while the caller still holds a reference
    // to it.
    next.insert(next.begin() + CountOf(next) / 2, *place);
    line.erase(place);
  }
}

void Withdraw(const Cast& c) {
  DungeonInfo& dungeon = c.master.battle().DungeonInfo;
  if (dungeon.GetCurrentStage() == nullptr) {
    return;
  }
  MoveToNextStage(dungeon, c.monster);
  // Each debuff has to undo its effect on the monster before the list is emptied, because
  // afterwards nothing is left to undo it with.
  for (const MonsterDebuff& debuff : c.monster.debuffs) {
    debuff.Deactivate(c.monster);
  }
  c.monster.debuffs.clear();
  c.monster.treated = true;

  std::vector<int> order;
  // Listed after the move, so the order names just those who stay.
  for (const MonsterInfo* staying : c.master.FightingMonsters()) {
    order.push_back(staying->ID);
  }
  GameMessage& retreat = c.message.Add(c.master.NewMessage("MonsterRetreat"));
  retreat.Param1 = c.monster.ID;
  retreat.Params.Set("Order", std::move(order));
}

// Nothing may save the monster from this, and it is no kill that its death skills would answer.
void Suicide(const Cast& c) {
  // The skills go before the blow, so that it cannot set them off. SkillsOn holds pointers to
  // table rows, not to the monster's list, so removing skills in the middle of an event does not
  // upset its loop.
  c.monster.RemoveSkill(MonsterSkillType::Invincibility);
  c.monster.RemoveSkill(MonsterEvent::BeforeDie);
  c.monster.RemoveSkill(MonsterEvent::Die);
  c.HurtSelf(c.monster.CurrentHP);
  // The monster has no health left by now, but Suicide counts as a death event, so
  // AnswerMonsterEvent still lets its skills answer.
  c.master.OnMonsterEvent(c.monster, MonsterEvent::Suicide, c.message);
}

// NOLINTNEXTLINE(readability-function-size): the whole vocabulary, a line or two for each word.
void CarryOut(const Cast& c) {
  using enum MasterMonsterSkill::SkillType;
  GameMaster& master = c.master;
  MonsterInfo& monster = c.monster;
  switch (c.row.getSkillType()) {
    // On itself.
    case Fury:
      return c.Raise(monster.attack);
    case FuryRepeat:
      // An unstunned monster with a full countdown keeps its attack. Otherwise the attack is
      // replaced by the scaled value, so repeats compound: with 1.5 and 0, 100 becomes 150 and
      // then 225.
      if (c.stunned || monster.currentTurnToAtk < monster.TurnToAtk) {
        monster.attack = FloorToInt(c.Scaled(monster.attack));
      }
      return;
    case IncreaseDef:
      return c.Raise(monster.defence);
    case Haste:
      return Hasten(c);
    case HasteCur:
      // This shortens the running countdown alone, never below 1, and leaves TurnToAtk for the
      // rounds after it.
      monster.currentTurnToAtk =
          std::max(monster.currentTurnToAtk - TruncateToInt(c.row.Param1), 1);
      return;
    case Recover:
      return HealSelf(c);
    case CycleAtb:
      monster.atb = GameMaster::StrongAgainst(monster.GetAtb());
      return;
    case Regen:
      return master.Regen(monster, c.message);
    case SelfDamage:
      return c.HurtSelf(CeilToInt(c.Scaled(monster.health)), GameMaster::EMPTY_ID);
    case Retreat:
      return Withdraw(c);
    case Die:
      return Suicide(c);

    // On the line.
    case HealOthers:
      return HealLine(c);
    case FuryOthers:
      // Raise works from the stat it is given, so each monster grows by a share of its own attack
      // and not of the caster's.
      return ChangeOthers(c, [&](MonsterInfo& other) { c.Raise(other.attack); });
    case IncreaseDefOthers:
      return ChangeOthers(c, [&](MonsterInfo& other) { c.Raise(other.defence); });
    case Summon:
      return master.Summon(c.message, monster.ID, c.row, GameMaster::SummonType::Magic);
    case SummonCall:
      return master.Summon(c.message, monster.ID, c.row, GameMaster::SummonType::Call);
    case SummonCopy:
      return master.Summon(c.message, monster.ID, c.row, GameMaster::SummonType::Copy);
    case SummonForMine:
      return master.SummonForMine(monster, c.row, c.message);
    case StatUpForMine:
      return master.StatUpForMine(monster, c.row, c.message);
    case AddExtraComponent:
      return AddComponent(c, master.battle().DungeonInfo.ExtraComponents);
    case AddExtraComponentToStage:
      if (StageInfo* stage = master.battle().DungeonInfo.GetCurrentStage()) {
        AddComponent(c, stage->ExtraComponents);
      }
      return;

    // On the player.
    case Move:
      return master.MonsterAction(monster, c.message);
    case Attack:
      c.message.Add(master.MonsterAttackAction(monster));
      return;
    case CutLife:
    case CutLifeOnly:
      return CutMaxHP(c);
    case Thorn:
      return Sting(c);
    case Kill:
      c.message.Add(master.HurtUser(master.user().currentHP));
      return;
    case DamageToUser:
      return DamageUser(c, false);
    case DamageTogether:
      return DamageUser(c, true);
    case ResetUserHP:
      // Back to the health the battle began with, and no more health than that.
      master.user().maxHP = master.user().initHP;
      master.user().currentHP = std::min(master.user().currentHP, master.user().maxHP);
      return;
    case DisturbRecover:
      return c.LayDebuff(BuffType::RecoverDisturbed, c.message);
    case Binding:
      return c.LayDebuff(BuffType::Binding, c.message);
    case UserSilence:
      // This and the next three go under the event's message, while the two above go inside the
      // skill's own.
      return c.LayDebuff(BuffType::Silence, c.parent);
    case Weaken:
      return c.LayDebuff(BuffType::Weaken, c.parent);
    case RatioPoison:
      return c.LayDebuff(BuffType::RatioPoisoned, c.parent);
    case FixedPoison:
      return c.LayDebuff(BuffType::FixedPoisoned, c.parent);
    case UserBuff:
      return LayNamedBuff(c);

    // On the cards.
    case DispelAllCardMagic:
      for (const auto& card : master.battle().cardinfos) {
        card->ResetBaseStat();
      }
      return;
    case ReshuffleAll:
      if (!master.IsUserDead() && !master.battle().hand.empty()) {
        c.message.Add(master.ShuffleAll());
      }
      return;
    case KillClones:
      c.message.Add(master.KillClones(-1));
      // The clones leave gaps, so the field and the hand are dealt again after they are gone.
      c.message.Add(master.GiveField());
      c.message.Add(master.GiveHand());
      return;
    case Polymorph:
      return TransformCards(c);
    case DiscardField:
      return DiscardCards(c, true, false);
    case DiscardHand:
      return DiscardCards(c, false, true);
    case DiscardAll:
      return DiscardCards(c, true, true);

    // The rest act by being there, through the rules that ask for them.
    default:
      return;
  }
}

// After these, the messages inside the skill's own have shown the monster as it is.
bool ShowsMonsterItself(MonsterSkillType type, bool userAlive) {
  // ReshuffleAll counts only with a living player, because CarryOut shuffles nothing for a dead
  // one.
  return type == MonsterSkillType::Move || type == MonsterSkillType::Attack ||
         type == MonsterSkillType::SelfDamage ||
         (type == MonsterSkillType::ReshuffleAll && userAlive);
}

}  // namespace

bool GameMaster::FireMonsterSkill(MonsterInfo& monster, const MasterMonsterSkill& row, bool stunned,
                                  GameMessage& parent) {
  const MonsterSkillType type = row.getSkillType();
  // The message joins the parent before the skill acts, so what the skill adds to the parent comes
  // after it.
  GameMessage& message = parent.Add(NewMessage("MonsterSkill"));
  message.TargetMonID = monster.ID;
  message.Param1 = row.ID;
  message.Params.Set("SkillType", type);
  // The row is noted before it acts, so that a skill marked ActiveOnlyOnce cannot fire again from
  // an event that it raises itself. Each row is noted once, however often it fires.
  if (!Contains(monster.SkillActivateHistory, row.ID)) {
    monster.SkillActivateHistory.push_back(row.ID);
  }
  const auto isClone = [](const auto& card) { return card->ClonedBy > 0; };
  // Without a clone in the battle the skill ends here, and false also keeps the monster's later
  // skills from answering this event. The message and the history entry stay.
  if (type == MonsterSkillType::KillClones && std::ranges::none_of(battle().cardinfos, isClone)) {
    return false;
  }

  // Asked before the skill acts, since the skill may kill the player and the answer depends on who
  // was alive when it began.
  const bool shown = ShowsMonsterItself(type, !IsUserDead());
  CarryOut({*this, monster, row, stunned, parent, message});
  message.Params.Set("UserMaxHP", user().maxHP);
  message.Params.Set("UserShield", user().GetShieldValue());
  message.Params.Set("UserHP", user().currentHP);
  if (!shown) {
    message.Params.Set("MonsterInfo", monster);
  }
  return true;
}

}  // namespace orvalen
