#include "battle/view/cards/card_viewer.h"
#include "platform/scene/register.h"
#include "platform/ui/panel.h"

namespace orvalen {
namespace {

// Keeps a panel at the depth of a battle card. Both default to those on its own node.
class DepthController : public Behaviour {
 public:
  void OnStart() override {
    cv = cv ? cv : Get<CardViewer>();
    panel = panel ? panel : Get<Panel>();
  }

  void OnFrame() override {
    if (cv && panel) {
      panel->depth = cv->panelDepth();
    }
  }

  Ref<CardViewer> cv;
  Ref<Panel> panel;
};

}  // namespace

COMPONENT(DepthController, OPTIONAL(cv), OPTIONAL(panel));

}  // namespace orvalen
