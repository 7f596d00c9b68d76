#pragma once

#include "app/admin/sended_param.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Label;

// A battle result that the server refused. A click replays that battle.
class ValidateFailerView : public Behaviour {
 public:
  void Apply(const Dict& record);
  void OnClick();

  Ref<Label> head;
  Ref<Label> detail;
  Ref<Label> date;
  SendedParam sendedParam;
};

// The operators' list of the latest refused battles of all players. Only super users get to see
// any.
class ValidateFailerList : public Behaviour {
 public:
  void OnStart() override { StartRoutine(Start()); }

  Ref<ValidateFailerView> rowTemplate;
  Ref<Grid> grid;

 private:
  Routine Start();
};

}  // namespace orvalen
