/*
 * Turns a card's element, tier, plus value, grade and level into sprite names, texts and colours,
 * and writes them to the widgets passed in. Nothing is kept between calls, so views can repeat
 * them whenever the card changes.
 */
#include "cards/views/card_dressing.h"

#include "data/player/card_info.h"
#include "data/tables/card_rows.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/reflect.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/theme.h"

namespace orvalen::CardDressing {

void ShowIf(const NodeArg& node, bool show) {
  if (node) {
    node->SetActive(show);
  }
}

void SetText(const Ref<Label>& label, std::string text) {
  if (label) {
    label->SetText(std::move(text));
  }
}

void SetSprite(const Ref<Image>& image, std::string_view sprite) {
  if (image) {
    image->SetSprite(sprite);
  }
}

std::string InnerSprite(std::string_view element) {
  return fmt::format("CardInner_{}", element == "Wild" ? "White" : element);
}

void ShowElement(const Ref<Image>& inner, CardAttribute element) {
  if (!inner) {
    return;
  }
  // In colour-blind mode Earth gets the white backdrop tinted with its attribute colour. Every
  // other case resets the tint to white, so a reused widget does not keep the last card's colour.
  const bool repainted = element == CardAttribute::Earth && ClientUtil::IsColorBlindMode();
  inner->SetSprite(InnerSprite(repainted ? "White" : EnumName(element)));
  inner->SetColor(repainted ? ClientUtil::GetAttributeColor(element) : Color::White());
}

void ShowTierFrame(const Ref<Image>& frame, int tier) {
  SetSprite(frame, fmt::format("card_frame_main_{}", std::max(tier, 0)));
}

void ShowTierGem(const Ref<Image>& gem, int tier) {
  SetSprite(gem, tier > 0 ? fmt::format("grade_{}", tier) : "");
}

void ShowPlus(const Ref<Label>& label, int plus) {
  SetText(label, plus > 0 ? fmt::format("+{}", plus) : "");
}

void ShowGrade(const Ref<Grid>& stars, int grade) {
  if (!stars) {
    return;
  }
  int index = 0;
  for (const Ref<Node>& star : stars->node().Children()) {
    // Grade 2 lights the stars at index 0, 1 and 2, and a grade of -1 hides them all. The grid is
    // laid out again afterwards because the number of active stars may have changed.
    star->SetActive(index++ <= grade);
  }
  stars->Reposition();
}

void ColorLevel(Label& label, const CardInfo& card, int level) {
  constexpr float kGrey = 208.0f / 255;
  const int cap = card.maxLevel();
  // The card's current cap can lie below the top level of its row. With a cap of 40 and a MaxLv of
  // 60, level 60 shines and level 39 is grey. Level 40 stays grey until Exp is within 1 of
  // GetAccExp(40): if that is 5000, then 4998 is grey and 4999 is red.
  label.gradient = level >= card.GetMasterCard().MaxLv;
  if (label.gradient) {
    label.SetColor(Color::White());
  } else if (level < cap || card.Exp < card.GetAccExp(cap) - 1) {
    label.SetColor({kGrey, kGrey, kGrey, 1});
  } else {
    label.SetColor(Theme::GetColor("bad"));
  }
}

std::string LevelText(int level) {
  return Format(ClientUtil::GetLocalStr("CODE_LV"), level);
}

}  // namespace orvalen::CardDressing
