/*
 * Hands the picture to the device to be blurred or toned, and skips the call when the effect's
 * strength is zero or less.
 */
#include "platform/render/screen_effects.h"

#include "platform/render/gl/device.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

constexpr float kUnitsPerBlurSize = 6;

}  // namespace

COMPONENT(ScreenBlur, FIELD(blurSize));
COMPONENT(ScreenTone, FIELD(addColor), FIELD(ratio));

void ScreenBlur::Apply(gl::Surface& picture) const {
  if (blurSize > 0) {
    // Going through canvas units keeps the blur equally wide against the canvas when the render
    // scale changes.
    gl::Device::Get().Blur(picture, blurSize * kUnitsPerBlurSize * Screen::PixelsPerUnit());
  }
}

void ScreenTone::Apply(gl::Surface& picture) const {
  if (ratio > 0) {
    gl::Device::Get().Tone(picture, {addColor.r, addColor.g, addColor.b, addColor.a},
                           Clamp01(ratio));
  }
}

}  // namespace orvalen
