/*
 * Keeps the player's mails in one list shared by the whole class, draws it as rows, and claims or
 * deletes mails through cloud calls. A fetch fills the list and raises the mail event, and an
 * enabled box answers by rebuilding its rows a frame later. Rows hold the same mail objects as the
 * list, so a claim marked through a row is seen by both. Claims and deletions change the local
 * list only once the server has reported success. Replies find their mail by its ID, because rows
 * and list may have changed while the call was under way.
 */
#include "shop/mail/mail_box.h"

#include <algorithm>
#include <map>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/main_action.h"
#include "backend/game_server.h"
#include "data/player/user_mail.h"
#include "data/reward_names.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/scroll_grid.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/text_input.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(MailMessage, FIELD(background), FIELD(textOnly), FIELD(msg), FIELD(title), FIELD(remain),
          FIELD(deleteBtn), FIELD(claimBtn), FIELD(rewardBox), FIELD(claimed), HANDLER(Do),
          HANDLER(DeleteMail));
// The well and the note may be absent from a scene, which is why PlaceFoot tests both before it
// uses them.
COMPONENT(MailBox, FIELD(grid), OPTIONAL(list), OPTIONAL(foot), FIELD(empty), FIELD(claimAll),
          HANDLER(ClaimAll), HANDLER(ClearAllReceived));
COMPONENT(CouponBox, FIELD(inputBox), FIELD(inputText), HANDLER(OpenInputBox),
          HANDLER(CloseInputBox), HANDLER(OnCouponEntered));

namespace {

using ClientUtil::GetLocalStr;

constexpr std::string_view kLastMailDate = "LastMailDate";
// A mail whose message is exactly this marker shows a text built from its rewards instead.
constexpr std::string_view kRewardsInfo = "[RewardsInfo]";
constexpr Color kSpentTint = {0.67f, 0.67f, 0.67f, 1};
// Compared with whole days, so 4 days and more show as a day count, while 3 days and 23 hours
// still show as a clock of 95 hours.
constexpr int kDaysShownAsDays = 3;
constexpr float kToastHeight = 100;
constexpr float kToastSeconds = 1;
// The mail poll's age, in seconds, at which opening the box polls again, and how soon.
constexpr double kFreshPoll = 20;
constexpr float kPollDelay = 0.1f;
// How often an open box looks for mails that have run out.
constexpr float kWaitingCheckSeconds = 1;

// "Gold x150 / Silver card x2": each kind once, in the order in which it first appears.
std::string RewardsInfo(const std::vector<GeneralReward>& rewards) {
  // For addable rewards the sum gathers in the reward's own value; the count matters only for the
  // others.
  struct Group {
    GeneralReward reward;
    int count = 0;
  };
  std::vector<Group> groups;
  for (const GeneralReward& reward : rewards) {
    // Addable rewards merge by type alone, others only when the value matches too. Gold 100 and
    // gold 50 become one group of 150; two equal cards become one group with a count of 2.
    const bool sums = reward.IsAddableType();
    const auto same = std::ranges::find_if(groups, [&](const Group& group) {
      return group.reward.RewardType == reward.RewardType &&
             (sums || group.reward.RewardValue == reward.RewardValue);
    });
    // Asked before the list grows: a new entry leaves the old end behind it.
    const bool seen = same != groups.end();
    // A new group starts at 0 because the increment below counts its first reward. The reference
    // holds only until the list grows again, so it is taken anew for each reward.
    Group& group = seen ? *same : groups.emplace_back(Group{reward, 0});
    // A new group already carries its first value; adding it here as well would count that reward
    // twice.
    if (sums && seen) {
      group.reward.RewardValue += reward.RewardValue;
    }
    ++group.count;
  }
  std::vector<std::string> parts;
  for (const Group& group : groups) {
    const bool sums = group.reward.IsAddableType();
    std::string name = ClientUtil::GetRewardName(group.reward, sums);
    // Rewards without a usable name leave no empty place between the slashes.
    if (name.empty() || ToLower(name) == "none") {
      continue;
    }
    if (!sums && group.count >= 2 && group.reward.RewardType != "CustomEvent") {
      name += " " + Format(GetLocalStr("ItemDesc"), group.count);
    }
    parts.push_back(std::move(name));
  }
  return Join(parts, " / ");
}

// Stores the stamp of the latest creation date, or 0 when there are no mails. The list's order
// doesn't matter here, as the largest date is searched for.
void StoreNewest(const MailBox::Mails& mails) {
  const auto newest = std::ranges::max_element(mails, {}, &UserMail::createdAt);
  Preferences::SetInt(kLastMailDate,
                      newest == mails.end() ? 0 : UserMail::Stamp((*newest)->createdAt));
}

// Copies the ID and title out of the mail, so a running series of claims doesn't depend on the
// list, which a fetch may replace meanwhile.
std::pair<std::string, std::string> ClaimOf(const UserMail& mail) {
  return {mail.objectId, mail.GetTitle()};
}

// Decides both how the "claim all" button looks and which mails it claims, so the two agree.
bool Waits(const UserMail& mail) {
  return !mail.Claimed && !mail.HasExpired();
}

}  // namespace

