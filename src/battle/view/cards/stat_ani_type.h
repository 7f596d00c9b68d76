#pragma once

namespace orvalen {

// How a change of a card's numbers is shown.
enum class StatAniType {
  None,          // They jump.
  SwapPreview,   // They jump and pulse, as what would be.
  GoToBetter,    // They count their way there, and hop when they grow.
  BackToNormal,  // They jump, and a hop is left to end.
};

}  // namespace orvalen
