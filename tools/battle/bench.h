#pragma once

#include <string>

namespace orvalen {

// Replays battles of every mode on this thread, and gives the rates as one line of JSON.
std::string BenchBattles();

}  // namespace orvalen
