/*
 * Runs the scene checker as a child process on the packed store and waits for it to end.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pack/pack_context.h"
#include "pack/steps.h"
#include "platform/core/error.h"
#include "platform/core/files.h"

namespace orvalen {

void CheckScenes(PackContext& context) {
  std::string program = ProgramFolder() / "orvalen-check-scenes";
  std::string store = context.store.Folder();
  char* const arguments[] = {program.data(), store.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
    throw Error("cannot run {}; build that target first", program);
  }
  int status = 0;
  // The status is 0 only after a normal exit with code 0, so a checker that crashes also counts as
  // a failure.
  if (waitpid(child, &status, 0) != child || status != 0) {
    throw Error("not every scene and template loads; see above");
  }
}

}  // namespace orvalen
