#pragma once

#include <vector>

#include "data/battle/card_combination_info.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class Picture;

// One combination: the cards that make it, and what it multiplies by at the player's mastery.
class CombinationHelpInnerBox : public Behaviour {
 public:
  void OnStart() override;
  void OnClass(JobCategory cat);
  void OnAtb(CombinationType type);

  std::vector<Ref<Image>> conditions;
  Ref<Picture> resultTexture;
  Ref<Label> resultMul;
  Ref<Label> conditionDesc;
  Ref<Label> comboName;
  CombinationType combi = CombinationType::Double;

 private:
  void Describe(CombinationType type);
};

// Explains the combinations, for one class and one element at a time.
class HelpWindow : public Behaviour {
 public:
  void OnEnabled() override;
  void NextClass();
  void NextAtb();
  void OnPopupClose();

  Ref<CombinationHelpInnerBox> elemental;
  Ref<CombinationHelpInnerBox> doubleJob;
  Ref<CombinationHelpInnerBox> flush;
  Ref<CombinationHelpInnerBox> straight;
  Ref<CombinationHelpInnerBox> triple;

 private:
  JobCategory currentClass = JobCategory::Sword;
  int currentElement = 0;
};

}  // namespace orvalen
