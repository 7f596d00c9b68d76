#pragma once

#include "driver.h"

namespace orvalen {

// Plays a new account's welcome as a player would, so that the main menu is free: skips the
// prologue, gives a name if one is asked, takes today's diamonds and closes the first week's
// present. Each step is taken only if the game offers it.
void PassTheWelcome(Driver& driver, const std::string& name = "Ada");

}  // namespace orvalen
