#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class FriendBar;
class Label;
class ScrollGridOnScreen;
class TextInput;
class Toggle;
class UiElement;
struct UserInfo;

// The additive scene "FriendMenu": the player's friends, the requests that wait, and a search by
// name.
class FriendMenu : public Behaviour {
 public:
  enum class Tab { Friend, Invite, Search };

  // Set while the scene is loaded.
  static inline Ref<FriendMenu> obj;

  void OnFriendView() { FriendMenuByTabName(Tab::Friend); }
  void OnInviteView() { FriendMenuByTabName(Tab::Invite); }
  void OnSearchView() { FriendMenuByTabName(Tab::Search); }
  void FriendMenuByTabName(Tab curTab);
  void OnUpdateFriendInfo();
  void UpdateDataByUserInfo(const UserInfo& user) const;
  // A moment later, when the rest of the reply in hand has been applied.
  void RefreshAllButtons();

  void OnGiveAll();
  void OnTakeAll();
  void OnAddFriendSlot() const;
  void DeleteAllRequest() const;
  void OnSearch();
  void OnSummitName(const std::string& nick);
  static int GetAddFriendSlotPrice();

  void OnWake() override { obj = this; }
  void OnStart() override { OnFriendView(); }
  void OnEnabled() override;
  void OnDisabled() override { CancelCall(&FriendMenu::RefreshAllButtons_); }

  Ref<FriendBar> friendBarTemplate;
  Ref<Label> countTitle;
  Ref<Label> friendCount;
  Ref<Label> searchNameDesc;
  Ref<Label> friendPoint;
  Ref<TextInput> searchInput;
  Ref<Button> giveAllBtn;
  Ref<Button> takeAllBtn;
  Ref<Node> messageEmpty;
  Ref<Node> friendEmpty;
  // Where the player who was found is shown.
  Ref<Node> anchor;
  // Both by Tab.
  std::vector<Ref<Toggle>> tabBtns;
  std::vector<Ref<Node>> tabPages;
  Ref<ScrollGridOnScreen> friendList;
  Ref<ScrollGridOnScreen> messageList;
  // The requests' well, and the note under the last request while the requests leave room for it.
  Ref<UiElement> requests;
  Ref<UiElement> requestFoot;
  Ref<Label> requestFootText;

 private:
  void RefreshAllButtons_();
  void ShowRow(Node& row, int index);
  void PlaceRequestFoot();
  void DisableInRows(Ref<Button> FriendBar::* button);
  void ShowFound(const Dict& player);
  void ShowNotFound(const std::string& nick) const;
  static void AddFriendSlot();

  Tab tab = Tab::Friend;
  Ref<FriendBar> foundUser;
};

}  // namespace orvalen
