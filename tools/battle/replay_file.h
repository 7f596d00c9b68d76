#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace orvalen {

// Lets the automatic player fight a dungeon with a deck made up from the seed. Gives Replay JSON.
std::string RecordBattle(int dungeonID, int seed);

// Writes the final state of Replay JSON or, with `trace`, the state after each action. Throws for
// text that is no replay and for an action that is refused.
void PrintReplay(std::string_view json, bool trace, std::ostream& out);

}  // namespace orvalen
