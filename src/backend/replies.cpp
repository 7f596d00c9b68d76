// The keys that any reply may carry, and what each does to the player's record.

#include "backend/game_server.h"
#include "data/game_context.h"
#include "data/player/card_from_reply.h"
#include "data/player/user_info.h"
#include "data/tables/card_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

// Puts one value into the game's form. Dictionaries and lists go back through
// ConvertServerComToGame, which calls this again for each element, so nesting is followed all the
// way down. A plain value comes back unchanged.
Value Convert(const Value& value) {
  if (BackendObject::IsOne(value)) {
    return GameServerInner::ConvertServerObjToDic(BackendObject::From(value));
  }
  if (value.IsDict()) {
    return GameServerInner::ConvertServerComToGame(value.AsDict());
  }
  return value.IsList() ? GameServerInner::ConvertServerComToGame(value.AsList()) : value;
}

// Rebuilds the lookup from a list of pairs, so ["a", time] becomes the entry a. An element that is
// not a list of exactly two is skipped, and of two pairs with the same key the later one wins.
void RebuildHelperTimes(UserInfo& user) {
  user.dicLastFriendUsedTime.clear();
  for (const Value& entry : user.LastFriendUsedTime) {
    if (entry.IsList() && entry.AsList().size() == 2) {
      user.dicLastFriendUsedTime[entry.AsList()[0].ToString()] = entry.AsList()[1].ToDateTime();
    }
  }
}

void ClaimDevice(BackendHost& host, const std::string& playerId) {
  // Read before the new id is written below, or a change of account could not be noticed. An empty
  // owner means that no account is recorded, so there is nothing to forget.
  const std::string owner = Preferences::GetString("GameUserObjectID");
  if (!owner.empty() && owner != playerId) {
    host.ForgetPreviousAccount();
  }
  Preferences::SetString("GameUserObjectID", playerId);
}

// The boot is sent before the device knows whose edits it holds, so they ride only with the calls
// after it. Until those are acknowledged, the device's copies stand over the record that the boot
// brought, or a restart would seem to have lost them.
void KeepUnsentDeckEdits(UserInfo& user) {
  if (Preferences::HasKey("CardSlotPreset")) {
    try {
      auto presets =
          FromJson<std::vector<std::vector<int>>>(Preferences::GetString("CardSlotPreset"));
      // The stored presets are taken all together or not at all: a different count, or one preset
      // that fails IsSoundPreset, leaves the record's own in place.
      if (presets.size() == user.CardSlotPresets.size() &&
          std::ranges::all_of(presets, [&](const auto& p) { return user.IsSoundPreset(p); })) {
        user.CardSlotPresets = std::move(presets);
      }
    } catch (const Error&) {
      // The server will drop it too, and acknowledge it.
    }
  }
  // With nothing stored this gives -1, which fails the range test and leaves the record's own
  // choice standing.
  const int index = Preferences::GetInt("CurrentCardPresetIndex", -1);
  if (index >= 0 && index < std::ssize(user.CardSlotPresets)) {
    user.CurrentCardPresetIndex = index;
  }
  user.DeriveWildCards();
}

// The board chosen on this device stands over a record that has not heard of the choice yet, as
// when the game was stopped before any request carried it.
void KeepChosenRuneBoard(UserInfo& user) {
  const int index = Preferences::GetInt("CurrentRuneSettingIndex", -1);
  if (index >= 0 && index < std::ssize(user.RuneSetting)) {
    user.RuneIndex = index;
  }
}

// Takes the keys that ApplyReplyKey does not handle itself. A key unknown here as well is passed
// over without an error, as are those that wait for ApplyClosingKeys.
void ApplyOperatorRule(BackendHost& host, const std::string& key, const Value& value) {
  if (key == "BlockContents") {
    host.ApplyBlockedContents(FromValue<std::vector<std::string>>(value));
    if (GameContext::Current().IsBlocked("Haptic") && SoundManager::Instance()->HapticSupport()) {
      SoundManager::Instance()->SetHapticSupport(false);
    }
  } else if (key == "MinClientVersion") {
    host.MinClientVersion = value.ToString();
  } else if (key == "MinClientVersionIOS") {
    host.MinClientVersionIOS = value.ToString();
  } else if (key == "ReviewZone") {
    host.ReviewZone = value.ToBool();
  }
}

