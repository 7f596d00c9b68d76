#pragma once

#include "platform/scene/behaviour.h"

// Behaviours that fit a scene to the shape and the resolution of the screen.
namespace orvalen {

class Camera;
class Grid;
class ScreenBlur;
class UiElement;
class Widget;

// On a screen narrower than 9:16, draws its camera back so that as much shows across.
class AdjustCameraPos : public Behaviour {
 public:
  static float GetHeightScale();

  void OnWake() override;
};

// On a screen narrower than 9:16, lets its camera draw only a band of that shape in the middle.
class AdjustDisplayRatio : public Behaviour {
 public:
  static float GetHeightScale();

  void OnWake() override;
};

// Makes a widget as high as what a perspective camera sees at its distance.
class AdjustHeightByCameraPos : public Behaviour {
 public:
  Ref<Camera> targetCamera;
  Ref<Widget> targetWidget;

  void OnWake() override;
};

// Makes its panel or widget taller on a screen taller than the canvas, by `share` of the height
// that the screen adds and by at most `most` units. What is anchored in it follows: the windows of
// the menus keep to the defaults, so that the account bar and the tabs stay in sight, and their
// lists show more rows while their art keeps its size. On a grid, which has no height of its own,
// its rows stand as much further apart between them, also when they are filled in later. The first
// `leave` units that the screen adds
// are left to what lies under it, which may need them more.
class GrowWithScreen : public Behaviour {
 public:
  float share = 0.5f;
  float most = 320;
  float leave = 0;

  // The height that a screen of this size adds to `height`.
  static float Growth(float share, float most, float leave = 0);

  void OnWake() override;
  void OnFrame() override;

 private:
  Ref<UiElement> element_;
  Ref<Grid> grid_;
  float grown_ = 0;
  // A grid's own row height, and the rows over which its growth was last shared.
  float cellHeight_ = 0;
  int rows_ = 0;
};

// Scales its node up on a screen taller than the canvas, as much as a thing `height` units high
// would grow by `share` of the height that the screen adds, and to at most `most` times its size:
// the art or the cards of a well that grows with the screen, so that they fill it rather than
// float in its middle.
class ScaleWithScreen : public Behaviour {
 public:
  float share = 0.5f;
  float height = 100;
  float most = 1.3f;

  void OnWake() override;
  void OnFrame() override;

 private:
  Vec3 usual_{1};
  float factor_ = 1;
};

// Keeps its node only on screens narrower than 9:16, or, given `room`, only on those that are at
// least as many units taller than the canvas.
class CheckLongDisplay : public Behaviour {
 public:
  float room = 0;

  void OnWake() override;
};

// Draws the game with the share of the display's pixels that the performance setting asks for. The
// window itself is the player's, and is never resized.
class ResolutionChanger : public Behaviour {
 public:
  static void Apply();

  void OnWake() override;
};

// Fades a screen blur in and out.
class BlurControl : public Behaviour {
 public:
  Ref<ScreenBlur> blur;
  bool isOn = false;
  float blurSize = 3;
  float blurSpeed = 0.3f;  // A frame.

  void OnFrame() override;
};

}  // namespace orvalen