// ---- One line ----

void MailMessage::Apply(std::shared_ptr<UserMail> shown) {
  mail = std::move(shown);
  SetTitleAndDesc();
  // The row may still be counting down for its previous mail; left running, that call would
  // overwrite the "claimed" text set below.
  CancelCall(&MailMessage::UpdateRemainTime);
  const bool hasRewards = !mail->Rewards.empty();
  rewardBox->SetActive(hasRewards);
  textOnly->SetActive(!hasRewards);
  if (hasRewards) {
    if (mail->Rewards.size() > 1) {
      rewardBox->SetPackageBox();
    } else {
      rewardBox->SetBox(mail->Rewards[0]);
    }
  }
  claimBtn->SetActive(!mail->Claimed);
  // An unclaimed mail with rewards can't be deleted from its row until it expires, when
  // UpdateRemainTime brings the button back.
  deleteBtn->SetActive(mail->Claimed || !hasRewards);
  claimed->SetActive(mail->Claimed);
  ShowSpent(mail->Claimed);
  // An expired mail shown here before leaves the label in the danger colour.
  remain->SetColor(Color::White());
  if (mail->Claimed) {
    remain->SetText(GetLocalStr("LABEL_MAILBOX_CLAIMED"));
  } else {
    CallEvery(0, 1, &MailMessage::UpdateRemainTime);
  }
}

void MailMessage::SetTitleAndDesc() {
  title->SetText(mail->GetTitle());
  msg->SetText(mail->Msg == kRewardsInfo ? RewardsInfo(mail->Rewards) : mail->GetMsg());
}

void MailMessage::ShowSpent(bool spent) const {
  background->SetColor(spent ? kSpentTint : Color::White());
  rewardBox->Acquired(spent);
}

void MailMessage::UpdateRemainTime() {
  const TimeSpan left = mail->LeftTime();
  if (left.Days() > kDaysShownAsDays) {
    remain->SetText(Format(GetLocalStr("LABEL_MAILBOX_REMAIN_DAYS"), left.Days()));
  } else if (left.ticks > 0) {
    // Total hours, because up to 4 days can be left: 3 days and 5 hours start with 77, not 05.
    remain->SetText(Format("{0:D2} : {1:D2} : {2:D2}", static_cast<int>(left.TotalHours()),
                           left.Minutes(), left.Seconds()));
  } else if (mail->NeverExpires()) {
    // Tested before the expired branch, which would otherwise grey out a mail that has no end.
    // Nothing changes from here on, so the countdown stops.
    remain->SetText("");
    CancelCall(&MailMessage::UpdateRemainTime);
  } else {
    // Expiry withdraws the claim button and offers deletion. The state is final, so the countdown
    // ends with it.
    remain->SetText(GetLocalStr("LABEL_MAILBOX_EXPIRED"));
    remain->SetColor(Theme::FindColor("danger").value_or(Color::White()));
    deleteBtn->SetActive(true);
    claimBtn->SetActive(false);
    ShowSpent(true);
    CancelCall(&MailMessage::UpdateRemainTime);
  }
}

void MailMessage::Do() {
  // Copied now, since the row may show another mail when the reply comes. The reply redraws the
  // row only if it still shows this ID; otherwise only the list is marked.
  const std::string id = mail->objectId;
  GameServer::Instance()->CallCloudFunc(
      "ClaimMailReward", KeepAlive([this, id](bool success, const Dict& reply) {
        if (!success) {
          Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
        } else if (claimBtn && mail && mail->objectId == id) {
          MakeClaimed();
        } else {
          MailBox::MarkClaimed(id);
        }
      }),
      {{"objID", id}, {"LocalizedTitle", mail->GetTitle()}});
}