// An edit made while the request was in flight has not reached the server, and must stay.
bool Acknowledge(const Value& handled, std::string_view preference, const Value& stored,
                 const Value& sent) {
  // If index 2 was sent and the player has since picked 3, the two differ, so 3 stays stored for a
  // later call.
  if (handled.ToBool() && stored == sent) {
    Preferences::DeleteKey(preference);
  }
  // True even when a newer edit stays stored, so the caller refreshes what depends on the presets
  // in either case.
  return handled.ToBool();
}

}  // namespace

Dict GameServerInner::ConvertServerComToGame(const Dict& result) {
  Dict converted;
  for (const auto& [key, value] : result) {
    // A null is dropped, so to later code it looks the same as a key that was never sent.
    if (!value.IsNull()) {
      converted.Set(key, Convert(value));
    }
  }
  return converted;
}

List GameServerInner::ConvertServerComToGame(const List& result) {
  List converted;
  for (const Value& value : result) {
    // Dropping a null closes the gap: [a, null, b] becomes [a, b], so places can differ from those
    // in the server's list.
    if (!value.IsNull()) {
      converted.push_back(Convert(value));
    }
  }
  return converted;
}

Dict GameServerInner::ConvertServerObjToDic(const BackendObject& object) {
  Dict converted = ToDic(object);
  // These three are members of the object itself, and are set after ToDic so that they stand over
  // entries of the same name.
  converted.Set("createdAt", ToValue(object.createdAt));
  converted.Set("updatedAt", ToValue(object.updatedAt));
  converted.Set("objectId", object.objectId);
  return converted;
}

// Applies a reply in two passes: ApplyReplyKey for each key in turn, then ApplyClosingKeys for
// those that need the finished record. The request, sent, is passed along so that an acknowledged
// edit can be told from a newer one.
void GameServerInner::DefaultRecvFunc(const Dict& reply, const Dict& sent) {
  // The loop walks a copy, so that a handler which changes the reply cannot upset it.
  for (const auto& [key, value] : reply.Copy()) {
    try {
      ApplyReplyKey(key, value, sent);
    } catch (const Error&) {
      FieldError::RethrowInField(key);
    }
  }
  ApplyClosingKeys(reply, sent);
}

void GameServerInner::ApplyReplyKey(const std::string& key, const Value& value, const Dict& sent) {
  // Lets a plural key share the handler of its singular one, called once for each element in
  // order.
  const auto forEach = [&](void (GameServerInner::*apply)(const Dict&)) {
    for (const Value& element : value.AsList()) {
      (this->*apply)(element.AsDict());
    }
  };
  if (key == "GameUser") {
    ApplyGameUser(value.AsDict());
  } else if (key == "MyFriendInfo") {
    host().ApplyMyFriendInfo(value.AsDict());
    Push::SetExternalUserId(value.AsDict()["objectId"].ToString());
  } else if (key == "NewCard") {
    ApplyNewCard(value.AsDict());
  } else if (key == "NewCards") {
    forEach(&GameServerInner::ApplyNewCard);
  } else if (key == "UpdatedCard" || key == "UserCardInfo") {
    ApplyUpdatedCard(value.AsDict());
  } else if (key == "UpdatedCards" || key == "ExpUserCard") {
    forEach(&GameServerInner::ApplyUpdatedCard);
  } else if (key == "Rune") {
    ApplyRune(value.AsDict());
  } else if (key == "Runes") {
    forEach(&GameServerInner::ApplyRune);
  } else if (key == "results" && value.IsDict()) {
    // A nested result goes through both passes by itself, so its closing keys are applied before
    // the remaining keys of the outer reply.
    DefaultRecvFunc(value.AsDict(), sent);
  } else if (key == "Rewards") {
    ApplyRewards(value.AsList());
  } else if (key == "SpecialEventReward") {
    host().ShowReward(GetLocalStr(value.AsDict()["Name"].ToString()), value.AsDict());
  } else if (key == "Notice") {
    host().ShowMessage(GetLocalStr(value.AsDict()["Text"].ToString()), {});
  } else {
    ApplyOperatorRule(host(), key, value);
  }
}

