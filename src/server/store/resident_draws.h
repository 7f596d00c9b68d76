#pragma once

#include <optional>
#include <random>

#include "platform/core/date_time.h"
#include "server/store/logs.h"
#include "server/store/players.h"

namespace orvalen {

// The server's resident players draw a good card now and then, so that the ticker of draws has
// something to tell a player who has nobody else around.
class ResidentDraws {
 public:
  // The draws that the residents have made since the last time, written as they are asked for.
  void CatchUp(Players& players, Logs& logs, std::mt19937_64& dice, DateTime now);

 private:
  std::optional<DateTime> last_;
};

}  // namespace orvalen
