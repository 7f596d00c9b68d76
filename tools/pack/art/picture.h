#pragma once

#include <string>
#include <vector>

#include "pack/art/drawing.h"

namespace orvalen {

class BakeCache;
class PackContext;

// A baked drawing.
struct Picture {
  Drawing drawing;

  // The part of the drawing that the pixels cover, and how many they are.
  Box box;
  int width = 0;
  int height = 0;
  std::string png;

  // Changes whenever the pixels do.
  std::string hash;
};

Picture BakePicture(Drawing drawing, const BakeCache& cache);

// Bakes on all cores. A drawing that fails is reported and left out.
std::vector<Picture> BakePictures(std::vector<Drawing> drawings, PackContext& context);

}  // namespace orvalen
