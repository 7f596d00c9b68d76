/*
 * Keeps one table of layer names for the whole program and builds layer masks from scene text
 * through it.
 */
#include "platform/scene/layers.h"

#include <map>
#include <string>

#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

std::map<std::string, int, std::less<>>& Names() {
  static std::map<std::string, int, std::less<>> names = {{"Default", kDefaultLayer},
                                                          {"UI", kUiLayer}};
  return names;
}

}  // namespace

int NameLayer(int layer, std::string_view name) {
  // A name that is already in the table keeps its first layer.
  Names().emplace(name, layer);
  return layer;
}

int LayerByName(std::string_view name) {
  if (const auto found = Names().find(name); found != Names().end()) {
    return found->second;
  }
  // Names win over numbers; text that does not parse becomes -1 and fails the range check.
  const int number = TryParseInt(name).value_or(-1);
  if (number < 0 || number >= kLayerCount) {
    throw Error("unknown layer \"{}\"", name);
  }
  return number;
}

LayerMask LayerMask::FromScene(std::string_view text) {
  LayerMask mask{0};
  // Words apply left to right from an empty mask: "UI 3" gives 0x28, while "-UI all" ends with
  // every bit set.
  for (const std::string& word : SplitWords(text, " ,")) {
    if (word == "all") {
      mask = {};
    } else if (word.starts_with('-')) {
      mask.bits &= ~Only(LayerByName(word.substr(1))).bits;
    } else {
      mask.bits |= Only(LayerByName(word)).bits;
    }
  }
  return mask;
}

}  // namespace orvalen
