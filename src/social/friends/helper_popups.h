#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class FriendBar;
class Label;
struct FriendUserInfo;

// After a battle, offers to befriend the stranger who helped.
class AskFriendBox : public Behaviour {
 public:
  void Open(std::shared_ptr<FriendUserInfo> helper);
  void OnYes() const;
  void OnNo() const;
  static void ShowEarnedFriendPoint(bool ok, const Dict& reply);

  Ref<FriendBar> fBar;

 private:
  std::string friendObjId;
};

// Wakes a friend's resting card for a diamond. Template "FriendReuseWindow".
class FriendReuseWindow : public Behaviour {
 public:
  void Show(std::string friendId, const std::string& nickName);
  void OnReuseCash() const;
  // There are no advertisements to watch.
  void OnReuseAd() const {}
  void OnReuseAdFin() const;
  static void OnReuseFriend(bool ok, const Dict& reply);

  Ref<Label> text;

 private:
  std::string friendID;
};

// Where rewarded advertisements would come from. The game has none, so it is never ready.
class AdManager {
 public:
  AdManager() = delete;

  static void Init() {}
  static bool IsReady() { return false; }
  static void ShowRewardedVideo(std::function<void()> callback) {
    *rewardedAction = std::move(callback);
  }
  static void ShowRewardedVideoFallback() {}

  static inline WorldLocal<std::function<void()>> rewardedAction;
};

}  // namespace orvalen
