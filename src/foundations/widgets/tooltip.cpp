/*
 * A press on a TooltipBtn composes the text, loads a UserTooltip from its template and keeps it in
 * `box`; the release, or disabling the button, destroys it. While the box exists, the button calls
 * Show on it every frame, which sets the text, the size, the parent and the place anew. Show
 * therefore has to give the same result when it is repeated, and creates its follower node just
 * once.
 */
#include "foundations/widgets/tooltip.h"

#include "data/game_context.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/widgets/movers.h"
#include "foundations/widgets/widget_host.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/scene/layers.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

REFLECT_ENUM(TooltipBtn::Param, MEMBER(None), MEMBER(DeckCount), MEMBER(ReqDiaCntToBox),
             MEMBER(FriendPoint));
REFLECT_ENUM(TooltipBtn::horizon, MEMBER(left), MEMBER(center), MEMBER(right));
REFLECT_ENUM(TooltipBtn::vertical, MEMBER(bottom), MEMBER(center), MEMBER(top));
COMPONENT(TooltipBtn, FIELD(TOOLTIP_STRING), FIELD(desc), FIELD(descTextOverride), FIELD(param),
          FIELD(param1), FIELD(param2), FIELD(x), FIELD(y), FIELD(descWidth), FIELD(fontSize),
          FIELD(isVertical), FIELD(sortingLayerName));
COMPONENT(UserTooltip, FIELD(desc), FIELD(border), FIELD(margin), FIELD(defaultWidth));

namespace {

using ClientUtil::GetLocalStr;

constexpr int kDescribedSkillLevel = 10;
constexpr float kSmallestReadableSize = 18;
// A text without a width of its own still has to wrap before it leaves the screen.
constexpr float kWidestText = 560;

// Jobs and elements share the trait name "Wild" but need different texts, so the caller names the
// key for it: a wild job reads "SCNDT_Wild_Job".
std::string TraitName(const std::string& trait, std::string_view wildKey) {
  return GetLocalStr("SCNDT_" + (trait == "Wild" ? std::string(wildKey) : trait));
}

std::string SkillLines(const MasterCard& card) {
  std::vector<std::string> lines;
  for (const MasterSkill* skill : card.GetSkills()) {
    // Entries with an ID of 0 or less get no line.
    if (skill->ID > 0) {
      lines.push_back(Format("{0} : {1}", skill->GetName(), skill->GetDesc(kDescribedSkillLevel)));
    }
  }
  return Join(lines, "\n");
}

}  // namespace

void TooltipBtn::Apply(const MasterCard& card) {
  TOOLTIP_STRING = Format("[{0}]{1} ({2}, {3}, {4})[-]\n\n[{5}]\n{6}",
                          GameContext::Current().GetTierColorHTML(card.Tier), card.GetName(),
                          GetLocalStr(Format("CARD_TIER_{0}", card.Tier)),
                          TraitName(card.Job, "Wild_Job"), TraitName(card.Element, "Wild_Element"),
                          GetLocalStr("LABEL_SKILL_COUNT"), SkillLines(card));
}

bool TooltipBtn::IsShowing() const {
  return box && box->IsActive();
}

void TooltipBtn::OnWake() {
  node().GetOrAdd<TouchArea>();
}

// Showing the box again each frame keeps it beside a widget that moves, and brings in changes to
// `desc`.
void TooltipBtn::OnFrame() {
  if (box) {
    box->Show(*this);
  }
}

void TooltipBtn::OnPress(bool pressed) {
  // The enumerators count 0, 1, 2, so less 1 they become a direction: left and center give (-1,
  // 0), right and top give (1, 1). Their order must stay as it is.
  pivot = Vec2(static_cast<int>(x), static_cast<int>(y)) - 1.0f;
  if (!pressed) {
    // An empty TOOLTIP_STRING keeps the box from opening, even where descTextOverride supplies the
    // text.
    RemoveBox();
  } else if (!box && !TOOLTIP_STRING.empty()) {
    // The numbers must be fetched before the text is formatted with them.
    RefreshParam();
    if (!descTextOverride) {
      desc = Format(GetLocalStr(TOOLTIP_STRING), param1, param2);
    }
    CreateBox();
  }
}

void TooltipBtn::RefreshParam() {
  switch (param) {
    case Param::DeckCount:
      param1 = static_cast<float>(WidgetHost::Current().CardsLeftInDeck());
      break;
    case Param::ReqDiaCntToBox:
      param1 = static_cast<float>(MasterTable::Instance().Constants().ReqDiaCntToBox);
      break;
    case Param::FriendPoint:
      param1 = static_cast<float>(CurrentPlayer().FriendPoint);
      break;
    case Param::None:
      break;
  }
}

