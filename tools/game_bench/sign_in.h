#pragma once

#include "drive/driver.h"

namespace orvalen {

// Signs in as a guest, unless the device remembers a player, and waits for the title to go.
void SignInAsGuest(Driver& driver);

}  // namespace orvalen
