#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;

// Offers to take back the deletion of an account, for as long as its grace period lasts.
class RestorePopup : public Behaviour {
 public:
  void Apply(const std::string& deadline, const std::string& requestTime);
  void Yes();
  void No();

  TimeSpan ts;
  Ref<Label> timer;
  Ref<Button> yesBtn;

 private:
  Routine CountDown(DateTime end);
  void OnRestored(bool success, const Dict& reply);

  RoutineHandle countdown_;
};

}  // namespace orvalen
