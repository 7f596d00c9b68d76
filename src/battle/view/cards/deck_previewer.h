#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class AlphaTweener;
class CardViewer;
class Label;
class Panel;
class Widget;

// An overlay with a slot for each element and job, on which the cards can be laid out face up.
class DeckPreviewer : public Behaviour {
 public:
  // These answer whether they began.
  bool Show();
  // Gathers the cards back to their piles.
  bool Hide();
  void TooglePreview();
  // A card that no slot is meant for stays where it is.
  Routine ShowDeckPreview2(std::vector<Ref<CardViewer>> cvs);

  void OnStart() override;

  std::vector<Ref<Node>> slots;
  std::vector<Ref<AlphaTweener>> alpha;
  Ref<Panel> panel;
  Ref<Widget> classHolder;
  Ref<Widget> background;
  // The next toggle shows.
  bool toggle = true;
  bool showing = false;
  bool hiding = false;

 private:
  Routine ShowRoutine();
  Routine HideRoutine();
};

// Keeps a label on the number of cards that lie under some anchors.
class DeckCounter : public Behaviour {
 public:
  void OnFrame() override;

  std::vector<Ref<Node>> rootTransform;
  Ref<Label> text;
  int lastCnt = 0;
};

}  // namespace orvalen
