// The attack action: the field heals, each card strikes, and the cards leave.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

void ReportAttack(const GameMaster& master, const CardInfoInBattle& leader) {
  const double multiplier = master.battle().currentMultiplier();
  // The quest gets the exact multiplier but the achievement only its whole part, so 2.7 counts
  // there as 2.
  master.ReportQuest("AtkMultiplier", multiplier);
  master.ReportAchievement("AtkMultiplier", TruncateToInt(multiplier));
  master.ReportAchievement("Attack", leader.MasterCardID);
}

void HealWithField(GameMaster& master, GameMessage& m) {
  const BattleSnapShot& battle = master.battle();
  master.EachCardSkillActivate(battle.field, Timing::BeforeHeal, m);
  for (int slot = 0; slot < GameMaster::FIELD_SIZE; ++slot) {
    master.CardSkillActivate(battle.field[slot], Timing::BeforeCardHeal, m);
    // Looked up after the skills have run, as they may have emptied the slot or changed its card.
    const CardInfoInBattle* card = master.CardIn(battle.field, slot);
    if (card == nullptr || card->noHeal()) {
      continue;
    }
    // The count is asked for before every heal, so a change made midway takes effect, and TakeStep
    // can end the loop early.
    for (int heals = 0; heals < card->GetRcvCnt(battle) && master.limits.TakeStep(); ++heals) {
      m.Add(master.Heal(card, 0));
    }
  }
}

void StrikeWithField(GameMaster& master, GameMessage& m) {
  const BattleSnapShot& battle = master.battle();
  master.CardsSkillActivate(battle.field, Timing::BeforeAttackStart, m);
  int strikes = 0;
  for (int slot = 0; slot < GameMaster::FIELD_SIZE && !master.IsUserDead(); ++slot) {
    // A bound slot is passed over here and again in ClearField, so its card neither strikes nor
    // leaves. HealWithField makes no such test.
    if (master.CheckBoundSlot(slot) || master.IsFieldEmpty(slot)) {
      continue;
    }
    m.Add(master.CardAttack(battle.field[slot]));
    // Counted after the attack, so a card that has left its slot by then adds nothing.
    if (const CardInfoInBattle* card = master.CardIn(battle.field, slot)) {
      strikes += card->GetAtkCnt(battle);
    }
  }
  master.ReportAchievement("AtkCount", strikes);
}

void ClearField(GameMaster& master, GameMessage& m) {
  for (int slot = 0; slot < GameMaster::FIELD_SIZE; ++slot) {
    CardInfoInBattle* card = master.CardIn(master.battle().field, slot);
    if (card == nullptr || master.CheckBoundSlot(slot)) {
      continue;
    }
    // A card with both effects returns to the deck, because this test comes before the one for
    // Stay.
    if (card->HasSkill(CardEffect::ToDeckAfterAttack)) {
      m.Add(master.InsertIntoDeck(*card, -1));
    } else if (card->HasSkill(CardEffect::Stay)) {
      m.Add(master.StayField(*card, slot));
    } else {
      m.Add(master.UseCard(*card, true));
    }
  }
}

// The monster that the player chose, or else the first in line; but one that taunts comes first.
MonsterInfo* Aim(GameMaster& master, MonsterInfo* chosen) {
  StageInfo* stage = master.battle().DungeonInfo.GetCurrentStage();
  MonsterInfo* first = stage != nullptr ? stage->GetTargetMonster() : nullptr;
  if (first == nullptr) {
    return nullptr;
  }
  MonsterInfo* target = chosen != nullptr ? chosen : first;
  MonsterInfo* taunter = stage->GetTauntMonster();
  // A taunter draws the strike only from a monster that does not taunt, so the player can still
  // choose among several taunters.
  return taunter != nullptr && !target->IsTaunt() ? taunter : target;
}

// Carries out one strike. Skills fire at fixed points around it, and the target is looked up only
// after the BeforeTargeting skills, which may change who can be hit.
void Strike(GameMaster& master, const CardInfoInBattle& card, GameMessage& m) {
  const BattleSnapShot& battle = master.battle();
  master.CardSkillActivate(card.ID, Timing::BeforeTargeting, m);
  MonsterInfo* chosen = master.ChosenTarget();
  MonsterInfo* target = Aim(master, chosen);
  if (target == nullptr) {
    if (!card.noAttack()) {
      master.AddMana(m, card.ID, GameMaster::kNobody);
    }
    return;
  }
  master.lastTarget = target->ID;
  master.CardSkillActivate(card.ID, Timing::BeforeHit, m);
  // Such a card still fires its BeforeHit and AfterHit skills, but deals no damage and is not
  // added to attackedCardId.
  if (card.noAttack()) {
    master.CardSkillActivate(card.ID, Timing::AfterHit, m);
    return;
  }
  // Tested after the BeforeHit skills, which may alter the damage. With no attack, a fixed damage
  // of 1 goes on, while 0.5 ends the strike without AfterHit.
  if (card.GetAtk(battle) <= 0 && card.GetFixedDamage(battle) < 1) {
    return;
  }

  master.CardSkillActivate(card.ID, Timing::OnHit, m);
  master.attackedCardId.push_back(card.ID);
  bool kill = false;
  if (card.GetAttackType() == CardInfoInBattle::AttackType::Mass) {
    // The player's choice is passed on even when Aim has turned to a taunter.
    m.Add(master.MassAttack(chosen != nullptr ? chosen : target, card.ID, kill, true));
  } else {
    m.Add(master.SingleAttack(*target, card.ID, kill));
  }
  master.CardSkillActivate(card.ID, kill ? Timing::OnKill : Timing::NoKillHit, m);
  master.CardSkillActivate(card.ID, Timing::AfterHit, m);
}

}  // namespace

