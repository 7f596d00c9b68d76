/*
 * Tells by server time whether an event or notice is running, and expands an event into its rows
 * of the design table.
 */
#include "data/admin_data.h"

#include "data/tables/master_table.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"

namespace orvalen {
namespace {

bool IsRunning(DateTime start, DateTime end) {
  const DateTime now = Util::GetServerTime();
  return start < now && now < end;
}

}  // namespace

REFLECT(AdminEvent, FIELD(Activated), FIELD(SetID), FIELD(Param), FIELD(StartDate), FIELD(EndDate));
REFLECT(NoticeInGame, FIELD(objectId), FIELD(Activated), FIELD(StartDate), FIELD(EndDate),
        FIELD(Notice), FIELD(NoticeType));

bool AdminEvent::Activatable() const {
  return Activated && IsRunning(StartDate, EndDate);
}

std::vector<EnchantEvent> AdminEvent::BakeEvents() const {
  std::vector<EnchantEvent> events;
  for (const EnchantEvent& row : MasterTable::Instance().EnchantEvent) {
    if (row.SetID == SetID) {
      // The row is copied before its dates and parameter are overwritten, so the shared table
      // keeps its own values, and another event can bake the same set with different dates. A set
      // without rows gives an empty list.
      EnchantEvent& event = events.emplace_back(row);
      event.BeginDate = StartDate;
      event.EndDate = EndDate;
      event.Param2 = Param;
    }
  }
  return events;
}

bool NoticeInGame::Activatable(std::string_view type) const {
  // Case does not matter in the type: "fullscreen" finds a "FullScreen" notice.
  return Activated && IsRunning(StartDate, EndDate) && EqualsIgnoreCase(NoticeType, type);
}

std::string NoticeInGame::Localize() const {
  return Notice[TextTable::Language()].ToString();
}

}  // namespace orvalen
