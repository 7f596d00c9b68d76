/*
 * Decides which buildings and characters the town shows to a player, and checks asset names used
 * by story rows. A building needs its opening conditions and its show rule to hold. A character
 * also needs to be enabled, to have its required card owned, to have no hide rule in force, and to
 * have its shops in town. Show and hide rules share AwaitedState, and differ in what a missing
 * rule means: shown for one, not hidden for the other.
 */
#include "data/tables/story_rows.h"

#include <algorithm>
#include <utility>

#include "data/open_checks.h"
#include "data/player/user_info.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(EventSceneData, BASE(MasterData), FIELD(OrderInGroup), FIELD(GroupID), FIELD(Action),
        FIELD(Param1), FIELD(Param2), FIELD(PrevDelay), FIELD(Timeline), FIELD(Length),
        FIELD(DoNotSkip));

REFLECT(MasterKingdom, BASE(MasterData), FIELD(ReqLevel), FIELD(OpenTime), FIELD(CloseTime),
        FIELD(Sort), FIELD(ShowQuestID), FIELD(ShowQuestState));

REFLECT(MasterNPC, BASE(MasterData), FIELD(ReqLevel), FIELD(ReqCardID), FIELD(OpenTime),
        FIELD(CloseTime), FIELD(AddCharCode), FIELD(ShowWeapon), FIELD(AddCharParam),
        FIELD(KingdomID), FIELD(ShowQuestID), FIELD(ShowQuestState), FIELD(HideQuestID),
        FIELD(HideQuestState), FIELD(FuncIcon), FIELD(Func), FIELD(Hello));

REFLECT(HapticTuple, BASE(MasterData), FIELD(SoundFile), FIELD(HapticType), FIELD(pattern),
        FIELD(amplitudes));

REFLECT_ENUM(HapticTypes, MEMBER(Selection), MEMBER(Success), MEMBER(Warning), MEMBER(Failure),
             MEMBER(LightImpact), MEMBER(MediumImpact), MEMBER(HeavyImpact), MEMBER(None));

namespace {

// Only -1 switches a rule off. A quest ID of 0 counts as a quest, so a row left at the default 0
// has no rule only while its stage text is neither "Ing" nor "End".
constexpr int kNoRule = -1;

// The quest state that a show or hide rule waits for; nothing when there is no rule.
std::optional<EQuestState> AwaitedState(int questID, std::string_view stage) {
  if (questID != kNoRule && stage == "Ing") {
    return EQuestState::Accepted;
  }
  if (questID != kNoRule && stage == "End") {
    return EQuestState::Finished;
  }
  return std::nullopt;
}

bool IsShown(const UserInfo& user, int questID, std::string_view stage) {
  const std::optional<EQuestState> awaited = AwaitedState(questID, stage);
  // The comparison relies on the order of EQuestState: a state that comes after the awaited one
  // satisfies the rule too.
  return !awaited || user.GetQuestState(questID) >= *awaited;
}

bool IsHidden(const UserInfo& user, int questID, std::string_view stage) {
  const std::optional<EQuestState> awaited = AwaitedState(questID, stage);
  return awaited && user.GetQuestState(questID) >= *awaited;
}

// A shopkeeper whose shop has closed stays away until it is due to open again.
bool IsShopInTown(const UserInfo& user, int shopID) {
  const auto shop = std::ranges::find(user.KingdomShop, shopID, &KingdomShopInfo::ID);
  if (shop == user.KingdomShop.end()) {
    return false;
  }
  const DateTime now = Util::GetServerTime();
  const DateTime end = shop->EndDate;
  // With an end at 12:00 and a NextAppearHour of 4, the shop is away from 12:00 up to and
  // including 16:00, and back after that. A refreshable shop ignores both times.
  return shop->Refreshable || now < end || end.AddHours(shop->NextAppearHour) < now;
}

}  // namespace

// Returns the row itself so that calls can be chained. The ID, group, order, PrevDelay and
// DoNotSkip keep their values.
EventSceneData& EventSceneData::Apply(std::string action, std::string param1, std::string param2,
                                      float timeline, float length) {
  Action = std::move(action);
  Param1 = std::move(param1);
  Param2 = std::move(param2);
  Timeline = timeline;
  Length = length;
  return *this;
}

bool IsStoryAssetName(std::string_view name) {
  // The empty test must stay first, because front() needs a character. Backslashes and colons are
  // refused since Windows reads them as separators and drive marks, which the split at '/' would
  // not notice.
  if (name.empty() || name.front() == '/' || name.find_first_of("\\:") != std::string_view::npos) {
    return false;
  }
  // "Map/town" passes, while "Map/../town" is refused for its middle part.
  return std::ranges::none_of(Split(name, '/'), [](const std::string& part) {
    return part.empty() || part == "." || part == "..";
  });
}

bool MasterKingdom::IsOpen(const UserInfo& user) const {
  return ClientUtil::CheckOpen(OpenTime, CloseTime, ReqLevel, user) &&
         IsShown(user, ShowQuestID, ShowQuestState);
}

bool MasterNPC::IsOpenByQuest(const UserInfo& user) const {
  // Hiding wins over showing. Shown at quest 5 "Ing" and hidden at quest 7 "End", a character
  // appears once 5 is accepted and leaves once 7 is finished.
  return IsShown(user, ShowQuestID, ShowQuestState) && !IsHidden(user, HideQuestID, HideQuestState);
}

bool MasterNPC::IsOpen(const UserInfo& user) const {
  if (!Enabled || !ClientUtil::CheckOpen(OpenTime, CloseTime, ReqLevel, user) ||
      (ReqCardID != kNoRule && !user.OwnsMasterCard(ReqCardID)) || !IsOpenByQuest(user)) {
    return false;
  }
  constexpr std::string_view kShop = "KingdomShop";
  // The digits after the prefix are the shop's ID: "KingdomShop12" asks for shop 12. One shop that
  // is away keeps the character away, even if another of its shops is open; other functions do not
  // matter here.
  return std::ranges::all_of(Split(Func, ','), [&](const std::string& function) {
    return !function.starts_with(kShop) ||
           IsShopInTown(user, ParseInt(function.substr(kShop.size())));
  });
}

}  // namespace orvalen
