#pragma once

#include "app/ui/slide_panel.h"

namespace orvalen {

// The administrators' slide panels. What they hold is up to their scenes.
class AdminCommandBase : public SlidePanel {
 public:
  static bool IsSuperUser();
};

class AdminCardController : public SlidePanel {};
class AdminInformationPanel : public SlidePanel {};
class AdminQuestController : public SlidePanel {};
class AdminQuestElt : public Behaviour {};

// Not for players' builds: it removes itself as it wakes.
class AdminCommandTool : public SlidePanel {
 public:
  void OnWake() override;
};

}  // namespace orvalen
