#pragma once

#include <optional>
#include <string>

#include "data/tables/shop_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;

// Shows the title of the first live event among the names it is given, and the time it has left.
class EventLabelController : public Behaviour {
 public:
  void UpdateEvent();
  void OnLocalize();

  void OnWake() override;
  void OnEnabled() override;

  // On a node of its own, which is hidden while there is no event.
  Ref<Label> label;
  // Comma-separated, in order of preference.
  std::string eventName;
  Ref<Label> timer;
  bool replaceSpaceToNewline = false;
  std::optional<EnchantEvent> eventInfo;

 private:
  Routine UpdateRemainTime(DateTime endDate);

  RoutineHandle coroutineUpdateRemainTime;
  RoutineHandle coroutineCheckEnd;
};

}  // namespace orvalen
