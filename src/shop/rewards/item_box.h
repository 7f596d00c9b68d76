#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/general_reward.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
class Label;
class Picture;
class TooltipBtn;

// The levels of a rune bought by level, around the level asked for, as the server draws it.
std::string RuneLevelRange(int centre);

// The icon of one reward, with its count or name beneath. Template "ItemBox". It may be filled any
// number of times.
class ItemBox : public Behaviour {
 public:
  void SetBox(std::string title, std::string_view itemType, int num, int extra);
  void SetBox(std::string_view itemType, int num, int extra);
  void SetBox(const GeneralReward& reward);
  void SetPackageBox();
  void Acquired(bool acquired) const;
  // For words in place of a count, until the next fill.
  void TextMode(float fontSize);

  // `t` may be empty. A reward that has no text switches the button off.
  static void SetRewardTooltip(const Ref<TooltipBtn>& t, std::string_view rewardType,
                               int rewardValue, int extra);
  static void SetRewardTooltip(const Ref<TooltipBtn>& t, const GeneralReward& reward);

  void OnEnabled() override { LoadCardBackImg(); }

  Ref<Image> gemImg;
  Ref<Label> titleLabel;
  Ref<Label> gemNum;
  Ref<Image> acquiredImg;
  Ref<Picture> tex1;
  Ref<Picture> tex2;
  Ref<TooltipBtn> tooltip;

 private:
  void UndoLastFill();
  void ShowWords(std::string text);
  void ShowCardShape();
  void ShowGachaTicket(int row);
  void ShowPictures(const std::string& back, const std::string& front) const;
  void LoadCardBackImg();
  void OnTexture(TexturePtr texture);

  std::optional<float> oriGemImgSize;
  std::optional<Vec2> tex1OriSize;
  std::optional<float> oriGemNumFontSize;
  // The picture of a card back that has not arrived yet.
  std::optional<std::string> reservedCardBack;
  RoutineHandle loading_;
};

}  // namespace orvalen
