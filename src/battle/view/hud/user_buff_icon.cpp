#include "battle/view/hud/user_buff_icon.h"

#include <algorithm>

#include "battle/view/hud/user_info_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"

namespace orvalen {

COMPONENT(UserBuffIcon, FIELD(turnLabel), FIELD(valueLabel), FIELD(icon));
COMPONENT(UserbuffTooltip, FIELD(desc));

namespace {

// From this many turns on, a buff counts as lasting.
constexpr int kLasting = 99;
// The furthest from the middle that the tooltip can stand and still be on the screen.
constexpr float kTooltipReach = 110;

bool ShowsTurns(const UserBuff& buff) {
  return buff.lifeTime >= 1 && buff.lifeTime < kLasting;
}

// These two take their value away.
double Benefit(const UserBuff& buff) {
  return buff.buffType == BuffType::RecoverDisturbed || buff.buffType == BuffType::Weaken
             ? -buff.value
             : buff.value;
}

std::string AmountText(const UserBuff& buff) {
  using enum UserBuff::BuffType;
  switch (buff.buffType) {
    case Shield:
    case IncreaseAttackSword:
    case IncreaseAttackFire:
    case IncreaseAttackWater:
    case IncreaseAttackEarth:
    case ExtraHealth:
    case FixedPoisoned:
    case Regeneration:
    case CursedImmortal:
    case DeathCurse:
      return std::to_string(TruncateToInt(buff.value));
    case FireRatioShield:
    case WaterRatioShield:
    case EarthRatioShield:
    case RatioShield:
    case ReflectAll:
    case ReflectFire:
    case ReflectWater:
    case ReflectEarth:
    case AbsorbPoison:
    case PoisonBoost:
    case IncreaseAttack:
    case IncreaseRecover:
    case IncreaseHealth:
    case IncreaseAttackFireRatio:
    case IncreaseAttackWaterRatio:
    case IncreaseAttackEarthRatio:
    case RatioPoisoned:
    case IncreaseCriticalChance:
      return ToText(buff.value, "#0.##%");
    case RecoverDisturbed:
    case Weaken:
      return ToText(-buff.value, "#0%");
    case BaseMultiplier:
      return "x" + ToText(buff.value + 1, "0.00");
    case ExtraMultiplier:
      return Util::IsNullOrEmptyOrNone(buff.extraParam) ? Format("[FFCC00]x{0:0.00}[-]", buff.value)
                                                        : "";
    default:
      return "";
  }
}

}  // namespace

std::string DescribeBuff(const UserBuff& buff, bool withTurns) {
  using ClientUtil::GetLocalSkillStr;
  const BuffType type = buff.buffType == BuffType::RecoverDisturbed ? BuffType::IncreaseRecover
                        : buff.buffType == BuffType::Weaken         ? BuffType::IncreaseAttack
                                                                    : buff.buffType;
  const std::string name = ToUpper(EnumName(type));
  // A kind that reads the same for any amount has only the one text.
  std::string text = Benefit(buff) > 0 ? "" : GetLocalSkillStr("USER_DEBUFF_" + name, true);
  if (text.empty()) {
    text = GetLocalSkillStr("USER_BUFF_" + name);
  }
  const bool changesElement = type >= BuffType::ChangeFireTo && type <= BuffType::ChangeEarthTo;
  const std::string subject =
      changesElement ? GetLocalSkillStr("USER_BUFF_" + ToUpper(EnumName(static_cast<CardAttribute>(
                                                           TruncateToInt(buff.value)))))
                     : ClientUtil::GetLocalStr(buff.name);
  const std::string turns =
      withTurns && ShowsTurns(buff)
          ? Format(ClientUtil::GetLocalStr("USER_BUFF_DESC_TURN"), buff.lifeTime)
          : "";
  return Format(text, subject, turns, std::abs(buff.value));
}

void UserBuffIcon::Apply(const UserBuff& buff) {
  ClientUtil::LoadTexture(buff.icon(), icon);
  ID = buff.ID;
  UpdateInfo(buff);
  AddEffect(buff.effectName);
}

void UserBuffIcon::UpdateInfo(const UserBuff& buff) {
  buffType = buff.buffType;
  turnLabel->SetText(ShowsTurns(buff) ? std::to_string(buff.lifeTime) : "");
  valueLabel->SetText(AmountText(buff));
  valueLabel->SetColor(Benefit(buff) < 0 ? Theme::GetColor("bad") : Color::White());
  desc = DescribeBuff(buff, true);
}

void UserBuffIcon::AddEffect(std::string_view effectName) {
  const std::string effect = fmt::format("ParticleEffect/{}", effectName);
  if (IsPlainFileName(effectName) && TemplateExists(effect)) {
    Instantiate(LoadTemplate(effect), icon);
  }
}

void UserBuffIcon::OnPress(bool) {
  GetInParents<UserInfoViewer>()->HandleTouch(Input::CurrentPointer());
}

void UserBuffIcon::OnDrag(Vec2) {
  OnPress(true);
}

void UserbuffTooltip::Apply(const UserBuffIcon& buff) {
  desc->SetText(buff.GetDesc());
  const float above = node().Parent()->ToLocal(buff.node().Position()).x;
  node().SetLocalX(std::clamp(above, -kTooltipReach, kTooltipReach));
}

}  // namespace orvalen
