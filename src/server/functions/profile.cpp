// The player's name, representative card and achievements.

#include "data/tables/card_rows.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/core/utf8.h"
#include "server/call.h"

namespace orvalen {
namespace {

constexpr size_t kLongestName = 12;
constexpr int kFirstTag = 1000;
constexpr int kTags = 9000;

// No markup, no second tag, and nothing that controls the text around it or cannot be seen.
bool MayStandInName(char32_t code) {
  return code >= ' ' && code != '[' && code != ']' && code != '#' && (code < 0x7F || code > 0xA0) &&
         (code < 0x2000 || code > 0x200F) && (code < 0x2028 || code > 0x202F) &&
         (code < 0x205F || code > 0x206F) && code != 0xFEFF && code != kReplacementCharacter;
}

std::string WithFreeTag(Call& call, const std::string& name) {
  const int start = call.Roll(kTags);
  for (int i = 0; i < kTags; ++i) {
    std::string nickname = fmt::format("{}#{}", name, kFirstTag + (start + i) % kTags);
    if (!call.realm.players.ProfileByNickname(nickname)) {
      return nickname;
    }
  }
  throw Refusal("NICKNAME_TAKEN");
}

}  // namespace

CLOUD_FUNCTION(SetNickname) {
  const std::string name(Trim(call.Get<std::string>("Nickname")));
  const std::u32string codes = DecodeUtf8(name);
  Require(!codes.empty() && codes.size() <= kLongestName, "NICKNAME_LENGTH");
  Require(std::ranges::all_of(codes, MayStandInName), "NICKNAME_NOT_ALLOWED");
  if (name != call.user.GetNickname()) {
    call.user.Nickname = WithFreeTag(call, name);
  }
  call.SendPlayer();
}

// A wild card takes the element and job of the slot it stands in, so it has none to show for its
// owner.
CLOUD_FUNCTION(SetRepresentCard) {
  const int id = call.Get<int>("CardID");
  Require(std::ranges::count(call.user.allCards, id, &CardInfo::ID) > 0);
  Require(!call.user.GetCardInfo(id)->GetMasterCard().IsWildCard(), "WILDCARD_CANNOT_BE_REP_CARD");
  call.user.RepresentCardID = id;
  call.SendPlayer();
}

CLOUD_FUNCTION(ReqAchiReward) {
  const MasterAchievement& row = call.GetRow(call.tables.MasterAchievement, "ID");
  Require(call.user.GetAchieveProgress(row.ID) >= row.Repeat, "ACHIEVEMENT_NOT_REACHED");
  Require(!Contains(call.user.RewardedAchievement, row.ID), "ACHIEVEMENT_ALREADY_PAID");
  call.user.RewardedAchievement.push_back(row.ID);
  call.Grant({row.RewardType, static_cast<int>(row.RewardValue)}, row.Name);
  call.LogAction("ReqAchiReward", {{"ID", row.ID}});
  call.SendPlayer();
}

}  // namespace orvalen
