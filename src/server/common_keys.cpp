/*
 * Applies the edits and progress that a client reports along with a request, checking each kind
 * against the player's own data and the design tables. A deck or rune edit is taken whole or
 * dropped whole, while quest counts and achievement progress are judged one entry at a time.
 * Achievement progress depends on the counts that CountAchievement keeps in the player's books, so
 * what the server has seen must be counted before progress is believed.
 */
#include "platform/core/json.h"
#include "server/call.h"

namespace orvalen {
namespace {

using Presets = std::vector<std::vector<int>>;
using RunePages = std::vector<std::vector<std::string>>;

void ApplyPresets(UserInfo& user, const std::string& json) {
  Presets presets;
  try {
    presets = FromJson<Presets>(json);
  } catch (const Error&) {
    return;  // The client's stored copy is damaged, and it must be able to get rid of it.
  }
  const auto isSound = [&](const std::vector<int>& preset) { return user.IsSoundPreset(preset); };
  // The number of presets is fixed by what the player has, and a single unsound preset drops the
  // whole edit.
  if (presets.size() == user.CardSlotPresets.size() && std::ranges::all_of(presets, isSound)) {
    user.CardSlotPresets = std::move(presets);
  }
}

// A slot is either marked empty or names a rune that the player owns, made for exactly that
// position and allowed at the player's level. A rune whose Position is 3 fails at index 2.
bool IsSoundRunePage(const UserInfo& user, const std::vector<std::string>& page) {
  for (int position = 0; position < std::ssize(page); ++position) {
    const std::shared_ptr<RuneInfo> rune = user.FindRune(page[position]);
    const bool fits =
        rune && rune->Position == position && rune->GetMasterRune().ReqLv <= user.Level;
    if (!fits && page[position] != UserInfo::kEmptyRunePosition) {
      return false;
    }
  }
  return page.size() == RuneInfo::kBoardPositions;
}

// A client that has not booted yet sends no pages, and an index that means nothing.
void ApplyRunes(UserInfo& user, const RunePages& pages, int index) {
  const auto isSound = [&](const std::vector<std::string>& page) {
    return IsSoundRunePage(user, page);
  };
  // Both sizes agree here, so an index within `pages` is also within the stored setting. With no
  // pages sent, no index is below the size 0, and the stored pages and index stay as they are.
  if (pages.size() == user.RuneSetting.size() && index >= 0 && index < std::ssize(pages) &&
      std::ranges::all_of(pages, isSound)) {
    user.RuneSetting = pages;
    user.RuneIndex = index;
  }
}

void ApplyQuestCounts(UserInfo& user, const Dict& parameters) {
  using Counts = std::vector<LocalQuestState>;
  const auto apply = [&user](const MasterQuest& quest, int count) {
    const EQuestState state = quest.GetQuestState(user);
    // A count moves only quests that are left to the client and are accepted or cleared already,
    // so it cannot start a quest that is in another state.
    if (!quest.CheckOnServer && count >= 0 &&
        (state == EQuestState::Accepted || state == EQuestState::Cleared)) {
      quest.SetQuestStateValue(user, count);
    }
  };
  const Table<MasterQuest>& quests = MasterTable::Instance().MasterQuest;
  for (const LocalQuestState& counted :
       ReadParameter<Counts>(parameters, "QuestStateUpdates", {})) {
    if (quests.Has(counted.ID)) {
      apply(quests[counted.ID], counted.Count);
    }
  }
  for (const LocalQuestState& counted :
       ReadParameter<Counts>(parameters, "DailyQuestStateUpdates", {})) {
    // Looked up among the player's own daily quests, so an ID that is not on today's list is
    // skipped.
    if (const auto daily = std::ranges::find(user.DailyQuestList, counted.ID, &UserDailyQuest::ID);
        daily != user.DailyQuestList.end()) {
      apply(*daily, counted.Count);
    }
  }
}

// What the battles that the server plays again report, and the friends that it keeps. Healing is
// counted on the screen alone.
const std::set<std::string_view> kCountedOnTheServer{
    "KillMonster", "AtkMultiplier", "AtkDamage", "AtkCount",        "FriendCount", "MultiAtk",
    "DecAtk",      "DecDef",        "Attack",    "MonsterRemainHP", "WinHP"};

// Progress is believed as far as the server has counted it itself, and never goes back.
void ApplyAchievements(Player& player, const std::vector<int64_t>& progress) {
  std::vector<int64_t>& counts = player.books.achievementCounts;
  // Brought up to date before the loop, which limits the reported friend progress by this count.
  CountAchievement(counts, "FriendCount", static_cast<int>(player.books.friends.size()));
  const int known =
      std::min(static_cast<int>(progress.size()), MasterTable::Instance().MasterAchievement.size());
  for (int id = 0; id < known; ++id) {
    const bool checked =
        kCountedOnTheServer.contains(MasterTable::Instance().MasterAchievement[id].ConditionType);
    const int64_t counted = id < std::ssize(counts) ? counts[id] : 0;
    // With 5 stored and 8 counted here, a report of 20 for a checked type is cut to 8 and stored,
    // while a report of 3 leaves the 5. For other types the 20 would be taken, and a negative
    // report counts as 0.
    const int64_t believed = std::clamp<int64_t>(progress[id], 0, checked ? counted : INT64_MAX);
    player.user.SetAchieveProgress(id, std::max(player.user.GetAchieveProgress(id), believed));
  }
}

}  // namespace

void CountAchievement(std::vector<int64_t>& counts, std::string_view type, int value) {
  for (const MasterAchievement& row : MasterTable::Instance().MasterAchievement) {
    if (row.ConditionType == type) {
      // Counts are indexed by achievement ID and grow on demand: a row with ID 7 extends three
      // entries to eight, the new ones 0. The maximum keeps a lower ID from shortening the list.
      counts.resize(std::max(counts.size(), static_cast<size_t>(row.ID) + 1), 0);
      counts[row.ID] = row.Advance(counts[row.ID], value);
    }
  }
}

// A report of 10 kills with only 7 counted stops at 7 when the common keys are applied. Once the
// function has counted 3 more, this second pass takes the full 10.
void BelieveAchievements(Player& player, const Dict& parameters) {
  ApplyAchievements(player,
                    ReadParameter<std::vector<int64_t>>(parameters, "AchievementProgress", {}));
}

Dict ApplyCommonKeys(Player& player, const Dict& parameters) {
  UserInfo& user = player.user;
  // What the derived values are worked out from, of what the edits may change; the caller's player
  // has been refreshed at this server time already.
  const auto deckAndRunes = [&user] {
    // The tuple holds references, so each call sees the current values. The copy in `before` must
    // be real, or the comparison at the end would compare the fields with themselves.
    return std::tie(user.CardSlotPresets, user.CurrentCardPresetIndex, user.RuneSetting,
                    user.RuneIndex);
  };
  const auto before = std::make_tuple(user.CardSlotPresets, user.CurrentCardPresetIndex,
                                      user.RuneSetting, user.RuneIndex);
  Dict acknowledgements;
  if (parameters.Contains("CardSlotPresetsStr")) {
    ApplyPresets(user, ReadParameter<std::string>(parameters, "CardSlotPresetsStr"));
    // Acknowledged even when the edit was dropped, as the index below is too.
    acknowledgements.Set("CardSlotPresetsStrHandled", true);
  }
  if (parameters.Contains("CurrentCardPresetIndex")) {
    const int index = ReadParameter<int>(parameters, "CurrentCardPresetIndex");
    if (index >= 0 && index < std::ssize(user.CardSlotPresets)) {
      user.CurrentCardPresetIndex = index;
    }
    acknowledgements.Set("CurrentCardPresetIndexHandled", true);
  }
  ApplyQuestCounts(user, parameters);
  ApplyRunes(user, ReadParameter<RunePages>(parameters, "RuneSetting", {}),
             ReadParameter<int>(parameters, "UsingRuneIndex", user.RuneIndex));
  ApplyAchievements(player,
                    ReadParameter<std::vector<int64_t>>(parameters, "AchievementProgress", {}));
  // Quest counts and achievement progress are not compared, so they alone cause no second refresh.
  if (deckAndRunes() != before) {
    player.Refresh();
  }
  return acknowledgements;
}

}  // namespace orvalen
