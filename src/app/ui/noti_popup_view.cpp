/*
 * Shows a message and lets at most one of its two actions answer it. A click goes through Answer,
 * which closes the popup and runs the chosen action; a close from elsewhere arrives in onClose and
 * runs the no action. ClosedByClick keeps the two ways apart, and SetData clears it for each new
 * message.
 */
#include "app/ui/noti_popup_view.h"

#include "app/ui/black_blocker.h"
#include "app/ui/popup_controller.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(NotiPopupView, OPTIONAL(label), OPTIONAL(titleText), OPTIONAL(blocker),
          HANDLER(OnYesClick), HANDLER(OnNoClick), HANDLER(Close));

void NotiPopupView::OnWake() {
  pop = Get<PopupController>();
}

void NotiPopupView::OnEnabled() {
  if (pop) {
    ListenWhileEnabled(pop->onDidClose, &NotiPopupView::onClose);
  }
}

void NotiPopupView::SetData(const Text& text, Action yesAct, Action noAct, std::any data) {
  extra = std::move(data);
  SetActive(true);
  if (text && label) {
    label->SetText(*text);
  }
  RestartTweeners(this);
  if (blocker) {
    blocker->On();
  }
  yesA = std::move(yesAct);
  noA = std::move(noAct);
  ClosedByClick = false;
}

void NotiPopupView::SetData(const std::string& title, const Text& text, Action yesAct, Action noAct,
                            std::any data) {
  SetTitle(title);
  SetData(text, std::move(yesAct), std::move(noAct), std::move(data));
}

void NotiPopupView::SetTitle(const std::string& title) {
  if (titleText) {
    for (const Ref<Label>& part : titleText->GetAllInChildren<Label>()) {
      part->SetText(title);
    }
  }
}

// The close comes first, and the action is a copy, so that it may show this same view again.
void NotiPopupView::Answer(Action action) {
  // A close that no click began leaves ClosedByClick false, so a tap during it still counts.
  if (pop && pop->state == OpenClose::OpenCloseState::Closing && ClosedByClick) {
    // A second tap while the view is still on its way out.
    return;
  }
  // Set before Close, which can finish at once on an inactive panel and call onClose; with the
  // flag still false the no action would run too.
  ClosedByClick = true;
  if (pop) {
    pop->Close();
  }
  if (action) {
    action();
  }
}

void NotiPopupView::onClose() {
  // The exchange marks the message as answered before the action runs. The copy keeps the action
  // alive if it calls SetData and so replaces noA.
  if (!std::exchange(ClosedByClick, true) && noA) {
    const Action action = noA;
    action();
  }
}

}  // namespace orvalen