// Runs last because an acknowledgement deletes the device's copy of an edit. Done any earlier, it
// could leave ApplyGameUser with nothing to lay over a record in the same reply.
void GameServerInner::ApplyClosingKeys(const Dict& reply, const Dict& sent) {
  UserInfo& user = host().PlayerRecord();
  bool acknowledged = false;
  for (const auto& [key, value] : reply.Copy()) {
    if (key == "ServerTime") {
      Util::SetServerTime(value.ToDateTime());
      // Set in this pass, after any GameUser in the same reply has been copied into the record, so
      // that the copy cannot overwrite it.
      user.LastElixirUpdated = Util::GetServerTime();
    } else if (key == "RecommendedFriends") {
      host().ApplyRecommendedFriends(value.AsList());
    } else if (key == "CardSlotPresetsStrHandled") {
      // Unlike ||, this operator calls Acknowledge every time, so one edit is cleared even when
      // the other has already set the flag.
      acknowledged |= Acknowledge(value, "CardSlotPreset", Preferences::GetString("CardSlotPreset"),
                                  sent["CardSlotPresetsStr"]);
    } else if (key == "CurrentCardPresetIndexHandled") {
      acknowledged |= Acknowledge(value, "CurrentCardPresetIndex",
                                  Preferences::GetInt("CurrentCardPresetIndex"),
                                  sent["CurrentCardPresetIndex"]);
    }
  }
  if (!acknowledged) {
    return;
  }
  user.DeriveWildCards();
  RadioStation::StartingCardChanged(user);
}

void GameServerInner::ApplyGameUser(const Dict& fields) {
  UserInfo& user = host().PlayerRecord();
  // The old values are copied before the record is overwritten, since the comparisons further down
  // need both states. Of the daily quests only the counts are kept.
  const std::vector<int64_t> oldAchievements = user.AchievementProgress;
  const std::vector<int> oldQuestStates = user.QuestState;
  const std::vector<int> oldCardBacks = user.CardBackList;
  std::vector<int> oldDailyCounts;
  for (const UserDailyQuest& quest : user.DailyQuestList) {
    oldDailyCounts.push_back(quest.Count);
  }

  user.rawData = fields;
  user.ClearBattleData();
  Util::CopySameNameValues(fields, user);
  // Before anything reads the device's record, which may be another account's.
  ClaimDevice(host(), user.objectId);
  // The device's unsent choices go over the fresh record after the copy, which would wipe them
  // out, and before UpdateUserStat and the broadcasts, which would otherwise work from the
  // server's older choices.
  KeepUnsentDeckEdits(user);
  KeepChosenRuneBoard(user);
  user.UpdateUserStat();
  RadioStation::UserDataUpdated(user);
  if (user.AchievementProgress != oldAchievements) {
    RadioStation::AchievementUpdated();
  }
  host().UpdateQuestState(oldQuestStates, oldDailyCounts);
  host().UpdateCardBack(oldCardBacks);
  RebuildHelperTimes(user);
  RadioStation::MasteryDataUpdated();
  RadioStation::RuneSettingUpdated(user);
}

void GameServerInner::ApplyRewards(const List& rewards) {
  // Remembered across the whole list, so that several such rewards bring up one message at the
  // end.
  bool hasChocoElixir = false;
  for (const Value& entry : rewards) {
    Dict reward = entry.AsDict();
    hasChocoElixir |= reward.Contains("ChocoElixir");
    // This test follows the one for the elixir, so a reward that is not shown still counts towards
    // the message.
    if (reward.Contains("BaseCardSkillByCategory")) {
      continue;
    }
    if (reward.Contains("Card")) {
      host().ShowRewardCard(MakeCard(reward["Card"].AsDict()));
      reward.Remove("Card");
    } else {
      host().ShowReward("DefaultName", reward);
    }
  }
  if (hasChocoElixir) {
    host().ShowMessage(GetLocalStr("POPUP_CHOCO_ELIXIR"), {});
  }
}

std::shared_ptr<CardInfo> GameServerInner::MakeCard(const Dict& fields) const {
  return CardFromReply(fields, &host().PlayerRecord());
}

void GameServerInner::ApplyNewCard(const Dict& card) {
  host().ApplyNewCard(MakeCard(card));
}

void GameServerInner::ApplyUpdatedCard(const Dict& card) {
  host().ApplyUpdatedCard(MakeCard(card));
}

void GameServerInner::ApplyRune(const Dict& rune) {
  const auto owned = FromValue<std::shared_ptr<RuneInfo>>(rune);
  // The rune joins the list before its id is passed on, so that a lookup by that id can already
  // find it.
  host().PlayerRecord().allRunes.push_back(owned);
  host().AddNewRune(owned->objectId);
  RadioStation::RuneInvenUpdated();
}

}  // namespace orvalen
