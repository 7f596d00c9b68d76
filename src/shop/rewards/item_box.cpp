/*
 * Draws one reward as an icon with a caption, and gives it a tooltip. The SetBox overloads all end
 * in the one that takes a type and a number, which restores the box, picks the picture and words
 * by type, and then sets the tooltip. Boxes are reused, so a fill that changes a size keeps the
 * old value in an optional, and UndoLastFill puts it back before the next fill. Card backs come
 * from a download, which waits until the box is active and finishes in OnTexture.
 */
#include "shop/rewards/item_box.h"

#include <algorithm>

#include "data/game_context.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/rewards/reward_pieces.h"

namespace orvalen {

COMPONENT(ItemBox, FIELD(gemImg), OPTIONAL(titleLabel), FIELD(gemNum), OPTIONAL(acquiredImg),
          OPTIONAL(tex1), OPTIONAL(tex2), OPTIONAL(tooltip));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kWordsSize = 12;
// Width over height: a picture 64 high becomes 45 wide, rounded from 44.8.
constexpr float kCardAspect = 0.7f;

}  // namespace

std::string RuneLevelRange(int centre) {
  // The upper end is capped at the highest level that an enabled rune requires. With a centre of
  // 50, a range of 5 and a highest level of 52, the text runs from 45 to 52.
  const MasterTable& tables = MasterTable::Instance();
  int highest = 0;
  for (const MasterRune& rune : tables.MasterRune) {
    if (rune.Enabled) {
      highest = std::max(highest, rune.ReqLv);
    }
  }
  const int range = tables.Constants().RandomRuneLevelRange;
  return Format(GetLocalStr("LEVEL_RANGE"), centre - range, std::min(centre + range, highest));
}

void ItemBox::SetBox(std::string title, std::string_view itemType, int num, int extra) {
  if (titleLabel) {
    titleLabel->SetText(std::move(title));
  }
  SetBox(itemType, num, extra);
}

void ItemBox::SetBox(const GeneralReward& reward) {
  SetBox(reward.RewardType, reward.RewardValue, reward.Extra);
}

void ItemBox::SetBox(std::string_view itemType, int num, int extra) {
  const MasterTable& tables = MasterTable::Instance();
  // This has to come first, since the branches below resize and hide widgets on the assumption
  // that they start from the original layout.
  UndoLastFill();
  if (itemType == "CustomEvent") {
    gemImg->SetSprite("cash_3");
    // The line of hours shows at least 1, so a reward that leaves extra at 0 still reads as one
    // hour.
    ShowWords(GetLocalStr(fmt::format("CustomEvent{}", num)) +
              RewardPieces::HoursLine(std::max(extra, 1)));
  } else if (itemType == "RandomCard") {
    ShowCardShape();
    // Set after ShowCardShape, which puts the plain card back there.
    gemImg->SetSprite(RewardPieces::TierCardBack(num));
    gemNum->SetText(GetLocalStr(fmt::format("CARD_TIER_{}", num)));
  } else if (itemType == "RandomRune") {
    gemImg->SetSprite("Rune");
    gemNum->SetText("");
  } else if (itemType == "RandomRuneByRange") {
    gemImg->SetSprite("Rune");
    ShowWords(RuneLevelRange(num));
  } else if (itemType == "Rune") {
    gemImg->SetSprite("Rune");
    ShowWords(tables.MasterRune[num].GetName());
  } else if (itemType == "PosedRune") {
    // The number packs a whole rune, and PosedRune unpacks it: the stone goes behind, the rune's
    // own picture in front.
    const RuneInfo rune = RewardPieces::PosedRune(num);
    ShowPictures(rune.StoneImg(), tables.MasterRune[rune.MasterID].Img);
    ShowWords(tables.MasterRune[rune.MasterID].GetName());
  } else if (itemType == "Card") {
    ShowCardShape();
    ShowWords(tables.MasterCard[num].GetName());
  } else if (itemType == "GachaTicket") {
    ShowGachaTicket(num);
  } else if (itemType == "CardBack") {
    gemImg->SetActive(false);
    ShowWords(GetLocalStr("LABEL_CARD_BACK"));
    if (tex1) {
      // Only the name is kept here, because LoadCardBackImg does nothing while the box is hidden.
      // The name is reserved only when tex1 exists, so OnTexture can use tex1 without a test.
      reservedCardBack = tables.MasterCardBack[num].Img;
      LoadCardBackImg();
    }
  } else if (itemType == "WantedPosterDropItem") {
    ShowPictures("DropItem/" + RewardPieces::WantedItem(), "");
    gemNum->SetText(ToText(num, "N0"));
  } else {
    // A type without a branch of its own names its sprite, and its number is shown as an amount. A
    // new type of this kind needs a sprite of the same name.
    gemImg->SetSprite(itemType);
    gemNum->SetText(ToText(num, "N0"));
  }
  SetRewardTooltip(tooltip, itemType, num, extra);
}

void ItemBox::SetPackageBox() {
  UndoLastFill();
  if (tooltip) {
    // This fill does not pass through SetRewardTooltip, so the last reward's tooltip has to be
    // switched off here.
    tooltip->SetEnabled(false);
  }
  gemImg->SetSprite("mail_02");
  gemNum->SetText("");
}

