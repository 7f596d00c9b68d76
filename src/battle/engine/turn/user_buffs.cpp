// The player's health, and the buffs that come and go on the player's side.

#include <algorithm>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// What a Binding's value may say in place of a slot.
constexpr double kAnyFieldSlot = 0;
constexpr double kAnyHandSlot = -1;

MessagePtr ShowBuff(const GameMaster& master, const UserBuff& buff) {
  MessagePtr m = master.NewMessage("ApplyUserMagic");
  m->Params.Set("BuffInfo", buff);
  m->Params.Set("user", master.user());
  return m;
}

bool HasRunOut(const UserBuff& buff) {
  return buff.lifeTime <= 0 && buff.lifeTime != UserBuff::kForever;
}

// An instant buff that has also run out is listed twice, and so ends twice. Replays rely on that.
// The buffs that end are few, and are gone by the end of the action: they are kept in the pool.
using EndedBuffs = std::vector<UserBuff, PoolAllocator<UserBuff>>;

EndedBuffs TakeEndedBuffs(SharedList<UserBuff>& buffs, bool endInstantOnes) {
  const auto isInstant = [&](const UserBuff& buff) { return endInstantOnes && buff.isInstantBuff; };
  EndedBuffs ended;
  std::ranges::copy_if(buffs, std::back_inserter(ended), HasRunOut);
  std::ranges::copy_if(buffs, std::back_inserter(ended), isInstant);
  if (!ended.empty()) {
    std::erase_if(buffs.Edit(),
                  [&](const UserBuff& buff) { return HasRunOut(buff) || isInstant(buff); });
  }
  return ended;
}

bool WardsOff(BuffType type, CardAttribute element) {
  return type == BuffType::RatioShield ||
         (type == BuffType::FireRatioShield && element == CardAttribute::Fire) ||
         (type == BuffType::WaterRatioShield && element == CardAttribute::Water) ||
         (type == BuffType::EarthRatioShield && element == CardAttribute::Earth);
}

}  // namespace

MessagePtr GameMaster::HealUser(int amount, bool fromSystem) {
  MessagePtr m = NewMessage();
  user().Heal(amount, fromSystem);
  if (!fromSystem) {
    m->Add(MakeUserBuffPacket());
  }
  return m;
}

MessagePtr GameMaster::HurtUser(int damage, bool force) {
  user().Damage(damage, force);
  MessagePtr m = NewMessage("UserEventDamaged");
  AttachHealth(*m);
  m->Params.Set("Damage", damage);
  m->Params.Set("RealDamage", damage);
  m->Params.Set("CutLife", false);
  return m;
}

void GameMaster::AttachHealth(GameMessage& message) const {
  message.Params.Set("NewHP", user().currentHP);
  message.Params.Set("NewMaxHP", user().maxHP);
  message.Params.Set("NewShield", user().GetShieldValue());
}

MessagePtr GameMaster::ChangeMaxHP(int newMax, std::optional<int> heal) {
  MessagePtr m = NewMessage("MaxHPChange");
  m->Params.Set("OldMax", user().maxHP);
  user().maxHP = newMax;
  // A lowered limit takes what is above it.
  user().currentHP = std::min(user().currentHP, user().maxHP);
  if (heal) {
    m->Add(HealUser(*heal));
  }
  m->Params.Set("NewMax", user().maxHP);
  m->Params.Set("NewCurr", user().currentHP);
  return m;
}

MessagePtr GameMaster::ApplyUserBuff(UserBuff buff, bool attachStatMap) {
  buff.ID = battle().GetNextID();
  if (buff.buffType != BuffType::Trick && buff.buffType != BuffType::Heal) {
    user().userBuffList.push_back(buff);
  }
  return ActivateUserBuff(buff, attachStatMap);
}

MessagePtr GameMaster::ActivateUserBuff(const UserBuff& buff, bool attachStatMap) {
  if (buff.buffType == BuffType::Heal) {
    return Heal(nullptr, TruncateToInt(user().maxHP * buff.value));
  }
  if (buff.buffType == BuffType::Trick) {
    MessagePtr m = NewMessage();
    for (int i = 0; i < buff.value && limits.TakeStep(); ++i) {
      ++user().CurrentSwapChance;
      m->Add(CreateUpdateSwapChanceMsg());
    }
    return m;
  }

  MessagePtr m = ShowBuff(*this, buff);
  if (buff.buffType == BuffType::IncreaseHealth) {
    const int raise = buff.MaxHPRaise(user().maxHP);
    m->Add(ChangeMaxHP(user().maxHP + raise, std::nullopt)).Params.Set("Diff", raise);
  } else if (buff.buffType == BuffType::ExtraHealth) {
    const int raise = buff.MaxHPRaise(user().maxHP);
    m->Add(ChangeMaxHP(user().maxHP + raise, raise)).Params.Set("Diff", raise);
  }
  if (attachStatMap) {
    AttachStatMap(*m, battle().field);
  }
  return m;
}

