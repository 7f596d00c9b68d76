#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;
class TooltipBtn;
class ProgressBar;
struct UserInfo;

// Whether one membership runs, and for how long still. Its buy button joins, its extend button
// adds the same days again.
class MembershipBox : public Behaviour {
 public:
  enum class Type { Dia, Gold, Login };

  void UpdateBox(UserInfo& user);

  void OnEnabled() override;

  Type type = Type::Dia;
  Ref<Node> buyBtn;
  Ref<Node> addBuy;
  Ref<Label> addBuyPrice;
  Ref<Label> timeLabel;

 private:
  Routine UpdateTimer();

  DateTime targetTime;
  RoutineHandle timer_;
};

// Lists every running membership with its time left, while its tooltip is held. With none running
// there is nothing to list, and its button hides.
class MembershipTooltip : public Behaviour {
 public:
  // The text for the player at that moment.
  static std::string Build(const UserInfo& user, DateTime now);

  void OnEnabled() override;

  Ref<TooltipBtn> tooltip;

 private:
  Routine Refresh();
  void Rewrite();
};

// The super box: every diamond spent fills its gauge, and each full gauge is a box that opens to a
// card shown as a draw is.
class DiaAccumBox : public Behaviour {
 public:
  void UpdateInfo(UserInfo& user);
  void Claim();

  void OnEnabled() override;

  Ref<Label> boxCnt;
  Ref<ProgressBar> accumGauge;
  Ref<Label> accumText;
  Ref<Button> claimBtn;

 private:
  void OnClaim(bool success, Dict reply);
};

}  // namespace orvalen
