#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/shop_rows.h"
#include "foundations/core/server_time.h"
#include "platform/core/value.h"

namespace orvalen {

// The operators' switch for one set of the design table's live events.
struct AdminEvent {
  // Off at the very moment of its start and of its end.
  bool Activatable() const;
  // The set's rows, with its dates and parameter.
  std::vector<EnchantEvent> BakeEvents() const;

  bool Activated = false;
  int SetID = 0;
  double Param = 0;
  ServerDateTime StartDate;
  ServerDateTime EndDate;
};

// A word from the operators: a "Normal" one is a ticker line, a "FullScreen" one a picture.
struct NoticeInGame {
  bool Activatable(std::string_view type) const;
  // Empty when there is none in the current language.
  std::string Localize() const;

  std::string objectId;
  bool Activated = false;
  ServerDateTime StartDate;
  ServerDateTime EndDate;
  Dict Notice;  // By language code.
  std::string NoticeType = "Normal";
};

}  // namespace orvalen
