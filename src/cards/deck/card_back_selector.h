#pragma once

#include <map>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class CardBackSelector;
class Grid;
class Image;
class Label;
class Picture;
class PopupController;
struct UserInfo;

// One of the player's card backs in the chooser, which a tap brings into focus.
class CardBackChoice : public Behaviour {
 public:
  void Apply(int cardBackID, Ref<CardBackSelector> owner);
  void ShowFocus(bool focused) const;
  void ShowInUse(bool used) const;
  void ShowNew(bool fresh) const;
  void OnClick();

  Ref<Picture> picture;
  Ref<Node> focus;
  Ref<Node> inUse;
  Ref<Node> newMark;
  int cardBackID = 0;

 private:
  Ref<CardBackSelector> owner_;
};

// The chooser of the card back of the deck in use, or of every deck, among the backs the player
// owns. It is the scene "CardBackSelector", which the preset bar loads over the card list. The
// backs are dealt one after the other, and the chooser cannot be closed while they are.
class CardBackSelector : public Behaviour {
 public:
  // Seconds between two backs as they are dealt: the more there are, the quicker, down to a floor.
  static float DealGap(int count);

  // Focuses a back: its name and story, whether the deck in use has it, and what may be done.
  void Apply(int selectedCardBackID);
  void Apply(const UserInfo& user);
  void ApplyToThisDeck();
  void ApplyToAllDeck();
  void ChangeCardBack(int deckIdx);
  void OnChanged(bool success, const Dict& reply);

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Label> selectedName;
  Ref<Label> selectedDesc;
  Ref<Button> applyToThisDeck;
  Ref<Button> applyToAllDeck;
  Ref<Node> objUsing;
  int selectedCardBackID = 0;
  Ref<PopupController> pc;
  Ref<Grid> grid;
  Ref<CardBackChoice> choiceTemplate;
  int count = 0;
  std::map<int, Ref<CardBackChoice>> cardViewers;
  bool showing = false;

 private:
  Routine OnOpen();
  Routine CheckShowing();
  void Deal(const UserInfo& user);
};

}  // namespace orvalen
