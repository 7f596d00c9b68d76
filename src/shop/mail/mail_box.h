#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class Button;
class Image;
class ItemBox;
class Label;
class ScrollGridOnScreen;
class TextInput;
class UiElement;
struct UserMail;

// One line of the mailbox: the mail's title and message, its rewards, the time it has left, and
// the buttons that claim or delete it.
class MailMessage : public Behaviour {
 public:
  void Apply(std::shared_ptr<UserMail> shown);
  void UpdateRemainTime();
  void Do();
  void DeleteMail();
  void MakeClaimed();
  const std::shared_ptr<UserMail>& Mail() const { return mail; }

  Ref<Image> background;
  Ref<Node> textOnly;
  Ref<Label> msg;
  Ref<Label> title;
  Ref<Label> remain;
  Ref<Node> deleteBtn;
  Ref<Node> claimBtn;
  Ref<ItemBox> rewardBox;
  Ref<Node> claimed;

 private:
  void SetTitleAndDesc();
  void ShowSpent(bool spent) const;

  std::shared_ptr<UserMail> mail;
};

// The player's letters, in the additive scene "MailBox": what the operator sent, the game's own
// mails and the contents of packages. Mails that never expire come first, then those that expire
// soonest; the claimed ones last.
class MailBox : public Behaviour {
 public:
  using Mails = std::vector<std::shared_ptr<UserMail>>;

  // The reply of "FetchUserMail", which the main menu and the shop send.
  static void OnFetchMail(bool success, const Dict& data);
  static const Mails& All() { return *mails; }
  static void Sort(Mails& list);
  // While a mailbox is open, a fetch lights no badge.
  static bool IsOpen();

  void OnMailsFetched(const Mails& list);
  void ClaimAll();
  void ClearAllReceived();
  void DeleteMailMessage(const std::string& objectId);
  // After a claim, where no line shows that mail any longer.
  static void MarkClaimed(const std::string& objectId);
  // "Claim all" looks like the main action only while a mail waits to be claimed; tapped with none,
  // it says so.
  static void ShowWhatWaits();

  void OnWake() override;
  void OnStart() override;
  void OnEnabled() override;

  Ref<ScrollGridOnScreen> grid;
  // The list's well, and the note under its last letter while the letters leave room for it.
  Ref<UiElement> list;
  Ref<UiElement> foot;
  Ref<Label> empty;
  Ref<Button> claimAll;

 private:
  void Rebuild();
  void ShowIfAnyWaits();
  void PlaceFoot();
  Routine ClaimEach(std::vector<std::pair<std::string, std::string>> claims);

  static inline WorldLocal<Mails> mails;
  int letters_ = 0;
};

// The coupon field at the foot of the mailbox. The server alone knows the codes.
class CouponBox : public Behaviour {
 public:
  void OpenInputBox();
  void CloseInputBox();
  void OnCouponEntered();

  Ref<Node> inputBox;
  Ref<TextInput> inputText;

 private:
  void CouponCallback(bool success, Dict reply);
};

}  // namespace orvalen
