#pragma once

#include <memory>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class Picture;
struct RuneInfo;

// One rune: its symbol on the stone of its tier.
class RuneImg : public Behaviour {
 public:
  // No rune hides the pictures.
  virtual void SetRune(std::shared_ptr<RuneInfo> ri);
  void OnLocalize() const;

  void OnWake() override;

  Ref<Picture> stone;
  Ref<Picture> rune;
  std::shared_ptr<RuneInfo> currInfo;
  Ref<Label> runeName;
};

}  // namespace orvalen
