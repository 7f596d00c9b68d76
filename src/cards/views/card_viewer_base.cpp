/*
 * Finds a card's portrait texture by name and puts it on a picture widget and its shadow, either
 * of which may be absent. The static overloads work on whatever widgets they are handed, while the
 * member overload runs them on the view's own pair and then sets visibility and tint.
 */
#include "cards/views/card_viewer_base.h"

#include "data/tables/card_rows.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/render/texture.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(CardViewerBase, OPTIONAL(cardImage), OPTIONAL(cardImageShadow));

namespace {

// Painted art sits a little to the left. The portraits of figures are centred.
float PortraitOffset(std::string_view img) {
  // Lower case makes the match ignore case: "Monster_01" and "KnightChar" give 0, "Knight" gives
  // -12.
  const std::string name = ToLower(img);
  return name.starts_with("monster") || name.ends_with("char") ? 0 : -12;
}

}  // namespace

void CardViewerBase::SetCardImage(std::string_view img, Pictures textures) {
  const TexturePtr portrait = Texture::Find(fmt::format("CharImg/{}", img));
  for (const Ref<Picture>& widget : textures) {
    if (widget) {
      widget->texture = portrait;
    }
  }
}

void CardViewerBase::SetCardImage(const MasterCard& mc, const Ref<Picture>& cardImg,
                                  const Ref<Picture>& cardShadow) {
  SetCardImage(mc.Img, {cardImg, cardShadow});
  if (cardImg) {
    // The scale goes on the parent, because the widget's own size is taken from the texture below.
    cardImg->node().Parent()->SetLocalScale(mc.ImageScale);
    cardImg->node().SetLocalPosition({PortraitOffset(mc.Img), 0, 0});
    cardImg->fit = Fit::Stretch;
    cardImg->UseNaturalSize();
  }
  if (cardShadow) {
    cardShadow->UseNaturalSize();
  }
}

void CardViewerBase::SetMonsterImage(std::string_view img, float height, Pictures textures) {
  SetCardImage(img, textures);
  for (const Ref<Picture>& widget : textures) {
    if (widget && widget->texture) {
      // Keeps the proportions: a 200 by 400 texture at height 300 has the factor 0.75 and becomes
      // 150 by 300.
      const Vec2 size = widget->texture->Size() * (height / widget->texture->Size().y);
      widget->SetSize({RoundHalfEven(size.x), RoundHalfEven(size.y)});
    }
  }
}

void CardViewerBase::SetCardImage(const MasterCard& mc, bool show, Color col) {
  SetCardImage(mc, cardImage, cardImageShadow);
  ShowPortrait(show);
  if (cardImage) {
    // The shadow keeps its own colour.
    cardImage->SetColor(col);
  }
}

void CardViewerBase::ShowPortrait(bool show) const {
  for (const Ref<Picture>& widget : {cardImage, cardImageShadow}) {
    if (widget) {
      widget->SetActive(show);
    }
  }
}

}  // namespace orvalen
