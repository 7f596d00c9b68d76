#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/tables/story_rows.h"
#include "platform/scene/routine.h"

namespace orvalen {

// One command of a story script, as a routine of the object that carries it out.
template <class Host>
struct StoryCommand {
  std::string_view name;
  Routine (Host::*run)(EventSceneData row);
};

// The command with exactly this name, letter case included, or none.
template <class Host>
const StoryCommand<Host>* FindStoryCommand(std::span<const StoryCommand<Host>> commands,
                                           std::string_view action) {
  for (const StoryCommand<Host>& command : commands) {
    if (command.name == action) {
      return &command;
    }
  }
  return nullptr;
}

// Starts the named command on the host, which must be live. False when the host has no such
// command.
template <class Host>
bool RunStoryCommand(Host& host, std::span<const StoryCommand<Host>> commands,
                     const EventSceneData& row) {
  const StoryCommand<Host>* command = FindStoryCommand(commands, row.Action);
  if (!command) {
    return false;
  }
  host.StartRoutine((host.*(command->run))(row));
  return true;
}

// A picture or template that a row names. Rows are data from outside the code, so a name that
// would climb out of the content folder names nothing.
inline std::string StoryAssetName(std::string_view name) {
  return IsStoryAssetName(name) ? std::string(name) : std::string();
}

}  // namespace orvalen
