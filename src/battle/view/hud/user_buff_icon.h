#pragma once

#include <string>

#include "data/battle/user_buff.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class Picture;

// One of the player's buffs, with its turns and its amount. A finger on it shows what it does.
class UserBuffIcon : public Behaviour, public PointerListener {
 public:
  void Apply(const UserBuff& buff);
  void UpdateInfo(const UserBuff& buff);
  void AddEffect(std::string_view effectName);
  const std::string& GetDesc() const { return desc; }

  void OnPress(bool pressed) override;
  void OnDrag(Vec2 delta) override;

  Ref<Label> turnLabel;
  Ref<Label> valueLabel;
  Ref<Picture> icon;
  BuffType buffType = BuffType::NONE;
  int ID = 0;

 private:
  std::string desc;
};

class UserbuffTooltip : public Behaviour {
 public:
  void Apply(const UserBuffIcon& buff);

  Ref<Label> desc;
};

// What a buff does, in a sentence. `withTurns` adds how long it lasts.
std::string DescribeBuff(const UserBuff& buff, bool withTurns);

}  // namespace orvalen
