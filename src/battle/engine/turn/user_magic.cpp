// What a skill does to the player's side.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The share is taken from initHP, not the current maxHP, so repeated raises add up without
// compounding. A negative ratio counts as zero, while the flat second parameter may still lower
// the result. With initHP 1000, ratio 0.1 and flat 50, maxHP goes up by 150.
void RaiseMaxHP(GameMaster& master, const Skill& skill, GameMessage& m) {
  const int share =
      FloorToInt(master.user().initHP * std::max(skill.GetParam1(master.battle()), 0.0));
  const int raise = share + FloorToInt(skill.GetParam2(master.battle()));
  m.Add(master.ChangeMaxHP(master.user().maxHP + raise, std::nullopt)).Params.Set("Diff", raise);
}

// Closes part of the gap between maxHP and initHP: at 600 of 1000 with a ratio of 0.5, maxHP rises
// by 200. Nothing is sent when there is no gap or the rounded raise is below 1.
void RecoverMaxHP(GameMaster& master, const Skill& skill, GameMessage& m) {
  const int deficit = master.user().initHP - master.user().maxHP;
  if (deficit < 1) {
    return;
  }
  const int raise = RoundHalfAwayToInt(deficit * skill.GetParam1(master.battle()));
  if (raise >= 1) {
    m.Add(master.ChangeMaxHP(master.user().maxHP + raise, std::nullopt))
        .Params.Set("Diff", deficit);
  }
}

// The flat part is added before truncating, so fractions can combine: 15 at 0.5 plus 0.5 gives 8,
// where truncating each part first would give 7.
int ShareOf(int amount, const Skill& skill, const BattleSnapShot& battle) {
  const double share = amount * skill.GetParam1(battle);
  return TruncateToInt(share + skill.GetParam2(battle));
}

void ChangeHP(GameMaster& master, const Skill& skill, GameMessage& m) {
  int change = ShareOf(master.user().currentHP, skill, master.battle());
  // The lowest int has no positive counterpart, so negating it would overflow; it is treated as no
  // change.
  if (change == std::numeric_limits<int>::min()) {
    change = 0;
  }
  GameMessage& changed = m.Add(master.NewMessage("ChangeHP"));
  // OldHP has to be read before HealUser applies the change.
  changed.Params.Set("OldHP", master.user().currentHP);
  changed.Params.Set("Diff", change);
  changed.Add(master.HealUser(change));
  master.AttachHealth(changed);
}

void SpendSwapChances(GameMaster& master, double count, GameMessage& m) {
  // The count stays a double, so 2.5 allows three passes. Spending stops early once no whole
  // chance is left.
  for (int i = 0; i < count && master.user().CurrentSwapChance >= 1; ++i) {
    m.Add(master.SpendSwapChance());
  }
}

void TrashOtherFieldCards(GameMaster& master, int casterID, GameMessage& m) {
  for (int slot = 0; slot < GameMaster::FIELD_SIZE; ++slot) {
    if (master.battle().field[slot] != casterID) {
      master.DiscardChain(slot, m);
    }
  }
}

// The count is read anew before each pass, because a pass can change it.
template <class Pass>
void Repeat(GameMaster& master, const Skill& skill, Pass pass) {
  // The step limit is asked only when another pass is due, so the check that ends the count takes
  // no step.
  for (int i = 0; i < skill.GetParam1(master.battle()) && master.limits.TakeStep(); ++i) {
    pass();
  }
}

}  // namespace

// Returns false, without attaching stats, only for None or a buff worth zero. Other kinds return
// true even when they changed nothing, such as RecoverMaxHP without a deficit.
bool GameMaster::ApplyUserMagic(const Skill& skill, GameMessage& m) {
  switch (skill.UserMagic.kind()) {
    case UserEffect::None:
      return false;
    case UserEffect::MaxHPChange:
      RaiseMaxHP(*this, skill, m);
      break;
    case UserEffect::RecoverHP:
      m.Add(Heal(skill.getOwner(battle()), ShareOf(user().maxHP, skill, battle())));
      break;
    case UserEffect::RecoverMaxHP:
      RecoverMaxHP(*this, skill, m);
      break;
    case UserEffect::ChangeHPByCurrentHP:
      ChangeHP(*this, skill, m);
      break;
    case UserEffect::RemoveShield:
      std::erase_if(user().userBuffList.Edit(),
                    [](const UserBuff& buff) { return buff.buffType == BuffType::Shield; });
      break;
    case UserEffect::DeckToTrash:
      Repeat(*this, skill, [&] {
        if (MessagePtr trashed = DeckToTrash()) {
          m.Add(std::move(trashed));
        }
      });
      break;
    case UserEffect::FieldsToTrash:
      TrashOtherFieldCards(*this, skill.CasterCardID, m);
      break;
    case UserEffect::AllDeckToTrash:
      m.Add(AllDeckToTrash());
      break;
    case UserEffect::AddSwapChance:
      Repeat(*this, skill, [&] { GainSwapChance(m); });
      break;
    case UserEffect::UseSwapChance:
      SpendSwapChances(*this, skill.GetParam1(battle()), m);
      break;
    case UserEffect::SetNoTrick:
      // Both go to zero, because SpendSwapChances looks only at the current count.
      user().MaxSwapChance = 0;
      user().CurrentSwapChance = 0;
      m.Add(NewMessage("SetNoTrick"));
      break;
    case UserEffect::AddMana:
      Repeat(*this, skill, [&] { AddMana(m, skill.OwnerCardID, kNobody); });
      break;
    case UserEffect::RemoveAllClonedCards:
      m.Add(KillClones(-1));
      break;
    case UserEffect::RemoveAllClonedCardsFromThisSkill:
      m.Add(KillClones(skill.masterSkillID));
      break;
    case UserEffect::Unknown: {
      UserBuff buff(skill, battle());
      if (buff.value == 0) {
        return false;
      }
      m.Add(ApplyUserBuff(std::move(buff), false));
      break;
    }
  }
  // Attached after the switch, so the stats follow whatever the effect did to the battle.
  AttachStatMap(m, battle().field);
  return true;
}

}  // namespace orvalen
