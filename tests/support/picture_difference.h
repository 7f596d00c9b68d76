#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/render/bitmap.h"

namespace orvalen {

// The most that any channel of any pixel differs by between two pictures of one size.
inline int LargestDifference(const Bitmap& a, const Bitmap& b) {
  int largest = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Pixel p = a.At(x, y);
      const Pixel q = b.At(x, y);
      largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                          std::abs(p.a - q.a)});
    }
  }
  return largest;
}

}  // namespace orvalen
