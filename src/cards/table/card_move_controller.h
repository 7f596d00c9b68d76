#pragma once

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Button;

// Moves the table's cards with the main menu's buttons that change the view: into the card list's
// frame as the first button opens the list over them, and back into the pile before the others
// show their view.
class CardMoveController : public Behaviour {
 public:
  static inline Ref<CardMoveController> obj;

  // The press of the wrapped button at `index`.
  void CheckDelay(int index);
  // Stops the moves under way and sends the cards home, as the map does when it opens.
  void GoToDeck(bool immediately = false);

  void OnWake() override;

  // Only whether it is shown counts: while it is not, the cards move at once.
  Ref<Node> dungeonMenu;
  // The card list's button first.
  std::vector<Ref<Button>> targetButtons;
  // Each button's own handlers, by the button's index.
  std::vector<Handlers> onClickOriginal;

 private:
  Routine Delay(int index);
};

}  // namespace orvalen
