#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class ItemBox;
class Label;
class PopupController;
class SelectedCardManagePanel;
struct CardInfo;
struct EvolveCondition;

// The card panel's evolve page: the card's grade now and after, the level cap it will reach, and
// the gems and doctor's notes that it costs (`Prices::Evolve`, which the server also follows).
class EvolveMenu : public Behaviour {
 public:
  // The cost kinds, in the order they are shown; also the item types of their boxes.
  static constexpr std::array<const char*, 5> gemName = {"FireGem", "WaterGem", "EarthGem",
                                                         "SuperGem", "DoctorNote"};

  void UpdateInfo();
  void EvolveNOW();
  void OnEvolveComplete(bool success, const Dict& data);
  Routine ApplyEvolve(bool success, Dict data);
  void InvisibleBlockOn();
  Routine OnClose();
  // Shows child i of `root` for every i up to `grade`.
  static void SetGrade(const Ref<Node>& root, int grade);

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<PopupController> pop;
  Ref<SelectedCardManagePanel> mom;
  Ref<Grid> grid;
  Ref<ItemBox> gemBoxTemplate;
  Ref<Node> curGrade;
  Ref<Node> nextGrade;
  Ref<Label> curLv;
  Ref<Label> nextLv;
  // Brass only while the card is at its cap and the player holds what the step costs.
  Ref<Button> evolveNow;
  std::shared_ptr<CardInfo> ci;
  const EvolveCondition* gemReq = nullptr;
};

}  // namespace orvalen
