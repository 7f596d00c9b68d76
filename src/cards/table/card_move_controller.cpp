#include "cards/table/card_move_controller.h"

#include "app/menu/check_gesture.h"
#include "app/menu/main_menu_controller.h"
#include "cards/table/main_card_table.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"

namespace orvalen {
namespace {

constexpr float kGesturesBack = 0.5f;

void EnableGestures(bool enabled) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->checkGesture) {
    menu->checkGesture->SetEnabled(enabled);
  }
}

}  // namespace

COMPONENT(CardMoveController, FIELD(dungeonMenu), FIELD(targetButtons), HANDLER(CheckDelay));

// Each button is bound with its own index: which one was pressed is not left to whatever input
// happens to have selected.
void CardMoveController::OnWake() {
  obj = this;
  onClickOriginal.clear();
  for (int index = 0; index < std::ssize(targetButtons); ++index) {
    Handlers& handlers = targetButtons[index]->onClick;
    onClickOriginal.push_back(handlers);
    handlers.Clear();
    handlers.Add(this, [this, index] { CheckDelay(index); });
  }
}

void CardMoveController::CheckDelay(int index) {
  StopAllRoutines();
  StartRoutine(Delay(index));
}

// The card list opens at once, and the cards gather under it as it fades in: it soon covers the
// table, which need not be waited for. The other views show the table, so its cards go home first.
Routine CardMoveController::Delay(int index) {
  EnableGestures(false);
  const bool immediately = !dungeonMenu->IsActive();
  const Ref<MainCardTable> table = MainCardTable::obj;
  if (index == 0) {
    onClickOriginal.at(index).Call();
    if (table) {
      co_await table->GoToCardList(immediately, true);
    }
  } else {
    if (table) {
      co_await table->GoToDeck(immediately);
    }
    onClickOriginal.at(index).Call();
  }
  co_await Seconds(kGesturesBack);
  EnableGestures(true);
}

// A press that this cuts short would otherwise leave the gestures off for good.
void CardMoveController::GoToDeck(bool immediately) {
  StopAllRoutines();
  EnableGestures(true);
  if (const Ref<MainCardTable> table = MainCardTable::obj) {
    StartRoutine(table->GoToDeck(immediately));
  }
}

}  // namespace orvalen
