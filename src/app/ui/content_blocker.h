#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Button;
class Grid;

// Disables or hides a control whose content the operators have blocked, or that fails one of the
// checks bound to `additionalCondition`.
class ContentBlocker : public Behaviour {
 public:
  static void Apply(const std::vector<std::string>& tags);
  static bool CheckBlocking(std::string_view tag);

  void UpdateBlocking();
  // These are about the target, and hide the component's own switch.
  void SetEnabled(bool available);
  bool GetEnabled() const;

  // The checks. None of them enables anything.
  void CheckLevelupPack(int step);
  void CheckLevelupPack1() { CheckLevelupPack(1); }
  void CheckLevelupPack2() { CheckLevelupPack(2); }
  void CheckLevelupPack3() { CheckLevelupPack(3); }
  void CheckSpecialPriceProduct();
  void CheckNewUserPresent();
  void CheckWantedPoster();
  void CheckNotice();

  void OnWake() override;
  void OnEnabled() override { UpdateBlocking(); }

  std::string UITag;
  Ref<Node> target;
  Ref<Node> blocked;
  Ref<Button> button;
  bool hideWhenBlocking = false;
  Handlers additionalCondition;
  Ref<Grid> refreshGrid;

 private:
  void DisableIf(bool condition);

  static inline WorldLocal<std::vector<std::string>> blockContents;
};

}  // namespace orvalen
