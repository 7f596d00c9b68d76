#pragma once

#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

// A named band of the drawing order. "Default" has rank 0, and a higher rank is in front.
class SortingLayer {
 public:
  // Makes a name known. Returns true, so that it can initialise a variable before main.
  static bool Declare(std::string_view name, int rank);

  SortingLayer() = default;
  // The empty name means "Default". Throws for an unknown one.
  explicit SortingLayer(std::string_view name);

  static SortingLayer FromScene(std::string_view name) { return SortingLayer(name); }

  int Rank() const { return rank_; }
  const std::string& Name() const;
  bool operator==(const SortingLayer&) const = default;

 private:
  int rank_ = 0;
};

// Where something comes in a camera's picture. Fields are compared from the first to the last, and
// higher is in front. Groups that tie go from high world z to low; whatever still ties is drawn in
// the order of the object tree.
struct DrawOrder {
  SortingLayer sortingLayer = {};
  int sortingOrder = 0;
  int groupDepth = 0;
  const Node* group = nullptr;  // An ancestor, such as a widget's panel. None: the node itself.
  int depth = 0;
};

// Anything that cameras draw. It is drawn while it is enabled and its object is active, by every
// camera that sees its object's layer.
class Drawable : public Behaviour {
 public:
  virtual DrawOrder Order() const = 0;
  // Called only for frames that are really drawn, so nothing but the picture may depend on it.
  virtual void Draw(DrawList& list) = 0;
  // False where this is clipped or faded away. A collider takes no presses at such a point when
  // this is the nearest drawable on or above its object.
  virtual bool ShowsPoint(Vec3 /*worldPoint*/) const { return true; }
  // What a player can read here, without markup. Tools find and check screens by it.
  virtual std::string ReadableText() const { return {}; }
};

// A drawable outside the widget toolkit, which carries its own place in the order.
class Renderer : public Drawable {
 public:
  SortingLayer sortingLayer;
  int sortingOrder = 0;
  Material material = Material::Tint;
  Color color;

  DrawOrder Order() const override { return {sortingLayer, sortingOrder}; }
};

}  // namespace orvalen
