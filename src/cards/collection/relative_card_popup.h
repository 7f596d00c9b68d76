#pragma once

#include <vector>

#include "foundations/widgets/tooltip.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Image;
class Label;
class MenuCardViewer;
class PopupController;
class ScaleTweener;
class ScrollView;
class SelectedCardManagePanel;
struct MasterCard;
struct UserInfo;

// One card of a family: the player's own copy, or a dark stand-in when they have none, whether
// it is in the deck, and a button that puts it there.
class RelativeCardElt : public Behaviour {
 public:
  void Apply(int masterCardID, Ref<SelectedCardManagePanel> scmp, TooltipBtn::horizon horizon);
  void SetStartingMember();
  void OnStartingCardChanged(const UserInfo& user);

  void OnEnabled() override;

  Ref<Button> use;
  Ref<Label> status;
  Ref<MenuCardViewer> viewer;
  Ref<ScaleTweener> tween;
  Ref<TooltipBtn> tooltip;
  Ref<SelectedCardManagePanel> scmp;
  TooltipBtn::horizon horizon = TooltipBtn::horizon::center;

 private:
  int masterCardID_ = -1;
};

// Every card of the family of the card panel's card: those of the same type in the card table.
// The hub holds the one popup, which reuses its elements.
class RelativeCardPopup : public Behaviour {
 public:
  // Rows beyond these scroll.
  static constexpr int kMostRowsShown = 3;

  void Open(const MasterCard& mc, Ref<SelectedCardManagePanel> scmp);

  void OnWake() override;

  Ref<Label> title;
  Ref<Image> board;
  Ref<Image> innerBox;
  Ref<Grid> grid;
  Ref<ScrollView> scroll;
  Ref<RelativeCardElt> elementTemplate;
  Ref<PopupController> pc;
  std::vector<Ref<RelativeCardElt>> created;
  int oriBoardHeight = -1;
  int oriInnerBoxHeight = -1;

 private:
  void FitRows(int cards);
};

// Shows an input blocker while its own object is enabled.
class RepCardBlockerCtrl : public Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Node> blocker;
};

}  // namespace orvalen
