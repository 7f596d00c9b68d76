#pragma once

#include "platform/scene/routine.h"

namespace orvalen {

// Moves a player's progress over from Veldrith, when the clipboard holds a migration code. After a
// success the game quits, and boots afresh on its next start.
class VeldrithMigration {
 public:
  Routine Do();

  // From the moment a code is found. The main menu holds still meanwhile.
  bool doing = false;
};

}  // namespace orvalen
