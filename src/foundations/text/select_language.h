#pragma once

#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Widget;

// The panel with a button for each language of the text table.
class SelectLanguage : public Behaviour {
 public:
  // The button is named after its language.
  void OnLanguage(Ref<Node> button);

  void OnWake() override;
  void OnEnabled() override;

  Ref<Widget> board;
  Ref<Grid> grid;
  Ref<Button> buttonTemplate;

 private:
  std::vector<Ref<Button>> created_;
};

}  // namespace orvalen
