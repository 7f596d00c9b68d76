#include "pack/art/atlas.h"

#include <fmt/format.h>

#include <algorithm>

#include "pack/pack_context.h"
#include "platform/core/json.h"
#include "platform/core/value.h"

namespace orvalen {

namespace {

constexpr int kLongestSide = 2048;

Dict Describe(const Picture& picture, size_t offset) {
  const Box& box = picture.box;
  const auto& [pivotX, pivotY] = picture.drawing.pivot;
  const auto& [left, top, right, bottom] = picture.drawing.border;
  return {{"bytes", List{static_cast<int>(offset), static_cast<int>(picture.png.size())}},
          {"pixels", List{picture.width, picture.height}},
          {"size", List{box.width, box.height}},
          {"pivot", List{(pivotX - box.x) / box.width, 1 - (pivotY - box.y) / box.height}},
          {"border", List{left, top, right, bottom}}};
}

bool Admit(const Picture& picture, PackContext& context) {
  const Drawing& drawing = picture.drawing;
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
  Dict sprites;
  for (const Picture& picture : pictures) {
    if (Admit(picture, context)) {
      sprites.Set(picture.drawing.name, Describe(picture, bundle.size()));
      bundle += picture.png;
    }
  }
  context.store.Put(fmt::format("Atlas/{}.pictures", name), bundle);
  context.store.Put(fmt::format("Atlas/{}.json", name), ToJson(Dict{{"sprites", sprites}}));
  context.atlases.insert(name);
}

}  // namespace orvalen
