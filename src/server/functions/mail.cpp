// The mailbox. Each player sees only their own mails, and each mail's rewards are paid once,
// before it expires. The operator's mails reach each player once, at their next look.

#include "server/functions/mail.h"

#include "data/presents.h"
#include "platform/core/lists.h"
#include "server/store/accounts.h"

namespace orvalen {
namespace {

constexpr std::string_view kWelcome = "welcome";
constexpr int kMemberMailDays = 7;
// What a client says that a mail is called is only shown back to it.
constexpr size_t kLongestShownTitle = 80;

bool HasExpired(const UserMail& mail, DateTime now) {
  return mail.ExpireAt != DateTime{} && mail.ExpireAt <= now;
}

UserMail& OwnMail(Call& call) {
  const auto id = call.Get<std::string>("objID");
  std::vector<UserMail>& mails = call.player.books.mails;
  const auto mail = std::ranges::find(mails, id, &UserMail::objectId);
  Require(!id.empty() && mail != mails.end(), "MAIL_NOT_FOUND");
  return *mail;
}

Dict MailFields(const UserMail& mail) {
  Dict fields = ToValue(mail).AsDict();
  if (mail.ExpireAt == DateTime{}) {
    fields.Remove("ExpireAt");
  }
  return fields;
}

void DeliverOnce(Call& call, std::string_view id, UserMail mail) {
  std::vector<std::string>& sent = call.player.books.operatorMails;
  if (!Contains(sent, std::string(id))) {
    sent.emplace_back(id);
    mail.objectId = NewObjectId();
    mail.createdAt = call.now;
    call.player.books.mails.push_back(std::move(mail));
  }
}

void DeliverOperatorMails(Call& call) {
  DeliverOnce(
      call, kWelcome,
      {.Msg = "MAIL_WELCOME_MSG", .Title = "MAIL_WELCOME_TITLE", .Rewards = {{"Gold", 3000}}});
  for (const OperatorMail& sent : call.realm.settings.Mails) {
    const bool current =
        sent.StartDate <= call.now && (!sent.ExpireAt || *sent.ExpireAt > call.now);
    if (current && !sent.objectId.empty()) {
      DeliverOnce(call, "operator/" + sent.objectId,
                  {.ExpireAt = sent.ExpireAt.value_or(DateTime{}),
                   .Msg = sent.Msg,
                   .Title = sent.Title,
                   .MulLangMsg = sent.MulLangMsg.Copy(),
                   .MulLangTitle = sent.MulLangTitle.Copy(),
                   .Rewards = sent.Rewards});
    }
  }
}

// A running membership pays into the mailbox on the first look of each server day.
void PayMemberships(Call& call) {
  PlayerBooks& books = call.player.books;
  if (books.membersPaidDay.Date() == call.now.Date()) {
    return;
  }
  books.membersPaidDay = call.now;
  const ConstValue& constants = call.tables.Constants();
  const DateTime expiry = call.now.AddDays(kMemberMailDays);
  if (call.user.DiamondMemberDate > call.now) {
    Mail::Send(call, "MAIL_DIA_MEMBER_TITLE", "[RewardsInfo]",
               {{"Cash", constants.DiaMemberDailyCash}}, expiry);
  }
  if (call.user.GoldMemberDate > call.now) {
    Mail::Send(call, "MAIL_GOLD_MEMBER_TITLE", "[RewardsInfo]",
               {{"Gold", constants.GoldMemberDailyGold}}, expiry);
  }
}

}  // namespace

void Mail::Send(Call& call, std::string title, std::string msg, std::vector<GeneralReward> rewards,
                std::optional<DateTime> expireAt) {
  call.player.books.mails.push_back({.createdAt = call.now,
                                     .ExpireAt = expireAt.value_or(DateTime{}),
                                     .Msg = std::move(msg),
                                     .Title = std::move(title),
                                     .objectId = NewObjectId(),
                                     .Rewards = std::move(rewards)});
}

// Sent without a wait box, so it sends no player.
CLOUD_FUNCTION(FetchUserMail) {
  DeliverOperatorMails(call);
  PayMemberships(call);
  List mails;
  for (const UserMail& mail : call.player.books.mails) {
    mails.push_back(MailFields(mail));
  }
  call.reply.Set("Mails", std::move(mails));
}

// A mail without rewards can be claimed too, and then only turns claimed.
CLOUD_FUNCTION(ClaimMailReward) {
  UserMail& mail = OwnMail(call);
  Require(!mail.Claimed, "MAIL_ALREADY_CLAIMED");
  Require(!HasExpired(mail, call.now), "MAIL_EXPIRED");
  mail.Claimed = true;
  std::string shown = call.Get<std::string>("LocalizedTitle", "").substr(0, kLongestShownTitle);
  if (shown.empty()) {
    shown = "MAIL_REWARD";
  }
  for (const GeneralReward& reward : mail.Rewards) {
    call.Grant(reward, shown);
  }
  // The journal names the letter by its title.
  Dict logged = {{"objID", mail.objectId}, {"Title", mail.Title}};
  if (!mail.MulLangTitle.empty()) {
    logged.Set("MulLangTitle", mail.MulLangTitle);
  }
  call.LogAction("ClaimMailReward", std::move(logged));
  call.SendPlayer();
}

// Rewards that are still to be had are not thrown away.
CLOUD_FUNCTION(DeleteUserMail) {
  const UserMail& mail = OwnMail(call);
  Require(mail.Claimed || mail.Rewards.empty() || HasExpired(mail, call.now), "MAIL_NOT_CLAIMED");
  const std::string id = mail.objectId;
  std::erase_if(call.player.books.mails, [&](const UserMail& kept) { return kept.objectId == id; });
}

CLOUD_FUNCTION(DeleteClaimedUserMail) {
  std::erase_if(call.player.books.mails, [](const UserMail& mail) { return mail.Claimed; });
}

}  // namespace orvalen
