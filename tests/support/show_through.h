#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "drive/driver.h"
#include "platform/render/bitmap.h"
#include "platform/render/drawable.h"
#include "platform/scene/world.h"

namespace orvalen {

// How many pixels of the window change once everything outside `cover` is hidden: none, when the
// cover hides all that lies beneath it. A channel may differ by a step or two, as blends round.
inline int PixelsShowingThrough(Driver& driver, const Node& cover) {
  const Bitmap whole = driver.Capture();
  std::vector<Ref<Drawable>> hidden;
  for (const Ref<Drawable>& drawable : World::Current().FindAll<Drawable>()) {
    if (drawable->IsEnabled() && !drawable->node().IsWithin(cover)) {
      drawable->SetEnabled(false);
      hidden.push_back(drawable);
    }
  }
  const Bitmap alone = driver.Capture();
  for (const Ref<Drawable>& drawable : hidden) {
    drawable->SetEnabled(true);
  }
  int showing = 0;
  for (int y = 0; y < whole.Height(); ++y) {
    for (int x = 0; x < whole.Width(); ++x) {
      const Pixel a = whole.At(x, y);
      const Pixel b = alone.At(x, y);
      const int apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      showing += apart > 3 ? 1 : 0;
    }
  }
  return showing;
}

}  // namespace orvalen