void ItemBox::UndoLastFill() {
  // Stopped before anything is restored, so that a card back still loading cannot land in a box
  // that now shows something else.
  loading_.Stop();
  reservedCardBack.reset();
  SetActive(true);
  for (const Ref<Picture>& layer : {tex1, tex2}) {
    if (layer) {
      layer->texture = nullptr;
    }
  }
  gemImg->SetActive(true);
  // The exchange empties the optional as it reads it, so a size is restored once, and only if the
  // last fill changed it.
  if (const std::optional<float> width = std::exchange(oriGemImgSize, {})) {
    gemImg->SetWidth(*width);
  }
  if (const std::optional<Vec2> size = std::exchange(tex1OriSize, {})) {
    tex1->SetSize(*size);
  }
  if (const std::optional<float> size = std::exchange(oriGemNumFontSize, {})) {
    gemNum->fontSize = *size;
  }
}

void ItemBox::TextMode(float fontSize) {
  // Keeps the size from before the first change: going from 20 to 12 and then to 10 still restores
  // 20.
  oriGemNumFontSize = oriGemNumFontSize.value_or(gemNum->fontSize);
  gemNum->fontSize = fontSize;
  gemNum->align = TextAlign::Center;
}

void ItemBox::ShowWords(std::string text) {
  TextMode(kWordsSize);
  gemNum->SetText(std::move(text));
}

void ItemBox::ShowCardShape() {
  gemImg->SetSprite("card_back");
  oriGemImgSize = gemImg->Height();
  gemImg->SetWidth(RoundHalfEven(gemImg->Height() * kCardAspect));
}

void ItemBox::ShowGachaTicket(int row) {
  const GachaTable& draw = MasterTable::Instance().GachaTable[row];
  ShowCardShape();
  // Only these two kinds of draw promise a tier, so the others show question marks at the normal
  // text size.
  if (draw.ChanceType != "LegendOnly" && draw.ChanceType != "HeroOnly") {
    gemNum->SetText("???");
    return;
  }
  const int tier = draw.ChanceType == "LegendOnly" ? 3 : 2;
  std::string text;
  // Each filter that is set adds a line above the tier: a HeroOnly draw with an Element but no
  // Category gives the element, then the text for tier 2.
  for (const std::string& filter : {draw.Element, draw.Category}) {
    if (!Util::IsNullOrEmptyOrNone(filter)) {
      text += GetLocalStr("SCNDT_" + filter) + "\n";
    }
  }
  ShowWords(WithTierColor(text + GetLocalStr(fmt::format("GET_CARD_TIRE_{}", tier)), tier));
}

void ItemBox::ShowPictures(const std::string& back, const std::string& front) const {
  gemImg->SetActive(false);
  for (const auto& [layer, name] : {std::pair(tex1, back), std::pair(tex2, front)}) {
    // An empty name leaves its layer alone, which is how a reward with a single picture uses this.
    if (layer && !name.empty()) {
      layer->SetActive(true);
      ClientUtil::LoadTexture(name, layer);
    }
  }
}

// A load that was cut short by hiding the box starts again when it is next shown.
void ItemBox::LoadCardBackImg() {
  if (reservedCardBack && node().IsActive()) {
    RestartRoutine(loading_, ClientUtil::LoadTexture(ClientUtil::ReplaceCDN(*reservedCardBack),
                                                     IfAlive(&ItemBox::OnTexture)));
  }
}

void ItemBox::OnTexture(TexturePtr texture) {
  // With the name cleared, a later LoadCardBackImg neither loads the picture again nor shrinks it
  // a second time.
  reservedCardBack.reset();
  tex1->SetActive(true);
  tex1->texture = std::move(texture);
  // Saved before the resize, because the height is scaled from its present value: 100 becomes 80,
  // and without the restore the next card back would become 64.
  tex1OriSize = tex1->Size();
  tex1->SetSize(
      {RoundHalfEven(gemImg->Height() * kCardAspect), RoundHalfEven(tex1->Height() * 0.8f)});
}

void ItemBox::Acquired(bool acquired) const {
  if (acquiredImg) {
    acquiredImg->SetActive(acquired);
  }
  for (const Ref<Widget>& picture : std::initializer_list<Ref<Widget>>{gemImg, tex1, tex2}) {
    if (picture) {
      // White keeps the picture's colours, so only the opacity is halved for a reward already
      // acquired.
      picture->SetColor({1, 1, 1, acquired ? 0.5f : 1.0f});
    }
  }
}

void ItemBox::SetRewardTooltip(const Ref<TooltipBtn>& t, const GeneralReward& reward) {
  SetRewardTooltip(t, reward.RewardType, reward.RewardValue, 0);
}

void ItemBox::SetRewardTooltip(const Ref<TooltipBtn>& t, std::string_view rewardType,
                               int rewardValue, int /*extra*/) {
  if (!t) {
    return;
  }
  const MasterTable& tables = MasterTable::Instance();
  bool hasText = true;
  if (rewardType == "Card") {
    t->Apply(tables.MasterCard[rewardValue]);
  } else if (rewardType == "Rune") {
    t->TOOLTIP_STRING = tables.MasterRune[rewardValue].GetTooltip();
  } else if (rewardType == "PosedRune") {
    t->TOOLTIP_STRING =
        tables.MasterRune[RewardPieces::PosedRune(rewardValue).MasterID].GetTooltip();
  } else {
    // The number joins the key only for CustomEvent, where each has its own text: number 3 gives
    // TOOLTIP_CUSTOMEVENT3.
    const std::string key = "TOOLTIP_" + ToUpper(rewardType) +
                            (rewardType == "CustomEvent" ? std::to_string(rewardValue) : "");
    t->TOOLTIP_STRING = GetLocalStr(key);
    // Getting the key itself back is taken to mean that there is no text, and the tooltip is then
    // disabled instead of showing the raw key.
    hasText = t->TOOLTIP_STRING != key;
  }
  t->SetEnabled(hasText);
}

}  // namespace orvalen
