/*
 * Chooses one live event by name, shows its title and takes the label away when the event ends.
 * Enabling and every change of user or admin data make the choice afresh, while a change of
 * language only writes the title again. The end of the event and the optional countdown each run
 * in a routine of their own.
 */
#include "app/ui/event_label_controller.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "data/operator_rules.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {
namespace {

std::optional<EnchantEvent> FindEvent(std::string_view names) {
  const std::vector<EnchantEvent> events = Hub().GetCurrEvent();
  // The outer loop runs over the names, so their order decides: for "A,B" with both live the
  // result is A, even if the hub lists B first.
  for (const std::string& name : Split(names, ',')) {
    if (const auto found = std::ranges::find(events, name, &EnchantEvent::Atb);
        found != events.end()) {
      return *found;
    }
  }
  return std::nullopt;
}

}  // namespace

COMPONENT(EventLabelController, FIELD(label), FIELD(eventName), OPTIONAL(timer),
          FIELD(replaceSpaceToNewline));

void EventLabelController::OnWake() {
  label->SetActive(false);
}

void EventLabelController::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &EventLabelController::UpdateEvent);
  ListenWhileEnabled(RadioStation::OnAdminDataUpdated, &EventLabelController::UpdateEvent);
  ListenWhileEnabled(TextTable::Changed(), &EventLabelController::OnLocalize);
  UpdateEvent();
}

void EventLabelController::UpdateEvent() {
  // The routine of the previous choice must go first, or it could hide the label of the new event
  // at the old end date.
  coroutineCheckEnd.Stop();
  eventInfo = FindEvent(eventName);
  label->SetActive(eventInfo.has_value());
  if (!eventInfo) {
    return;
  }
  OnLocalize();
  coroutineCheckEnd = StartRoutine(
      ClientUtil::DelayAction(eventInfo->EndDate, [this] { label->SetActive(false); }));
  if (timer) {
    // Restarting replaces the running countdown, so two of them never write to the timer in turn
    // with different end dates.
    RestartRoutine(coroutineUpdateRemainTime, UpdateRemainTime(eventInfo->EndDate));
  }
}

void EventLabelController::OnLocalize() {
  // The texts can change while no event is live, and then there is no title to write.
  if (eventInfo) {
    const std::string text = LiveEventText(*eventInfo, eventInfo->Title);
    label->SetText(replaceSpaceToNewline ? ReplaceAll(text, " ", "\n") : text);
  }
}

Routine EventLabelController::UpdateRemainTime(DateTime endDate) {
  while (true) {
    timer->SetText(ClientUtil::GetRemainTimeStr(endDate - Util::GetServerTime()));
    co_await Seconds(1);
  }
}

}  // namespace orvalen
