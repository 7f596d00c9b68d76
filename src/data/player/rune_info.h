#pragma once

#include <string>

#include "platform/core/date_time.h"

namespace orvalen {

struct MasterRune;

// One owned rune. It fits a single position of the rune board.
struct RuneInfo {
  static constexpr int kBoardPositions = 3;

  const MasterRune& GetMasterRune() const;
  std::string StoneImg() const;

  std::string objectId;
  int MasterID = 0;
  int Position = 0;
  DateTime createdAt;
};

}  // namespace orvalen
