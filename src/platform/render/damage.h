#pragma once

#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_list.h"

namespace orvalen {

// The parts of a picture that change between two frames.
class Damage {
 public:
  // Adds where two lists of the same camera draw differently: every shape that is not the same,
  // at the same place in the order, in both. Only what they draw before `end` is compared, and the
  // batches marked in `redrawn` count as changed whole, as when their picture has been written to.
  void Compare(const DrawList& before, const DrawList& now, const Rect& viewport,
               DrawList::Place end = DrawList::kEnd, const std::vector<bool>& redrawn = {});
  void Add(const Rect& pixels);

  bool IsEmpty() const { return areas_.empty(); }
  // At most this many areas, in whole pixels, which together hold every change.
  std::vector<Rect> Areas(size_t most);

 private:
  void Add(std::span<const DrawList::DeviceVertex> vertices);
  void Compare(const DrawList::Batch& before, const DrawList::Batch& now, size_t shapes,
               bool redrawn);

  // Screen rectangles in clip space, left, bottom, right, top, while a list is compared.
  std::vector<Vec4> found_;
  // In pixels: left, bottom, right, top.
  std::vector<Vec4> areas_;
};

}  // namespace orvalen
