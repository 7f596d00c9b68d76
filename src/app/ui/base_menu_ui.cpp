/*
 * Drives a full-screen menu from the events of its OpenClose. Opening activates the node and plays
 * the tweens forward; closing runs CheckClose, which plays them back while the OpenClose waits.
 * The spinner menu adds nodes that are on only while it is open, and hands swipes that start on
 * its cards to one shared SwipeChecker.
 */
#include "app/ui/base_menu_ui.h"

#include "app/ui/open_close.h"
#include "app/ui/popup_manager.h"
#include "app/ui/small_behaviours.h"
#include "cards/deck/card_list_spinner.h"
#include "foundations/client_util.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

constexpr float kCloseSeconds = 0.5f;

// A control that has not woken has no collider yet, so any node with components gets a passer.
void PassSwipesOn(Node& node, const SpinMenuUI& menu) {
  // The test comes before the walk goes deeper, so everything under the excepted root is left
  // alone too.
  if (menu.exceptMessagePassRoot == node) {
    return;
  }
  // A node with its own SwipeChecker gets no passer, but its children are still walked.
  if (!node.Get<SwipeChecker>() && !node.ComponentList().empty()) {
    node.Add<MessagePasser>()->target = menu.swipeChecker;
  }
  for (const Ref<Node>& child : node.Children()) {
    PassSwipesOn(*child, menu);
  }
}

}  // namespace

COMPONENT(BaseMenuUI, FIELD(openClose), FIELD(mainObj));
COMPONENT(SpinMenuUI, BASE(BaseMenuUI), FIELD(childrenToOff), FIELD(swipeChecker), FIELD(spinner),
          FIELD(messagePass), OPTIONAL(exceptMessagePassRoot), OPTIONAL(dragGuide));

void BaseMenuUI::OnWake() {
  // This must last until destruction: the menu deactivates itself two lines below and needs the
  // event to come back.
  ListenUntilDestroyed(openClose->onOpenOverrider, &BaseMenuUI::OnOpen);
  tweens = mainObj->GetAll<Tweener>();
  SetActive(false);
}

void BaseMenuUI::OnEnabled() {
  // Without tweens there is nothing to wait for, so such a menu adds no half second to the close.
  if (!tweens.empty()) {
    openClose->RegisterCloseRoutine(this, &BaseMenuUI::CheckClose);
  }
  ListenWhileEnabled(openClose->onDidClose, &BaseMenuUI::OnClose);
}

void BaseMenuUI::OnDisabled() {
  if (openClose) {
    openClose->UnregisterCloseRoutine(this);
  }
}

void BaseMenuUI::OnOpen() {
  SetActive(true);
  for (const Ref<Tweener>& tween : tweens) {
    tween->PlayForward();
  }
}

Routine BaseMenuUI::CheckClose() {
  for (const Ref<Tweener>& tween : tweens) {
    tween->PlayReverse();
  }
  // The wait is fixed, so a reverse tween has to fit into half a second to be seen whole.
  co_await Seconds(kCloseSeconds);
}

void SpinMenuUI::OnWake() {
  BaseMenuUI::OnWake();
  if (messagePass) {
    PassSwipesOn(*spinner, *this);
  }
}

void SpinMenuUI::OnStart() {
  if (const Ref<CardListSpinner> pages = spinner->Get<CardListSpinner>()) {
    pages->Init();
  }
}

// A popup's window, over the menu's shade, would cut the hint across on a tall screen.
void SpinMenuUI::OnFrame() {
  if (!dragGuide) {
    return;
  }
  // The fallback is the menu's own layer, so the hint also stays hidden while the menu itself is
  // on the hidden layer.
  const int layer = PopupManager::Instance()->Top() ? OpenClose::kHiddenLayer : node().Layer();
  if (dragGuide->Layer() != layer) {
    ClientUtil::SetLayerRecursive(dragGuide, layer);
  }
}

void SpinMenuUI::OnOpen() {
  BaseMenuUI::OnOpen();
  for (const Ref<Node>& child : childrenToOff) {
    child->SetActive(true);
  }
}

void SpinMenuUI::OnClose() {
  BaseMenuUI::OnClose();
  for (const Ref<Node>& child : childrenToOff) {
    child->SetActive(false);
  }
}

}  // namespace orvalen
