#pragma once

namespace orvalen {

struct BattleSnapShot;

// Throws, naming the field, for a state from a file or a server that the rules cannot run on.
void CheckState(const BattleSnapShot& battle);

}  // namespace orvalen
