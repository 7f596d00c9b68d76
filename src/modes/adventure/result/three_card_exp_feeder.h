#pragma once

#include <memory>
#include <set>
#include <vector>

#include "data/player/user_info.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Count;
class MenuCardViewer;
struct RewardData;

// The three cards of the deck that get a battle's experience. The player may mark any of them to be
// drawn again, in the hope of a better combination.
class ThreeCardExpFeeder : public Behaviour {
 public:
  Routine Peek(OwnedCards cards, bool inputable);
  // Marks a card to be drawn again, or takes the mark off.
  void HandleCallback(const Ref<MenuCardViewer>& cv);
  void CancelAllDiscarded();
  void BlockCardInput() const;
  // Replaces the cards that differ from the server's final three.
  Routine Mulligan(OwnedCards cards);
  Routine Feed(RewardData reward);
  // Face down, on the pile.
  Ref<MenuCardViewer> CreateCardToFeed(const CardInfo& ci);

  std::vector<Ref<MenuCardViewer>> list;
  std::set<int> discarded;
  float lastMultiplier = 1;

  Ref<MenuCardViewer> cardTemplate;
  Ref<Node> origin;
  // The places, and the mark of each.
  std::vector<Ref<Node>> field;
  std::vector<Ref<Node>> xs;
  Ref<Count> multiplier;
  Ref<Node> numEffectTemplate;
  Ref<Node> cardLevelupEffectTemplate;
  AudioClipPtr cardMoveSnd;
  Handlers onDiscardsChanged;

 private:
  Routine Deal(size_t place);
  float ShowMultiplier(const OwnedCards& cards) const;
};

}  // namespace orvalen