void TooltipBtn::CreateBox() {
  box = Instantiate(LoadTemplate("Tooltip"))->Get<UserTooltip>();
  // The first Show gives the box its parent, which the scale below is worked out from.
  box->Show(*this);
  if (!sortingLayerName.empty()) {
    box->Get<Panel>()->sortingLayer = SortingLayer(sortingLayerName);
  }
  // The box is as large on a small card as on a large one.
  if (const Ref<UiRoot> root = GetInParents<UiRoot>()) {
    // Cancels the parent's scale: with a root at 0.002 and a parent at 0.004 the local scale is
    // 0.5, which brings the box back to 0.002 in the world. Place uses that scale for the size of
    // the box, hence the second Show.
    box->node().SetLocalScale(root->node().WorldScale() / box->node().Parent()->WorldScale());
    box->Show(*this);
  }
}

void TooltipBtn::RemoveBox() {
  // `box` is emptied before the destruction, so a release followed by OnDisabled destroys it once.
  if (const Ref<UserTooltip> shown = std::exchange(box, nullptr)) {
    shown->DestroyTooltip();
  }
}

// The order matters: the panel's size comes from the wrapped text, Place needs that size and the
// parent, and KeepOnScreen corrects the finished place.
void UserTooltip::Show(TooltipBtn& t) {
  desc->fontSize = std::max(kSmallestReadableSize, static_cast<float>(t.fontSize));
  desc->SetText(t.desc);
  // Wrapping only begins at this width, and the box closes around what the text really takes.
  desc->overflow = Overflow::ResizeHeight;
  desc->SetWidth(t.descWidth > 0 ? static_cast<float>(t.descWidth) : kWidestText);
  Get<Panel>()->SetSize(desc->TextSize() + border);
  Attach(t);
  SetActive(true);
  Place(t);
  KeepOnScreen();
}

// The box is a child of the follower where there is one, and goes with it.
void UserTooltip::DestroyTooltip() {
  (follower ? *follower : node()).Destroy();
}

void UserTooltip::Attach(TooltipBtn& t) {
  if (const Ref<ScrollView> list = t.GetInParents<ScrollView>(); list && !follower) {
    follower = Node::Create("TooltipFollower", list->node().Parent());
    // Place runs later in the same Show, so the follower has to stand at the button already.
    follower->SetPosition(t.node().Position());
    const Ref<PositionFollow> follow = follower->Add<PositionFollow>();
    follow->target = t.node();
    follow->damping = 0;
  }
  const Ref<Node> parent = follower ? follower : t.node();
  // The transform is initialised only on a change of parent; doing so every frame would undo the
  // scale that CreateBox sets.
  if (node().Parent() != parent) {
    node().SetParent(parent);
    ClientUtil::InitTransform(node());
  }
  // In the main menu, "temp" holds what is drawn in front of the blur by a camera of its own.
  const bool lifted = IsSceneLoaded("MainMenu") && t.node().Layer() == LayerByName("temp");
  const int layer = lifted ? kUiLayer : t.node().Layer();
  if (node().Layer() != layer) {
    ClientUtil::SetLayerRecursive(node(), layer, true);
  }
}

void UserTooltip::Place(const TooltipBtn& t) {
  const Ref<Widget> widget = t.Get<Widget>();
  const Rect button = widget ? widget->BoundsIn(*node().Parent()) : Rect{};
  const Vec2 size = Get<Panel>()->Size() * Vec2(node().LocalScale());
  // For a button of 100 by 40 at the origin, a box of 200 by 80, margins of 10 and pivot (1, 1),
  // this gives (155, 65): diagonally outside the button.
  Vec2 position = button.Center() + t.pivot / 2.0f * (size + button.Size() + margin);
  const int across = t.isVertical ? 0 : 1;
  // Takes the offset back on one axis, so that the box lines up with the button there. In the
  // example y becomes 65 - 45 = 20, and the lower edges of both lie at -20.
  position[across] -= t.pivot[across] * (button.Size()[across] + margin[across] / 2);
  node().SetLocalPosition(Vec3(position, 0));
}

void UserTooltip::KeepOnScreen() {
  const Ref<UiRoot> root = GetInParents<UiRoot>();
  if (!root) {
    return;
  }
  const Rect screen = root->LocalRect();
  const Rect box = Get<Panel>()->BoundsIn(root->node());
  // A box that reaches 30 units past the right edge gets a push of -30 in x; one that lies inside
  // gets 0.
  const Vec2 push =
      glm::max(screen.Min() - box.Min(), Vec2(0)) + glm::min(screen.Max() - box.Max(), Vec2(0));
  if (push != Vec2(0)) {
    // The fourth component is 0 because the push is a direction: the root's scale and rotation
    // apply to it, its position does not.
    node().SetPosition(node().Position() + Vec3(root->node().WorldMatrix() * Vec4(push, 0, 0)));
  }
}

}  // namespace orvalen
