#pragma once

#include <span>
#include <string_view>

#include <string_view>

// The words of the story scripts, for the checker of the tables and for the server. The player
// carries each command out with a routine of its own; a test holds the two lists together.
namespace orvalen {

// What one parameter of a story command holds.
enum class StoryParam {
  Unread,
  Int,
  Float,
  Word,        // A switch word or a name that the command compares.
  Line,        // A text key, with an optional position marker.
  Text,        // A text key.
  Speaker,     // A text key, optionally a comma and a figure's id.
  NewChar,     // The key under which a character is added.
  Chars,       // Keys of characters already added, comma separated.
  CharSpec,    // A figure's id, x, y and a facing.
  Place,       // x and y, optionally a motion.
  Motion,      // A motion, optionally "loop" or "sec" and seconds.
  Picture,     // A backdrop under "Map/".
  Template,    // An effect in the templates.
  Group,       // A script of the same table.
  Groups,      // Scripts of the same table, comma separated.
  Quest,       // A quest's id.
  RewardType,  // A story reward.
  Choice,      // A command and its parameter joined by ':', or a script group.
  ChoiceText,  // A text key, optionally ",Image:" and an icon, optionally ending in "[true]".
  Messages,    // Battle message types, comma separated.
  Music,       // A tune of the story panel, by its name under "Music/".
  Sound,       // An effect of the story panel, by its name.
};

struct StoryCommandWords {
  std::string_view name;
  StoryParam param1;
  StoryParam param2;
};

// Every command that a row may name, on the stage, the shared host or the story panel.
std::span<const StoryCommandWords> StoryCommandVocabulary();
const StoryCommandWords* FindStoryCommandWords(std::string_view action);
// Rows that the runner takes as choices of the talk box before them.
inline constexpr std::string_view kStoryChoicePrefix = "Select_";

// What a story gives once to each player, by the reward type that its row names.
struct StoryReward {
  std::string_view type;
  std::string_view rewardType;
  int amount;
};
std::span<const StoryReward> StoryRewards();
const StoryReward* FindStoryReward(std::string_view type);

}  // namespace orvalen
