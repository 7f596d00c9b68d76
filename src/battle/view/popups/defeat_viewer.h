#pragma once

#include <string>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Label;

// The choice after the player has fallen: pay to fight on, or leave.
class DefeatViewer : public Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override { CancelAllCalls(); }

  void Resurrection();
  void OnAdv();
  void OnResurrectionDoubleMember();
  void ResurrectionLabKey();
  void ShowDoubleMemberMsg();
  void Retry();

  Ref<Grid> buttonGrid;
  Ref<Grid> homeBtnGrid;
  Ref<Button> cashBtn;
  Ref<Button> adBtn;
  Ref<Button> adSkipBtn;
  Ref<Button> labkeyBtn;
  // Takes the presses on the members' button while that is not for this player.
  Ref<Node> adSkipBtnDisable;
  Ref<Node> cashLock;
  Ref<Node> adLock;
  Ref<Node> adSkipLock;
  Ref<Label> cashPrice;
  Ref<Label> goldPrice;
  Ref<Button> homeBtn;
  Ref<Button> stopBtn;
  Ref<Button> retryBtn;
  Ref<Label> stopDesc;
  Ref<Node> fixCashPrice;

 private:
  int Price(std::string_view currency) const;
  void ShowPrices();
  void SetMemberButton(bool isDoubleMember);
  void Continue(bool isCash, bool isFree);
  void OnContinued(bool success, const Dict& reply);

  std::string gameMod;
  int dungeonID = -1;
};

}  // namespace orvalen
