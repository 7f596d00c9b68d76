/*
 * Keeps one table for the whole process, from rank to name, in which sorting layers are declared
 * and looked up.
 */
#include "platform/render/drawable.h"

#include <map>

#include "platform/core/error.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

// Built on the first call, so declarations made before main find it ready, whatever order files
// are initialised in.
std::map<int, std::string>& SortingLayerNames() {
  static std::map<int, std::string> names = {{0, "Default"}};
  return names;
}

}  // namespace

REFLECT_ENUM(Material, MEMBER(Tint), MEMBER(Additive), MEMBER(Grey), MEMBER(Silhouette),
             MEMBER(Outline));
COMPONENT(Renderer, FIELD(sortingLayer), FIELD(sortingOrder), FIELD(material), FIELD(color));

bool SortingLayer::Declare(std::string_view name, int rank) {
  // A rank holds one name, so declaring it again replaces the earlier name.
  SortingLayerNames()[rank] = name;
  return true;
}

SortingLayer::SortingLayer(std::string_view name) {
  if (name.empty()) {
    return;
  }
  for (const auto& [rank, known] : SortingLayerNames()) {
    if (known == name) {
      rank_ = rank;
      return;
    }
  }
  throw Error("there is no sorting layer \"{}\"", name);
}

const std::string& SortingLayer::Name() const {
  return SortingLayerNames().at(rank_);
}

}  // namespace orvalen
