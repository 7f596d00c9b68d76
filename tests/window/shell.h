/*
 * Runs a shell command to its end and returns its exit code with all that it printed.
 */
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/test_files.h"

namespace orvalen {

struct ShellResult {
  int exitCode = 0;
  std::string output;  // Both streams.
};

inline ShellResult RunShell(const std::string& command) {
  ShellResult result;
  // The leading exec redirects the shell itself, so errors from every part of the command are
  // caught.
  FILE* stream = popen(("exec 2>&1; " + command).c_str(), "r");
  for (int character = 0; (character = std::fgetc(stream)) != EOF;) {
    result.output += static_cast<char>(character);
  }
  const int status = pclose(stream);
  // A shell ended by a signal has no exit code and gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace orvalen
