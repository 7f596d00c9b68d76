#pragma once

#include <memory>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;
class SelectedCardManagePanel;
struct CardInfo;

// The pieces of the card panel's card, and the button that makes the card of them.
class CardPieceInfo : public Behaviour {
 public:
  // The panel calls it whenever it shows a card. Only a card of pieces shows the counter.
  void Apply(std::shared_ptr<CardInfo> card, Ref<SelectedCardManagePanel> panel);
  void SummonByPiece();
  void OnSummoned(bool success, const Dict& reply);

  Ref<Button> summonBtn;
  // How many cards the pieces make, on a badge of its own.
  Ref<Label> summonCount;
  Ref<Node> summonBadge;
  Ref<Node> summonBlink;
  // Held of asked, "45 / 20".
  Ref<Label> pieces;
  std::shared_ptr<CardInfo> ci;
  Ref<SelectedCardManagePanel> owner;
};

}  // namespace orvalen
