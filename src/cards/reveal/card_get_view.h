#pragma once

#include <memory>
#include <vector>

#include "cards/reveal/card_reveal_view.h"
#include "data/player/card_info.h"
#include "foundations/sound/sound_manager.h"

namespace orvalen {

class Button;
class GachaCardArea;
class SelectedCardManagePanel;

// Reveals one card won outside the gacha: crafted, from a reward, or handed out by any reply. The
// hub queues it as the popup "CardGetView" with the card as the ticket's extra. The card drops
// into a reveal area, the player turns it over, and a tap opens it in the popup's own card panel.
// The card is the player's before the popup shows, so leaving early loses nothing; before the
// turn, leaving is asked about all the same.
class CardGetView : public CardRevealView {
 public:
  using NotiPopupView::SetData;
  // `data` is the std::shared_ptr<CardInfo> to reveal.
  void SetData(const std::string& title, const Text& text, Action yesAct, Action noAct,
               std::any data) override;
  void Show(std::shared_ptr<CardInfo> ci);
  void OpenSelectedCard(GachaCardArea& area) override;
  // A touch anywhere, once the card is revealed, closes at once.
  void TouchToClose();
  // The popup's buttons stand still while its card panel is over it, and wake again after.
  void BlurOn();
  void BlurOff();
  Routine CheckClose();
  // The card turns its back and flies into the touch notice.
  void GoToHome();
  bool IsRevealed() const;

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<GachaCardArea> singleArea;
  Ref<Node> touchNoti;
  // How to turn the card over, until it is.
  Ref<Node> turnHint;
  AudioClipPtr soundFirework;
  Ref<GachaCardArea> createdCardArea;
  Vec2 oriGravity = {0, 0};
  // Made from `scmpTemplate` when a card is first opened.
  Ref<SelectedCardManagePanel> scmp;
  Ref<Node> scmpTemplate;

 private:
  Routine Reveal(std::shared_ptr<CardInfo> ci);
  Ref<SelectedCardManagePanel> Panel();
  void SetStageLayer(int layer);

  std::vector<std::pair<Ref<Button>, bool>> selectableObj_;
};

}  // namespace orvalen
