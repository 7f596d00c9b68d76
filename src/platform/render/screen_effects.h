#pragma once

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

namespace gl {
class Surface;
}

// Sits beside a camera and, while enabled, changes all that has been drawn up to and including that
// camera's picture. Later cameras draw over the result untouched.
class ScreenEffect : public Behaviour {
 public:
  virtual void Apply(gl::Surface& picture) const = 0;
};

class ScreenBlur : public ScreenEffect {
 public:
  float blurSize = 3;  // 0 is sharp, and 3 leaves only soft shapes.

  void Apply(gl::Surface& picture) const override;
};

// Takes the hues out of the picture and adds one colour in their place, as in an old photograph.
class ScreenTone : public ScreenEffect {
 public:
  Vec4 addColor = {0, 0, 0, 0};  // Its parts may be negative.
  float ratio = 0;               // From 0, for no effect, to 1.

  void Apply(gl::Surface& picture) const override;
};

}  // namespace orvalen