// Turns the row to its claimed look without moving it: the claimed mail sinks to the end at the
// next Rebuild. The countdown is cancelled first, or its next tick would replace the text.
void MailMessage::MakeClaimed() {
  CancelCall(&MailMessage::UpdateRemainTime);
  mail->Claimed = true;
  remain->SetColor(Color::White());
  remain->SetText(GetLocalStr("LABEL_MAILBOX_CLAIMED"));
  claimBtn->SetActive(false);
  claimed->SetActive(true);
  deleteBtn->SetActive(true);
  ShowSpent(true);
  MailBox::ShowWhatWaits();
}

void MailMessage::DeleteMail() {
  // The reply needs the ID alone and touches nothing of the row, which the rebuild may hand to
  // another mail.
  const std::string id = mail->objectId;
  GameServer::Instance()->CallCloudFunc(
      "DeleteUserMail", KeepAlive([id](bool success, const Dict& reply) {
        if (!success) {
          Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
          return;
        }
        for (const Ref<MailBox>& box : World::Current().FindAll<MailBox>()) {
          box->DeleteMailMessage(id);
        }
      }),
      {{"objID", id}});
}

// ---- The box ----

void MailBox::OnFetchMail(bool success, const Dict& data) {
  // A failed fetch, or a reply without a list, keeps the mails already held; the event, the
  // sorting and the stamp still follow.
  if (success && data["Mails"].IsList()) {
    mails->clear();
    for (const Value& fields : data["Mails"].AsList()) {
      auto mail = std::make_shared<UserMail>();
      Util::CopySameNameValues(fields.AsDict(), *mail);
      mails->push_back(std::move(mail));
    }
  }
  // The badge compares the list with what the previous fetch stored.
  RadioStation::UserMailUpdated(*mails);
  Sort(*mails);
  StoreNewest(*mails);
}

void MailBox::Sort(Mails& list) {
  // False sorts before true, so unclaimed mails lead. Being stable, the sort leaves mails with
  // equal keys in the order they had, and sorting again moves nothing.
  std::ranges::stable_sort(list, [](const auto& a, const auto& b) {
    return std::pair(a->Claimed, a->ExpireAt) < std::pair(b->Claimed, b->ExpireAt);
  });
}

bool MailBox::IsOpen() {
  const std::vector<Ref<MailBox>> open = World::Current().FindAll<MailBox>();
  return std::ranges::any_of(open, [](const Ref<MailBox>& box) { return box->IsActive(); });
}

void MailBox::MarkClaimed(const std::string& objectId) {
  for (const auto& mail : *mails) {
    if (mail->objectId == objectId) {
      mail->Claimed = true;
    }
  }
  ShowWhatWaits();
}

void MailBox::ShowWhatWaits() {
  for (const Ref<MailBox>& box : World::Current().FindAll<MailBox>()) {
    box->ShowIfAnyWaits();
  }
}

void MailBox::ShowIfAnyWaits() {
  LookAsMain(*claimAll, std::ranges::any_of(*mails, [](const auto& mail) { return Waits(*mail); }));
}

// Hides the "empty" note until the first Rebuild knows whether there are mails.
void MailBox::OnWake() {
  empty->SetActive(false);
}

// A poll of the last 20 s is fresh enough; an older one is followed by one at once, from which the
// menu counts its 300 s again.
void MailBox::OnStart() {
  MainMenuController* const menu = MainMenuController::obj.Get();
  // Without a main menu there is no poll to bring forward, so the box sends the fetch itself. With
  // one, a poll 25 s old is repeated after 0.1 s, while one 12 s old is left alone.
  if (!menu) {
    GameServer::Instance()->CallCloudFuncNonBlock("FetchUserMail", &MailBox::OnFetchMail);
  } else if (Clock::UtcNow() - menu->lastFetchUserMail > TimeSpan::FromSeconds(kFreshPoll)) {
    menu->RestartMailCheck(kPollDelay);
  }
}

void MailBox::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserMailUpdate, &MailBox::OnMailsFetched);
  CallEvery(kWaitingCheckSeconds, kWaitingCheckSeconds, &MailBox::ShowIfAnyWaits);
  // Shows the mails already held at once; a fetch started by OnStart redraws them later.
  Rebuild();
}

void MailBox::OnMailsFetched(const Mails& /*list*/) {
  // The class-wide list is sorted right after the event; a frame later it is in its order.
  CallAfter(0, &MailBox::Rebuild);
}

