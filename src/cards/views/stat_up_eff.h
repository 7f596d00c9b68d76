#pragma once

#include <string>

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class RigidBody2D;

// The token that a card throws into the air when one of its stats grows.
class StatUpEff : public Behaviour {
 public:
  void SetIcon(std::string_view stat) const;
  void SetValue(int num) const;
  void SetText(std::string text) const;
  void SetColor(Color color) const;

  void OnWake() override;
  void OnStart() override;

  Ref<RigidBody2D> body;
  float initSpeed = 10;
  Ref<Label> txt;
  Ref<Image> icon;
};

}  // namespace orvalen
