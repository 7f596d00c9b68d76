#pragma once

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class Grid;
class Label;

// The button of one sign-in provider. Its node is named after the provider.
class AccountLinkButton : public Behaviour {
 public:
  void SetLinked(bool linked);

  Ref<Label> authType;
  Ref<Label> state;
  Color linkedColor;
};

// The page of the options that shows which providers the account is linked to.
class AccountLinkPage : public Behaviour {
 public:
  // How often it has been shown in this run.
  static inline WorldLocal<int> openCount;

  void UpdateButtons();

  void OnEnabled() override;

  Ref<Grid> grid;
  Ref<Label> title;
  Ref<Label> desc;
};

}  // namespace orvalen
