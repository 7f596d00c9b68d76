#pragma once

#include <iosfwd>
#include <string>

namespace orvalen {

class Driver;

// Carries out a script, one command a line, and prints what it asks for to `out`. Blank lines and
// those that begin with "#" are skipped. Throws, naming the line, at the first command that fails
// or during which an error is logged.
void RunScript(Driver& driver, std::istream& script, std::ostream& out);

// The commands, for --help.
std::string ScriptHelp();

}  // namespace orvalen
