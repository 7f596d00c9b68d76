#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class Picture;

// The doctor's greeting, once for each battle screen, as he first improves the monsters.
class DoctorsLabIntroPopup : public Behaviour {
 public:
  void OnEnabled() override;

  // True when it was shown now; false from the second call on.
  bool Show();
  void Close();

  Ref<Picture> teller;
  Ref<Label> talk;

 private:
  bool first_ = true;
};

}  // namespace orvalen
