#pragma once

#include <string>

#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class UserTooltip;
struct MasterCard;

// Shows a box of text beside its widget for as long as a finger rests on it.
class TooltipBtn : public Behaviour, public PointerListener {
 public:
  enum class Param { None, DeckCount, ReqDiaCntToBox, FriendPoint };
  enum class horizon { left, center, right };
  enum class vertical { bottom, center, top };

  // A key of the text table, or a composed text. Its {0} and {1} are `param1` and `param2`.
  std::string TOOLTIP_STRING;
  std::string desc;
  // `desc` was set by code, and is shown as it is.
  bool descTextOverride = false;
  Param param = Param::None;
  float param1 = 0;
  float param2 = 0;
  // The side of the widget that the box goes to.
  horizon x = horizon::center;
  vertical y = vertical::center;
  Vec2 pivot = {0, 0};
  int descWidth = 0;
  int fontSize = 12;
  bool isVertical = false;
  std::string sortingLayerName = "Default";
  Ref<UserTooltip> box;

  // Describes a card and its skills.
  void Apply(const MasterCard& card);
  bool IsShowing() const;

  void OnWake() override;
  void OnFrame() override;
  void OnDisabled() override { RemoveBox(); }
  void OnPress(bool pressed) override;

 private:
  void RefreshParam();
  void CreateBox();
  void RemoveBox();
};

// The box of a tooltip. It takes its text, and its place, from the button that shows it.
class UserTooltip : public Behaviour {
 public:
  Ref<Label> desc;
  Vec2 border = {20, 20};
  Vec2 margin = {10, 10};
  int defaultWidth = 200;
  // Carries the box outside the clipping of the list that the button is in.
  Ref<Node> follower;

  void Show(TooltipBtn& t);
  void DestroyTooltip();

 private:
  void Attach(TooltipBtn& t);
  void Place(const TooltipBtn& t);
  void KeepOnScreen();
};

}  // namespace orvalen
