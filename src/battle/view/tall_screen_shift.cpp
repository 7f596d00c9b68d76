#include <algorithm>
#include <utility>

#include "platform/render/screen.h"
#include "platform/scene/register.h"
#include "platform/ui/panel.h"

namespace orvalen {

// Moves its node down by a share of the room that a tall screen adds below the canvas: with 1 it
// keeps to the bottom edge.
class TallScreenShift : public Behaviour {
 public:
  float share = 1;

  void OnWake() override { OnFrame(); }

  void OnFrame() override {
    const float shift = share * std::max(0.0f, UiRoot::ScreenSize().y - Screen::kCanvas.y) / 2;
    if (shift != shift_) {
      node().SetLocalY(node().LocalPosition().y + std::exchange(shift_, shift) - shift);
    }
  }

 private:
  float shift_ = 0;
};

COMPONENT(TallScreenShift, FIELD(share));

}  // namespace orvalen
