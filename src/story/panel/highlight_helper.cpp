// How a tutorial lifts live menu and battle objects above the story's shade and puts them back.
#include "app/ui/small_behaviours.h"
#include "battle/view/cards/card_place.h"
#include "foundations/client_util.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/motion/clip_player.h"
#include "platform/render/camera.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(EventScenePanel::ButtonClickHelper);

namespace {

void SetTreeLayer(Node& root, int layer) {
  root.SetLayer(layer);
  for (const auto& child : root.ChildList()) {
    SetTreeLayer(*child, layer);
  }
}

}  // namespace

EventScenePanel::HighlightHelper::HighlightHelper(const NodeArg& target, const NodeArg& parent,
                                                  const Ref<Node>& effTemplate)
    : lift(target, parent), cardPlace(target->Get<CardPlace>()) {
  // The engine sorts a moved object into its new panel by itself: it needs no switching off and
  // on again to be drawn there.
  if (!effTemplate) {
    return;
  }
  eff = Instantiate(effTemplate, target);
  ClientUtil::InitTransform(eff);
  eff->SetLocalAngles(-target->LocalAngles());
  if (effTemplate->Name() == "TouchGuide") {
    if (const Ref<ClipPlayer> clips = eff->Get<ClipPlayer>()) {
      clips->Play("Touch");
    }
  }
  // The mark stands at the middle of the widget, wherever its pivot is.
  if (const Ref<UiElement> widget = target->Get<UiElement>()) {
    const Vec2 share = PivotShare(widget->GetPivot());
    eff->SetLocalPosition((0.5f - share.x) * widget->Width(), (0.5f - share.y) * widget->Height());
  }
  if (cardPlace && cardPlace->superDiscardPreEff) {
    oriEffLayer = cardPlace->superDiscardPreEff->Layer();
    SetTreeLayer(*cardPlace->superDiscardPreEff, parent->Layer());
  }
  SetTreeLayer(*eff, parent->Layer());
}

void EventScenePanel::HighlightHelper::Rollback() {
  if (!lift.IsLifted() || !lift.Target()) {
    return;
  }
  Lift::PutBackOptions back{.restoreActive = false};
  // A parent that was hidden meanwhile, on a layer that no camera draws, takes the target along.
  if (const Ref<Node> parent = lift.FormerParent(); parent && !Camera::Seeing(parent->Layer())) {
    back.layer = parent->Layer();
  }
  const bool hasParent = static_cast<bool>(lift.FormerParent());
  lift.PutBack(back);
  // Lifted without an effect, the card place's discard preview was never moved, and stays.
  if (cardPlace && cardPlace->superDiscardPreEff && oriEffLayer >= 0) {
    SetTreeLayer(*cardPlace->superDiscardPreEff, oriEffLayer);
  }
  if (eff) {
    eff->Destroy();
  }
  if (hasParent) {
    AfterRollback();
  }
}

void EventScenePanel::HighlightHelper::AfterRollback() {
  if (const Ref<Node> target = lift.Target()) {
    target->SetActive(lift.WasActive());
  }
}

EventScenePanel::EventScenePopupHelper::EventScenePopupHelper(const NodeArg& target,
                                                              const Ref<EventScenePanel>& esp)
    : HighlightHelper(target, esp->node().Parent(), nullptr),
      esp(esp),
      panel(target->Get<Panel>()) {
  if (panel) {
    oriSortingLayerName = panel->sortingLayer;
    panel->sortingLayer = SortingLayer("Top");
  }
  SetTreeLayer(*target, LayerByName("temp2"));
}

void EventScenePanel::EventScenePopupHelper::Rollback() {
  if (panel && oriSortingLayerName) {
    panel->sortingLayer = *oriSortingLayerName;
  }
  HighlightHelper::Rollback();
}

void EventScenePanel::EventScenePopupHelper::AfterRollback() {
  if (esp && esp->noFilter) {
    SetTreeLayer(*esp->noFilter, LayerByName("temp2"));
  }
}

Routine EventScenePanel::EventScenePopupHelper::CheckCloseAndRollBack() {
  const Ref<Node> popup = lift.Target();
  co_await While([popup] { return static_cast<bool>(popup) && popup->IsActive(); });
  Rollback();
}

void EventScenePanel::ButtonClickHelper::OnWake() {
  std::vector<Ref<SwipeChecker>> swipes = {Get<SwipeChecker>()};
  if (const Ref<MessagePasser> passer = Get<MessagePasser>()) {
    swipes.push_back(passer->target);
  }
  for (const Ref<SwipeChecker>& swipe : swipes) {
    if (swipe && swipe->IsEnabled()) {
      swipe->SetEnabled(false);
      backup.emplace_back(swipe);
    }
  }
}

void EventScenePanel::ButtonClickHelper::OnClick() {
  EventSceneController::Instance()->OnEvent("OnButtonClick");
}

void EventScenePanel::ButtonClickHelper::OnDestroyed() {
  for (const Ref<Behaviour>& each : backup) {
    if (each) {
      each->SetEnabled(true);
    }
  }
}

void EventScenePanel::ButtonClickHelper::Rollback() {
  RemoveFromNode();
}

}  // namespace orvalen
