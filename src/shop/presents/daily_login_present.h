#pragma once

#include "app/ui/noti_popup_view.h"

namespace orvalen {

class Button;
class Label;
class ProgressBar;

// The hub's popup "ChainLogin": the run of login days, today's diamonds, and the memberships that
// add to them. Today's diamonds are taken as the panel closes, once a server day.
class DailyLoginPresent : public NotiPopupView {
 public:
  void OnReqBtn();
  void OnBoosterBtn();
  void OnDiaMemberBtn();
  void OnGoldMemberBtn();

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Label> chainLoginText;
  Ref<Label> informText;
  // One caption a day, and one child a day with a marker and its diamonds.
  Ref<Node> date;
  Ref<Node> diaList;
  Ref<Node> takeBtn;
  Ref<ProgressBar> presentBar;
  Ref<Node> closeBtn;
  bool WaitForReward = false;

 private:
  Routine OnReqBtn_();
  void OnReward(bool success, Dict reply);
  void CheckDay();
  void ShowDays();
  void Offer(std::string_view question, std::string_view productType);
};

}  // namespace orvalen
