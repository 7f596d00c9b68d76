#pragma once

#include <memory>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/routine.h"

namespace orvalen {

class Grid;
class SelectedCardManagePanel;
class PopupController;
class SkillBox;
struct CardInfo;

// The skills of the card panel's card, one row each, on the panel's awake page. Each row can raise
// its skill.
class CardSkillMenu : public Behaviour {
 public:
  static constexpr int kRows = 3;

  void UpdateSelectedCardInfo(const std::shared_ptr<CardInfo>& ci);

  void OnEnabled() override;

  std::vector<Ref<SkillBox>> skillBoxes;
  Ref<SkillBox> skillBoxTemplate;
  // The panel that holds the list, which sets it.
  Ref<SelectedCardManagePanel> mom;
  Ref<Grid> grid;
  // The page's place on the popup stack: the back button returns to the card's page.
  Ref<PopupController> pop;

 private:
  Routine OnClose();
};

}  // namespace orvalen