void MailBox::Rebuild() {
  // The row callback keeps this copy, so its indices stay in step with the count given to the grid
  // even when the shared list is cleared or shortened before a row is drawn.
  Mails shown = *mails;
  Sort(shown);
  grid->Init(static_cast<int>(shown.size()),
             [shown](Node& row, int index) { row.Get<MailMessage>()->Apply(shown.at(index)); });
  empty->SetActive(shown.empty());
  // Kept for the PlaceFoot call a frame later, when the local copy is gone.
  letters_ = static_cast<int>(shown.size());
  PlaceFoot();
  // Again once the window has laid out its well, when it has only just opened.
  CallAfter(0, &MailBox::PlaceFoot);
  ShowIfAnyWaits();
}

// The well and the note are the window's children, so the note stands under the rows that the
// well shows from its top, and only where it fits whole inside the well.
void MailBox::PlaceFoot() {
  if (foot && list) {
    PlaceFootUnderRows(*grid, letters_, *list, *foot);
  }
}

void MailBox::DeleteMailMessage(const std::string& objectId) {
  // With several boxes the first call removes the mail and the later ones find none, but each box
  // still redraws its own rows.
  std::erase_if(*mails, [&](const auto& mail) { return mail->objectId == objectId; });
  Rebuild();
}

// Expired mails are left out; those without rewards are claimed too.
void MailBox::ClaimAll() {
  std::vector<std::pair<std::string, std::string>> claims;
  for (const auto& mail : *mails) {
    if (Waits(*mail)) {
      claims.push_back(ClaimOf(*mail));
    }
  }
  if (claims.empty()) {
    Hub().Toast(GetLocalStr("TOAST_NO_MAIL"), kToastHeight, {}, kToastSeconds);
    return;
  }
  StartRoutine(ClaimEach(std::move(claims)));
}

// One after the other, each once the last has been answered.
Routine MailBox::ClaimEach(std::vector<std::pair<std::string, std::string>> claims) {
  // The claims were taken by value and so live as long as the routine; a reference to ClaimAll's
  // local list would dangle after the first wait.
  for (const auto& [id, title] : claims) {
    const std::string claimedID = id;
    co_await GameServer::Instance()->CallCloudFunc(
        "ClaimMailReward",
        [claimedID](bool success, const Dict& /*reply*/) {
          // A refused claim is passed over without a message, and the next one is sent all the
          // same.
          if (!success) {
            return;
          }
          // Marks the list first, since a mail may have no row on screen; rows that do show it are
          // then redrawn.
          MarkClaimed(claimedID);
          for (const Ref<MailBox>& box : World::Current().FindAll<MailBox>()) {
            for (const Ref<Node>& row : box->grid->AllObj()) {
              const Ref<MailMessage> line = row->Get<MailMessage>();
              if (line && line->Mail() && line->Mail()->objectId == claimedID) {
                line->MakeClaimed();
              }
            }
          }
        },
        {{"objID", id}, {"LocalizedTitle", title}});
  }
}

void MailBox::ClearAllReceived() {
  if (std::ranges::none_of(*mails, [](const auto& mail) { return mail->Claimed; })) {
    Hub().Toast(GetLocalStr("TOAST_NO_MAIL2"), kToastHeight, {}, kToastSeconds);
    return;
  }
  Hub().ShowYesNoPopUpBox(
      GetLocalStr("POPUP_TAKE_ALL_RECIEVED_MAIL"), IfAlive([this] {
        GameServer::Instance()->CallCloudFunc(
            "DeleteClaimedUserMail", KeepAlive([this](bool success, const Dict& /*reply*/) {
              if (success) {
                // The shared list is trimmed even if the box has lost its grid by now; only the
                // redrawing depends on it.
                std::erase_if(*mails, [](const auto& mail) { return mail->Claimed; });
                if (grid) {
                  Rebuild();
                }
              }
            }));
      }));
}

// ---- Coupons ----

void CouponBox::OpenInputBox() {
  inputBox->SetActive(true);
  // Clears what was typed last time, as closing leaves the text in place.
  inputText->SetText("");
}

void CouponBox::CloseInputBox() {
  inputBox->SetActive(false);
}

// Sent as typed: the server decides what a code is.
void CouponBox::OnCouponEntered() {
  GameServer::Instance()->CallCloudFunc("ReqCouponReward", KeepAlive(&CouponBox::CouponCallback),
                                        {{"Coupon", inputText->Text()}});
  // Closes without waiting for the reply; the text has already been read into the call.
  CloseInputBox();
}

void CouponBox::CouponCallback(bool success, Dict reply) {
  // Only a failure that names its error opens a popup; success shows nothing here.
  if (!success && reply.Contains("ErrNo")) {
    Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
  }
}

}  // namespace orvalen