// Plays out a whole attack and returns its messages as a tree. Param1 is the leader's slot and
// Param2 the id of the chosen monster. Unless the player is alive and the field is full, it
// returns null and changes nothing.
MessagePtr GameMaster::Attack(const UserAction& act) {
  BattleSnapShot& state = battle();
  const CardInfoInBattle* leader = CardIn(state.field, TruncateToInt(act.Param1));
  if (IsUserDead() || leader == nullptr || CountOf(state.field) != FIELD_SIZE ||
      Contains(state.field, EMPTY_ID)) {
    return nullptr;
  }
  // Both are set before AttackReady, which reads them; ChosenTarget looks this id up again for
  // every strike.
  firstTargetID = TruncateToInt(act.Param2);
  currentLeaderCardID = leader->ID;

  MessagePtr m = NewMessage();
  AttackReady(*m);
  m->Add(ApplyCardBaseSkill());
  ReportAttack(*this, *leader);
  state.comboHistory.push_back(state.combos);
  HealWithField(*this, *m);
  StrikeWithField(*this, *m);
  // A death ends the attack here, so the field is not cleared and the turn does not proceed.
  if (IsUserDead()) {
    m->Add(KillUser());
    return m;
  }

  EachCardSkillActivate(state.field, Timing::AfterAttackFinished, *m);
  m->Add(NewMessage("Wait")).Params.Set("Time", kPause);
  ClearField(*this, *m);
  state.combos.clear();
  m->Add(ProceedTurn());
  // Asked again because ProceedTurn may have ended the battle, and then no new field is dealt.
  if (!IsUserDead() && !state.DungeonInfo.IsClear()) {
    m->Add(GiveField());
  }
  return m;
}

void GameMaster::AttackReady(GameMessage& parent) const {
  ParamList<int> attackers;
  attackers.reserve(FIELD_SIZE);
  for (int slot = 0; slot < FIELD_SIZE; ++slot) {
    if (!CheckBoundSlot(slot)) {
      attackers.push_back(battle().field[slot]);
    }
  }
  GameMessage& ready = parent.Add(NewMessage("AttackReady"));
  ready.Param1 = currentLeaderCardID;
  ready.Param2 = firstTargetID;
  ready.Params.Set("AttackerIDs", std::move(attackers));
}

MonsterInfo* GameMaster::ChosenTarget() const {
  MonsterInfo* chosen = FindMonster(firstTargetID);
  // Once the chosen monster is down this gives null, so the remaining strikes fall to the first in
  // line.
  return chosen != nullptr && !chosen->HpBelowZero() ? chosen : nullptr;
}

MessagePtr GameMaster::CardAttack(int cardID) {
  const CardInfoInBattle& card = Card(cardID);
  MessagePtr m = NewMessage("Generic");
  CardSkillActivate(cardID, Timing::BeforeCardAttack, *m);
  for (int attempt = 0; attempt < card.GetAtkCnt(battle()) && limits.TakeStep(); ++attempt) {
    if (IsUserDead()) {
      return m;
    }
    Strike(*this, card, *m);
  }
  ReportAchievement("MultiAtk", card.GetAtkCnt(battle()));
  return m;
}

MessagePtr GameMaster::Heal(const CardInfoInBattle* card, double recoverOverride) {
  MessagePtr m = NewMessage("Heal");
  m->CardID = kNoCard;
  int amount = 0;
  if (card != nullptr) {
    amount = FloorToInt(card->GetRcv(battle()) * battle().currentMultiplier());
    const double chance = card->GetDoubleHealChance(battle());
    m->Crit = chance > RandomValue();
    amount *= m->Crit ? 2 : 1;
    m->CardID = card->ID;
    healedCardId.push_back(card->ID);
  }
  // Zero means no override. Any other value replaces the amount, doubling included, but is still
  // subject to the ratio below.
  if (recoverOverride != 0) {
    amount = FloorToInt(recoverOverride);
  }
  const double ratio = GetRecoverRatio(user().userBuffList);
  // For example, a recovery of 7 at a multiplier of 1.5 is rounded down to 10, doubled to 20 by a
  // critical, and halved to 10 by a ratio of 0.5.
  const int healed = FloorToInt(amount * ratio);
  battle().TotalHeal += healed;
  m->Param1 = amount;
  m->Param2 = healed;
  m->Params.Set("Ratio", ratio);
  m->Add(HealUser(healed));
  return m;
}

double GameMaster::GetRecoverRatio(std::span<const UserBuff> buffs) {
  double ratio = 1;
  for (const UserBuff& buff : buffs) {
    if (buff.buffType == BuffType::RecoverDisturbed) {
      // Several such buffs multiply: 0.5 and 0.2 leave 0.5 × 0.8 = 0.4. A value above 1 counts as
      // a factor of zero, so that healing cannot turn negative.
      ratio *= std::max(1 - buff.value, 0.0);
    }
  }
  return ratio;
}

}  // namespace orvalen
