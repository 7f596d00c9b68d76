#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/core/color.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Picture;
struct MasterCard;

// The base of every view of a card: it loads the card's portrait and sizes the widgets to it.
class CardViewerBase : public Behaviour {
 public:
  // Empty entries are skipped.
  using Pictures = std::initializer_list<Ref<Picture>>;

  // A name without a portrait leaves the widgets empty.
  static void SetCardImage(std::string_view img, Pictures textures);
  // Also scales the parent of `cardImg` as the row asks.
  static void SetCardImage(const MasterCard& mc, const Ref<Picture>& cardImg,
                           const Ref<Picture>& cardShadow);
  static void SetMonsterImage(std::string_view img, float height, Pictures textures);
  void SetCardImage(const MasterCard& mc, bool show, Color col);

  Ref<Picture> cardImage;
  Ref<Picture> cardImageShadow;

 protected:
  void ShowPortrait(bool show) const;
};

}  // namespace orvalen
