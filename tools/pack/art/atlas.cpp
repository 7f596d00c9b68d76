/*
 * Joins the PNGs of one atlas into a bundle and writes an index that tells where each begins and
 * how long it is. PackAtlas puts each picture through Admit, which reports a refused one to the
 * context and leaves it out of both files. Names are checked against context.sprites, which
 * outlasts a single atlas, so a sprite's name must be unique across atlases too.
 */
#include "pack/art/atlas.h"

#include <fmt/format.h>

#include <algorithm>

#include "pack/pack_context.h"

namespace orvalen {

namespace {

constexpr int kLongestSide = 2048;

// One line of the atlas's index, its fields apart by tabs: the game reads some 3,000 of them as it
// starts, and these take it a quarter of the time that an index in JSON did.
std::string Describe(const Picture& picture, size_t offset) {
  const Box& box = picture.box;
  const auto& [pivotX, pivotY] = picture.drawing.pivot;
  const auto& [left, top, right, bottom] = picture.drawing.border;
  // The pivot becomes a fraction of the box, with y turned to count from the bottom: in a box at
  // 10,20 of 40 by 80, the pivot 30,40 gives 0.5 and 0.75.
  return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", picture.drawing.name,
                     offset, picture.png.size(), picture.width, picture.height, box.width,
                     box.height, (pivotX - box.x) / box.width, 1 - (pivotY - box.y) / box.height,
                     left, top, right, bottom);
}

bool Admit(const Picture& picture, PackContext& context) {
  const Drawing& drawing = picture.drawing;
  if (drawing.name.empty() || drawing.name.find_first_of("\t\r\n") != std::string::npos) {
    context.Problem(
        drawing.source,
        fmt::format("the sprite \"{}\" needs a name on one line, without tabs", drawing.name));
    return false;
  }
  // The name is claimed here, before the size is checked, so even a sprite refused as too large
  // keeps others from using it.
  const auto [known, isNew] = context.sprites.emplace(drawing.name, drawing.source);
  if (!isNew) {
    context.Problem(drawing.source, fmt::format("the sprite \"{}\" is also in {}", drawing.name,
                                                known->second.generic_string()));
    return false;
  }
  if (std::max(picture.width, picture.height) > kLongestSide) {
    context.Problem(drawing.source,
                    fmt::format("the sprite \"{}\" is too large for an atlas", drawing.name));
    return false;
  }
  return true;
}

}  // namespace

void PackAtlas(const std::string& name, const std::vector<Picture>& pictures,
               PackContext& context) {
  std::string bundle;
  std::string index;
  for (const Picture& picture : pictures) {
    if (Admit(picture, context)) {
      // The index line must come first, while the bundle's size is still this picture's offset:
      // pictures of 300 and 200 bytes start at 0 and 300.
      index += Describe(picture, bundle.size());
      bundle += picture.png;
    }
  }
  context.store.Put(fmt::format("Atlas/{}.pictures", name), bundle);
  context.store.Put(fmt::format("Atlas/{}.sprites", name), index);
  context.atlases.insert(name);
}

}  // namespace orvalen
