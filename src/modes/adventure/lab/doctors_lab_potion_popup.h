#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class DoctorsLabPotionPopup;
class Image;
class Label;
struct MasterLabPotion;

// One of the two potions that the doctor offers between lab stages.
class DoctorsLabPotionInfo : public Behaviour {
 public:
  void Apply(const Ref<DoctorsLabPotionPopup>& owner, const MasterLabPotion& mlp, int index);
  // Drinks it.
  void Select();
  void AddEffect(const Ref<Node>& effectTemplate);
  void DisableButton();

  Ref<Label> potionName;
  Ref<Image> img;
  Ref<Image> imgColored;
  Ref<Button> button;

 private:
  Ref<DoctorsLabPotionPopup> owner_;
  int potionID_ = 0;
  int index_ = 0;
};

// The doctor's choice of two potions, over the battle as a stage begins. The one drunk works by
// the battle's own rules; the battle screen closes the box once it has played it.
class DoctorsLabPotionPopup : public Behaviour {
 public:
  void OnDisabled() override;

  void Apply(const MasterLabPotion& mlp1, const MasterLabPotion& mlp2);
  // Under the chosen potion, the effect template of that name; none, nothing.
  void AddEffect(int index, const std::string& effectName);
  // What the potion did, above it.
  void Toast(const std::string& str, int index);
  void DisableButtons();
  void Close();

  std::vector<Ref<DoctorsLabPotionInfo>> potionInfo;
  std::vector<Ref<Node>> effTemplates;
  Ref<Label> toast;
};

}  // namespace orvalen
