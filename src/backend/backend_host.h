#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace orvalen {

struct CardInfo;
struct UserInfo;
struct UserInfoInternal;

// What the backend client needs of the game above it: the player to keep up to date, and a way to
// speak to them. The hub implements it.
class BackendHost {
 public:
  virtual ~BackendHost() = default;

  virtual UserInfo& PlayerRecord() = 0;
  virtual UserInfoInternal& LocalRecord() = 0;
  // Wipes the preferences, and the local record in memory too.
  virtual void ForgetPreviousAccount() = 0;
  // Whether start-up has the server's design tables by now.
  virtual bool IsMasterTableUpdated() const = 0;

  // An OK popup. `onDismissed`, if given, runs however the popup is closed.
  virtual void ShowMessage(std::string text, std::function<void()> onDismissed) = 0;
  virtual void ShowReward(std::string title, Dict reward) = 0;
  virtual void ShowRewardCard(std::shared_ptr<CardInfo> card) = 0;
  virtual void ShowDungeonLoading(int dungeonID) = 0;
  // A call has ended without running its handler: take down whatever waits for it.
  virtual void OnCallAbandoned() = 0;
  // Brings the sign-in panel back. False when start-up is over, and there is none.
  virtual bool ReturnToSignIn() = 0;
  virtual void LogoutAndQuit() = 0;

  // What replies carry.
  virtual void ApplyNewCard(std::shared_ptr<CardInfo> card) = 0;
  virtual void ApplyUpdatedCard(std::shared_ptr<CardInfo> card) = 0;
  virtual void AddNewRune(const std::string& objectId) = 0;
  virtual void UpdateQuestState(const std::vector<int>& oldStates,
                                const std::vector<int>& oldDailyCounts) = 0;
  virtual void UpdateCardBack(const std::vector<int>& oldCardBacks) = 0;
  virtual void ApplyMyFriendInfo(const Dict& friendInfo) = 0;
  virtual void ApplyRecommendedFriends(const List& players) = 0;
  virtual void ApplyBlockedContents(const std::vector<std::string>& tags) = 0;

  std::string MinClientVersion;
  std::string MinClientVersionIOS;
  bool ReviewZone = false;
};

}  // namespace orvalen
