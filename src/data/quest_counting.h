#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvalen {

struct MasterQuest;
struct UserInfo;

// How the device counts a quest's progress: what an event must name for it to count, and the
// kinds that are read off the player's record instead. The hub and the campaign player both ask
// here.
namespace QuestCounting {

using Conditions = std::vector<std::string>;

// Whether an event with these conditions counts for the quest. A quest's condition lists what it
// accepts, with commas between; a multiplier or a heal counts when it is at least the condition.
bool Accepts(const MasterQuest& quest, const Conditions& condition1, const Conditions& condition2);

// The progress of a quest of a kind that is read off the record, or nothing for a kind that is
// counted as things happen.
std::optional<int> Measured(const MasterQuest& quest, const UserInfo& user);

}  // namespace QuestCounting
}  // namespace orvalen
