#pragma once

#include "battle/view/game_view.h"

namespace orvalen {

// Where a card lies in the deck, counted from the bottom.
inline Vec3 PlaceInDeck(int depth) {
  const auto height = static_cast<float>(depth);
  return {0, height, -GameView::CARD_Z_GAP * height};
}

}  // namespace orvalen
