#pragma once

#include <string>
#include <string_view>

#include "platform/render/sprite.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/widget.h"

namespace orvalen {

// How a picture goes into a rectangle of another shape.
enum class Fit {
  Stretch,
  Inside,  // Whole and undistorted, with room to spare.
  Cover,   // Undistorted and filling the rectangle, with its ends cut off.
};

enum class FillMode { LeftToRight, RightToLeft, BottomToTop, TopToBottom, Clockwise };

// A widget that shows a sprite of an atlas, nine-sliced when the sprite has a border.
class Image : public Widget {
 public:
  Fit fit = Fit::Stretch;
  bool flipX = false;
  bool flipY = false;
  // The share that shows. A plain sprite is cut there; a sliced one shrinks and keeps its ends.
  float fillAmount = 1;
  FillMode fillMode = FillMode::LeftToRight;
  // Its sprite shows only within a ring or a disc about its middle, as rays and glows do: shown
  // whole and large, it is filled only there, and looks the same.
  bool round = false;

  // Empty while nothing shows.
  std::string SpriteName() const { return sprite_ ? sprite_->name : std::string(); }
  // A name that no sprite has shows nothing.
  void SetSprite(std::string_view name) { sprite_ = Sprite::Find(name); }
  // The same, but then it is an error. Scene files use this.
  void RequireSprite(std::string_view name);
  const SpritePtr& GetSprite() const { return sprite_; }
  // Shown in place of the sprite until it is set to none again.
  void SetOverlaySprite(SpritePtr sprite) { overlay_ = std::move(sprite); }
  void UseNaturalSize() { SetSize(Vec2(kUnset)); }
  // Decodes its sprite ahead of its first frame, at the size at which it is shown now.
  void Foresee(bool forNextScene = false) const;

 protected:
  Vec2 Measure() const override;
  void Paint(Canvas& canvas) override;

 private:
  SpritePtr sprite_;
  SpritePtr overlay_;
};

// A widget that shows a whole texture or a part of it.
class Picture : public Widget {
 public:
  TexturePtr texture;
  Rect uv = {0, 0, 1, 1};
  Fit fit = Fit::Stretch;

  void UseNaturalSize() { SetSize(Vec2(kUnset)); }
  // Decodes its texture ahead of its first frame, at the size at which it is shown now.
  void Foresee(bool forNextScene = false) const;

 protected:
  Vec2 Measure() const override;
  void Paint(Canvas& canvas) override;

 private:
  Vec2 NaturalSize() const;
};

// On a shade over the whole screen, holds the ambient loops beneath its parent (the popup that the
// shade darkens the screen for) still while a camera shows it: through the shade their motion can
// hardly be seen, and each of their frames would draw everything beneath it again. A shade all but
// clear holds nothing.
class ShadeHold : public Behaviour {
 public:
  // What the shade darkens the screen for, whose loops move on, when that is not its parent: a
  // story's stage stands beside the shade rather than within it.
  Ref<Node> cover;

  void OnFrame() override;
};

}  // namespace orvalen