MessagePtr GameMaster::MakeUserDebuff(BuffType type, const MasterMonsterSkill& row) {
  UserBuff debuff(row, type, battle().GetNextID());
  // Bound slots count from 1, through the field and on through the hand.
  constexpr int kFirstHandSlot = FIELD_SIZE + 1;
  if (type == BuffType::Binding && debuff.value == kAnyFieldSlot) {
    debuff.value = RandomRange(1, kFirstHandSlot);
  } else if (type == BuffType::Binding && debuff.value == kAnyHandSlot) {
    debuff.value = RandomRange(kFirstHandSlot, kFirstHandSlot + CountOf(battle().hand));
  }
  MessagePtr m = ShowBuff(*this, debuff);
  user().userBuffList.push_back(std::move(debuff));
  return m;
}

bool GameMaster::CheckBoundSlot(int slot) const {
  return std::ranges::any_of(user().userBuffList, [&](const UserBuff& buff) {
    return buff.buffType == BuffType::Binding && TruncateToInt(buff.value) == slot + 1;
  });
}

MessagePtr GameMaster::MakeUserBuffPacket() const {
  MessagePtr m = NewMessage("UserMagicUpdate");
  // Most updates show the buffs unchanged since the one before: the same list, since a change to a
  // list that a message holds goes to a copy.
  if (!shownBuffs_ || shownBuffs_.get() != &user().userBuffList.list()) {
    shownBuffs_ = user().userBuffList.Hold();
  }
  m->Params.Share("UserMagics", shownBuffs_);
  return m;
}

MessagePtr GameMaster::UpdateUserBuff(bool isAttacked, bool turnPassed) {
  // The first message is the root, and all later ones are its children.
  MessagePtr root;
  const auto append = [&](MessagePtr next) -> GameMessage& {
    return root ? root->Add(std::move(next)) : *(root = std::move(next));
  };

  // Each buff is asked for afresh, since a message that a hurt makes may hold the list, and a
  // change after that goes to a copy.
  const SharedList<UserBuff>& buffs = user().userBuffList;
  for (size_t index = 0; turnPassed && index < buffs.size(); ++index) {
    // The monsters' buffs count down before they attack, and the player's own afterwards.
    if (buffs[index].fromEnemy == isAttacked) {
      continue;
    }
    if (buffs[index].lifeTime >= 1) {
      --user().userBuffList.Edit()[index].lifeTime;
    }
    if (buffs[index].buffType == BuffType::RatioPoisoned && !IsUserDead()) {
      append(HurtUser(TruncateToInt(user().currentHP * buffs[index].value)))
          .Params.Set("Atb", kPoisonDamage);
    }
  }
  const EndedBuffs ended = TakeEndedBuffs(user().userBuffList, !turnPassed);
  append(MakeUserBuffPacket());
  for (const UserBuff& buff : ended) {
    ExpireBuff(buff, *root);
  }
  return root;
}

void GameMaster::ExpireBuff(const UserBuff& buff, GameMessage& parent) {
  switch (buff.buffType) {
    case BuffType::CursedImmortal:
    case BuffType::DeathCurse:
      if (buff.value > 0 && !battle().DungeonInfo.IsClear()) {
        parent.Add(HurtUser(user().maxHP, buff.buffType == BuffType::CursedImmortal));
      }
      break;
    case BuffType::ExtraHealth:
      parent.Add(ChangeMaxHP(user().maxHP - TruncateToInt(buff.value), 0));
      break;
    case BuffType::IncreaseHealth:
      parent.Add(ChangeMaxHP(TruncateToInt(user().maxHP / (buff.value + 1)), 0));
      break;
    default:
      break;
  }
}

double GameMaster::GetDamageRatio(CardAttribute atb, std::span<const UserBuff> buffs) {
  double ratio = 1;
  for (const UserBuff& buff : buffs) {
    if (WardsOff(buff.buffType, atb)) {
      ratio *= std::max(1 - buff.value, 0.0);
    }
  }
  return ratio;
}

int GameMaster::DamageFromUserBuff(CardAttribute atb, int damage) const {
  return CeilToInt(damage * GetDamageRatio(atb, user().userBuffList));
}

int GameMaster::DamageOnShield(int damage) {
  const auto isShield = [](const UserBuff& buff) { return buff.buffType == BuffType::Shield; };
  if (std::ranges::none_of(user().userBuffList, isShield)) {
    return damage;
  }
  for (UserBuff& shield : user().userBuffList.Edit()) {
    if (!isShield(shield)) {
      continue;
    }
    if (shield.value > damage) {
      shield.value -= damage;
      damage = 0;
    } else {
      // A broken shield stays on show until the turn ends.
      damage -= TruncateToInt(shield.value);
      shield.value = 0;
      shield.lifeTime = 1;
    }
  }
  return damage;
}

}  // namespace orvalen
