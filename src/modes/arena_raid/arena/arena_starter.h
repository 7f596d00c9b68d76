#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class DeckPreviewer;
class Label;

// The arena's opening, on the battle screen: the arena's name, the cards that the run starts with
// laid out face up, and the player's go-ahead before they fly onto the draft's deck.
class ArenaStarter : public Behaviour {
 public:
  Routine Show();
  void OnNext();

  Ref<Label> title;
  Ref<DeckPreviewer> previewer;
  Ref<Node> nextBtn;

 private:
  bool next_ = false;
};

}  // namespace orvalen
