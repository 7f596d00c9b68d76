#pragma once

#include <memory>
#include <vector>

#include "data/player/card_info.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class PopupController;
class SelectedCardManagePanel;
struct UserInfo;

// Every card that the player holds pieces of, in a card panel of its own, which shows each card
// at its full strength with the pieces held and the button that makes it. It is the scene
// "CardPieceViewer", and closes with its panel.
class CardPieceViewer : public Behaviour {
 public:
  // The cards of the stacks that hold any pieces; the stack at place p of the list is card
  // -10000 - p.
  static std::vector<std::shared_ptr<CardInfo>> DisplayCards(const UserInfo& user);

  void OnEnabled() override;
  void OnDisabled() override;

  // The back button's height while the viewer is open, if it is to move.
  float backBtnY = 0;
  Ref<SelectedCardManagePanel> scmp;
  Ref<Node> popPos;
  Ref<PopupController> pc;

 private:
  void AfterPanelClosed();
};

}  // namespace orvalen
