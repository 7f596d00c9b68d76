/*
 * Decides whether a marker, with an optional number, is shown on a menu entry. Refresh looks the
 * `type` up in kRules and runs its function from BlinkRules, which reads the player's state, the
 * tables or stored preferences and calls Show and ShowCount. OnEnabled subscribes to the radio
 * channels that matter to the type and then refreshes, so the rule runs again when one of them
 * fires. The mail marker is the exception: it has no rule and is set by the mail channel.
 * Membership rules also start a routine that follows the clock, and a tap hides the markers that
 * kTapKeeps does not list.
 */
#include "app/ui/update_blink.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/options/account_link_page.h"
#include "app/ui/finger_guide.h"
#include "backend/account/server_controller.h"
#include "data/arena_rules.h"
#include "data/card_pieces.h"
#include "data/gacha.h"
#include "data/kingdom_shop_rules.h"
#include "data/open_checks.h"
#include "data/packages.h"
#include "data/player/user_mail.h"
#include "data/prices.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "data/wanted_poster_rules.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "modes/adventure/lab/enter_doctors_lab_popup.h"
#include "modes/adventure/posters/wanted_poster_page.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/motion/clip_player.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/label.h"
#include "shop/mail/mail_box.h"
#include "shop/packages/package_item.h"
#include "social/friends/friend_manager.h"
#include "social/friends/friend_menu.h"

namespace orvalen {

using BlinkType = UpdateBlink::Type;

REFLECT_ENUM(UpdateBlink::Type, MEMBER(MasterSkill), MEMBER(Achievement), MEMBER(MailBox),
             MEMBER(FriendInvite), MEMBER(Mastery), MEMBER(LevelupPack), MEMBER(FreeGacha),
             MEMBER(FriendTakeGift), MEMBER(Friend), MEMBER(FullExlixir), MEMBER(GachaEffect),
             MEMBER(AccountLink), MEMBER(LabKey), MEMBER(SummonDoctor), MEMBER(FreeArena),
             MEMBER(FreeMine), MEMBER(QuestClear), MEMBER(RuneList), MEMBER(DoubleMembership),
             MEMBER(DiaMembership), MEMBER(GoldMembership), MEMBER(LoginMembership),
             MEMBER(FriendSendGift), MEMBER(KingdomShop0), MEMBER(KingdomShop1),
             MEMBER(DragCardList), MEMBER(DragMastery), MEMBER(DragRuneMenu), MEMBER(DragShopMenu),
             MEMBER(Raid), MEMBER(SoulStone), MEMBER(CardPieceViewer), MEMBER(RaidAttack),
             MEMBER(NewUserPresent), MEMBER(NewCardBack), MEMBER(WantedPoster),
             MEMBER(NewPackageItem));
COMPONENT(UpdateBlink, FIELD(type), FIELD(objBlink), OPTIONAL(count), HANDLER(Refresh),
          HANDLER(OnClick));

// The diamonds from which the draw button glows: a threshold of the badge's own, not a price.
constexpr int kGachaEffectCash = 10;

namespace {

// Looks the opening condition up by its tag and leaves the verdict to CheckOpen, including the one
// for a tag that has no row.
bool FeatureIsOpen(const UserInfo& user, std::string_view tag) {
  return ClientUtil::CheckOpen(MasterTable::Instance().OpenCondition.Find(
                                   [tag](const OpenCondition& row) { return row.UITag == tag; }),
                               user);
}

bool LabIsOpen(const UserInfo& user) {
  return FeatureIsOpen(user, "DoctorsLab");
}

}  // namespace

constexpr int kSpecialPackages = 2;

// Each rule sets the marker, and the number where its type has one.
struct BlinkRules {
  static void Achievement(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    // One achievement is enough: its progress has reached `Repeat` and its ID is not among those
    // already rewarded. Progress 5 of 5 lights the marker, and 4 of 5 does not.
    b.Show(std::ranges::any_of(MasterTable::Instance().MasterAchievement, [&](const auto& row) {
      return user.GetAchieveProgress(row.ID) >= row.Repeat &&
             !Contains(user.RewardedAchievement, row.ID);
    }));
  }
  static void FriendInvite(UpdateBlink& b) {
    const auto& inviters = FriendManager::Instance()->inviterInfos;
    b.Show(!inviters.empty());
    // The number is written even when it is 0. That does not show, because the marker itself is
    // hidden then.
    b.ShowCount(static_cast<int>(inviters.size()));
  }
  static void FriendTakeGift(UpdateBlink& b) { b.Show(UpdateBlink::CheckFriendTakeGift()); }
  static void FriendSendGift(UpdateBlink& b) { b.Show(UpdateBlink::CheckFriendSendGift()); }
  // Left as it is while the friend menu is open, which shows all of it.
  static void Friend(UpdateBlink& b) {
    if (!World::Current().FindAll<FriendMenu>().empty()) {
      return;
    }
    b.Show(!FriendManager::Instance()->inviterInfos.empty() || UpdateBlink::CheckFriendTakeGift() ||
           UpdateBlink::CheckFriendSendGift());
  }
  static void FullExlixir(UpdateBlink& b) {
    b.Show(Hub().user.ExpElixir >= Hub().user.MaxExpElixir);
  }
  static void QuestClear(UpdateBlink& b) {
    const std::vector<const MasterQuest*> quests = Hub().user.GetAllQuests();
    b.Show(std::ranges::any_of(quests, [](const MasterQuest* quest) {
      return Hub().GetQuestState(quest->ID) == EQuestState::Cleared;
    }));
  }
  // Until the player has seen the page once since the game started.
  static void AccountLink(UpdateBlink& b) {
    b.Show(ServerController::GetLinkedAuthList().empty() && *AccountLinkPage::openCount == 0);
  }
  // Today's free entry is waiting.
  static void FreeArena(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    b.Show(ArenaRules::IsOpen(user) && ArenaRules::AdEntryAvailable(user));
  }
  // A free entry is left in today's mine.
  static void FreeMine(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    // The day comes from the server's clock, not the device's, and picks the weekly dungeon whose
    // `ChapterType` equals it.
    const int today = Util::GetServerTime().DayOfWeek();
    const MasterChapter* mine =
        MasterTable::Instance().MasterChapter.Find([today](const MasterChapter& row) {
          return row.IsWeeklyDungeon() && row.ChapterType == today;
        });
    // `mine` is tested before it is dereferenced, since a day without a matching chapter leaves it
    // null.
    b.Show(FeatureIsOpen(user, "WeeklyDungeon") && mine &&
           Prices::WeeklyEntriesLeft(user, *mine) > 0);
  }
  // Keys to spend, while the notes are still short of the doctor.
  static void LabKey(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    // This rule and SummonDoctor split on the same note count, so they are not lit together. If
    // the craft count were 50, 49 notes and a key would light this one, and 50 notes the other.
    b.Show(LabIsOpen(user) && user.LabKey >= 1 &&
           user.DoctorNote < EnterDoctorsLabPopup::GetCraftNoteCount());
    b.ShowCount(user.LabKey);
  }
  // Enough notes to hire him.
  static void SummonDoctor(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    b.Show(LabIsOpen(user) && user.DoctorNote >= EnterDoctorsLabPopup::GetCraftNoteCount());
  }
  static void Drag(UpdateBlink& b) { b.UpdateDragGuide(); }
  static void KingdomShop0(UpdateBlink& b) {
    b.Show(UpdateBlink::GetShowKingdomShopBlink(Hub().user, 0));
  }
  static void KingdomShop1(UpdateBlink& b) {
    b.Show(UpdateBlink::GetShowKingdomShopBlink(Hub().user, 1));
  }
  static void MasterSkill(UpdateBlink& b) {
    b.Show(UpdateBlink::GetShowMasterSkillBlink(Hub().user));
  }
  static void CardPieceViewer(UpdateBlink& b) {
    b.Show(UpdateBlink::GetShowCardPieceViewerBlink(Hub().user));
  }
  // A poster not opened yet, or a bounty to claim on it.
  static void WantedPoster(UpdateBlink& b) {
    const orvalen::WantedPoster* poster = Hub().GetCurWantedPosterInfo();
    // The default of -1 makes a poster count as unopened when nothing has been stored yet. Once
    // its ID is the stored one, only a claimable bounty keeps the marker. The null test has to
    // stay first, because both later tests dereference the poster.
    b.Show(poster && (poster->ID != Preferences::GetInt(WantedPosterPage::kSeenKey, -1) ||
                      WantedPosterRules::FirstClaimable(*poster, *Hub().user.CurWantedPoster)));
  }
  static void NewCardBack(UpdateBlink& b) { b.Show(!Hub().userInfoInternal.mNewCardBack.empty()); }
  static void RuneList(UpdateBlink& b) { b.Show(!Hub().newRuneList.empty()); }
  // The points left on the page in use. A record that names no such page has none to spend.
  // Today's free draw is still to be taken, by the server's clock.
  static void FreeGacha(UpdateBlink& b) {
    // The same reading of the clock is used to work out the next draw and to compare with it, so
    // the two cannot disagree around a change of day.
    const DateTime now = Util::GetServerTime();
    b.Show(now >= Gacha::NextFreeDraw(Hub().user, now));
  }
  // Ten diamonds or more, once the first lessons are over.
  static void GachaEffect(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    const int introQuest = MasterTable::Instance().Constants().IntroQuestID;
    // The quest has to be past Cleared, not just at it, which relies on the order of EQuestState.
    b.Show(user.Cash >= kGachaEffectCash && Hub().GetQuestState(introQuest) > EQuestState::Cleared);
  }
  // A present of the player's step that their level has reached and that is still to be taken.
  static void LevelupPack(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    b.Show(user.LevelUpPackStep >= 1 &&
           std::ranges::any_of(MasterTable::Instance().MasterLvUPPackageReward,
                               [&](const MasterLvUPPackageReward& row) {
                                 return row.Step == user.LevelUpPackStep &&
                                        row.Level <= user.Level &&
                                        !Contains(user.LevelUpPackRewardRecord, row.ID);
                               }));
  }
  static void NewUserPresent(UpdateBlink& b) { b.Show(Hub().user.CheckNewUserPresent()); }
  static void NewPackageItem(UpdateBlink& b) {
    // The number is the count of new packages measured against the stored record of what was seen,
    // and the marker follows from it: 0 hides it.
    const int fresh = NewPackageCount(Hub().user, PackageItemList::Seen(kSpecialPackages));
    b.Show(fresh > 0);
    b.ShowCount(fresh);
  }
  static void DiaMembership(UpdateBlink& b) { b.CheckEndTime(Hub().user.DiamondMemberDate); }
  static void GoldMembership(UpdateBlink& b) { b.CheckEndTime(Hub().user.GoldMemberDate); }
  static void LoginMembership(UpdateBlink& b) { b.CheckEndTime(Hub().user.ChainLoginBoostDate); }
  static void DoubleMembership(UpdateBlink& b) {
    b.Show(Hub().user.IsDoubleMember());
    // Each refresh would otherwise add one more endless loop, so the running one is stopped first.
    // Nothing is started on an inactive node; the refresh in OnEnabled does it later.
    if (b.node().IsActive()) {
      b.StopAllRoutines();
      b.StartRoutine(b.FollowDoubleMembership());
    }
  }
  static void SoulStone(UpdateBlink& b) {
    b.Show(RaidRules::IsOpen(Hub().user) && Hub().user.SoulStone > 0);
  }
  static void Raid(UpdateBlink& b) {
    const GameManager& hub = Hub();
    const std::string& me = hub.user.objectId;
    // Looks for a raid that holds a reward for this player which they have not taken. The marker
    // is lit by that or by a soul stone in hand, but in both cases only once raids are open.
    const bool unclaimed = std::ranges::any_of(hub.raidDetailInfos, [&](const auto& entry) {
      const UserRaid& raid = *entry.second.raidInfo;
      return raid.ExistReward(me) && !raid.RewardTaken(me);
    });
    b.Show(RaidRules::IsOpen(hub.user) && (hub.user.SoulStone > 0 || unclaimed));
  }
  static void RaidAttack(UpdateBlink& b) {
    const GameManager& hub = Hub();
    const DateTime now = Util::GetServerTime();
    // A mode that is still locked calls for nothing.
    b.Show(RaidRules::IsOpen(hub.user) &&
           std::ranges::any_of(hub.raidDetailInfos, [&](const auto& entry) {
             const UserRaid& raid = *entry.second.raidInfo;
             // A raid counts while it is still running and the player is not yet among those who
             // played it.
             return !RaidRules::IsEnded(raid, now) &&
                    !Contains(raid.PlayedUsers, hub.user.objectId);
           }));
  }
  static void Mastery(UpdateBlink& b) {
    const UserInfo& user = Hub().user;
    const std::vector<int>* page = user.CurrentMasteryPage();
    // Earned points less those placed on the page in use: 12 earned and 9 placed leave 3. Without
    // a current page the result is 0, which hides the marker.
    const int available = page ? user.GetTotalMasteryStat() - UserInfo::MasteryPoints(*page) : 0;
    b.Show(available > 0);
    b.ShowCount(available);
  }
};

namespace {

struct Rule {
  BlinkType type;
  void (*apply)(UpdateBlink&);
};

// Refresh searches this table by type, so a type without a row is left untouched by it; MailBox is
// one by design of its own channel. The four drag types can share one rule because UpdateDragGuide
// takes its key from the type.
constexpr Rule kRules[] = {
    {BlinkType::Achievement, BlinkRules::Achievement},
    {BlinkType::FriendInvite, BlinkRules::FriendInvite},
    {BlinkType::FriendTakeGift, BlinkRules::FriendTakeGift},
    {BlinkType::Friend, BlinkRules::Friend},
    {BlinkType::FullExlixir, BlinkRules::FullExlixir},
    {BlinkType::QuestClear, BlinkRules::QuestClear},
    {BlinkType::AccountLink, BlinkRules::AccountLink},
    {BlinkType::Mastery, BlinkRules::Mastery},
    {BlinkType::FreeArena, BlinkRules::FreeArena},
    {BlinkType::FreeMine, BlinkRules::FreeMine},
    {BlinkType::LabKey, BlinkRules::LabKey},
    {BlinkType::SummonDoctor, BlinkRules::SummonDoctor},
    {BlinkType::FreeGacha, BlinkRules::FreeGacha},
    {BlinkType::GachaEffect, BlinkRules::GachaEffect},
    {BlinkType::RuneList, BlinkRules::RuneList},
    {BlinkType::FriendSendGift, BlinkRules::FriendSendGift},
    {BlinkType::DragCardList, BlinkRules::Drag},
    {BlinkType::DragMastery, BlinkRules::Drag},
    {BlinkType::DragRuneMenu, BlinkRules::Drag},
    {BlinkType::DragShopMenu, BlinkRules::Drag},
    {BlinkType::CardPieceViewer, BlinkRules::CardPieceViewer},
    {BlinkType::KingdomShop0, BlinkRules::KingdomShop0},
    {BlinkType::KingdomShop1, BlinkRules::KingdomShop1},
    {BlinkType::MasterSkill, BlinkRules::MasterSkill},
    {BlinkType::NewCardBack, BlinkRules::NewCardBack},
    {BlinkType::LevelupPack, BlinkRules::LevelupPack},
    {BlinkType::NewUserPresent, BlinkRules::NewUserPresent},
    {BlinkType::NewPackageItem, BlinkRules::NewPackageItem},
    {BlinkType::DiaMembership, BlinkRules::DiaMembership},
    {BlinkType::GoldMembership, BlinkRules::GoldMembership},
    {BlinkType::LoginMembership, BlinkRules::LoginMembership},
    {BlinkType::DoubleMembership, BlinkRules::DoubleMembership},
    {BlinkType::WantedPoster, BlinkRules::WantedPoster},
    {BlinkType::SoulStone, BlinkRules::SoulStone},
    {BlinkType::Raid, BlinkRules::Raid},
    {BlinkType::RaidAttack, BlinkRules::RaidAttack},
};

// A tap on these leaves the marker, since what they point at is still there afterwards.
constexpr BlinkType kTapKeeps[] = {
    BlinkType::FriendInvite,    BlinkType::Mastery,       BlinkType::FreeGacha,
    BlinkType::GachaEffect,     BlinkType::LabKey,        BlinkType::SummonDoctor,
    BlinkType::RuneList,        BlinkType::DiaMembership, BlinkType::GoldMembership,
    BlinkType::LoginMembership, BlinkType::KingdomShop0,  BlinkType::KingdomShop1,
    BlinkType::SoulStone,       BlinkType::Raid};

// These types are refreshed when friend data changes. Friend and FriendSendGift are in the next
// list too and so listen to both channels.
constexpr BlinkType kOnFriendInfo[] = {BlinkType::FriendInvite, BlinkType::FriendTakeGift,
                                       BlinkType::Friend, BlinkType::FriendSendGift};
// These types are refreshed on each user data update while enabled. A type outside the lists is
// refreshed on enabling, on the general blink channel and on a channel of its own if OnEnabled
// gives it one.
constexpr BlinkType kOnUserData[] = {
    BlinkType::Achievement,     BlinkType::Friend,          BlinkType::FriendSendGift,
    BlinkType::QuestClear,      BlinkType::CardPieceViewer, BlinkType::FreeGacha,
    BlinkType::GachaEffect,     BlinkType::DiaMembership,   BlinkType::GoldMembership,
    BlinkType::LoginMembership, BlinkType::NewUserPresent,  BlinkType::NewPackageItem,
    BlinkType::KingdomShop0,    BlinkType::KingdomShop1,    BlinkType::MasterSkill};

bool Among(std::span<const BlinkType> types, BlinkType type) {
  return std::ranges::find(types, type) != types.end();
}

}  // namespace

std::string_view UpdateBlink::TypeName(BlinkType type) {
  // Built on the first call and kept for the life of the program, so the returned view stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    // Counts from 0 to NewPackageItem, so that must stay the last member and the values must have
    // no gaps. A type added after it would make `at` throw.
    for (int i = 0; i <= static_cast<int>(BlinkType::NewPackageItem); ++i) {
      all.push_back(EnumName(static_cast<BlinkType>(i)));
    }
    return all;
  }();
  return names.at(static_cast<size_t>(type));
}

void UpdateBlink::OnWake() {
  // Starts hidden, so that a type whose rule has not run yet shows nothing.
  objBlink->SetActive(false);
  if (type == BlinkType::MailBox) {
    // Listens until destroyed and not just while enabled, so mail that arrives while the entry is
    // hidden still sets the marker.
    ListenUntilDestroyed(RadioStation::OnUserMailUpdate, &UpdateBlink::UpdateMailBox_);
  }
}

// Only a tap hides it. The newest mail is compared with the one that the last fetch stored.
void UpdateBlink::UpdateMailBox_(const std::vector<std::shared_ptr<UserMail>>& mails) {
  if (mails.empty() || MailBox::IsOpen()) {
    return;
  }
  // The list is known to be non-empty here, so the result can be dereferenced.
  const auto newest = std::ranges::max_element(mails, {}, &UserMail::createdAt);
  if (UserMail::IsNewer(UserMail::Stamp((*newest)->createdAt),
                        Preferences::GetInt("LastMailDate", 0))) {
    Show(true);
  }
}

// Shows the marker until `endTime` and lets HideAt take it away. An end time already past hides it
// at once, and the routine then finishes without waiting.
void UpdateBlink::CheckEndTime(DateTime endTime) {
  Show(Util::GetServerTime() < endTime);
  if (node().IsActive()) {
    // After a renewal the routine with the old end time must not go on, or it would hide the
    // marker too early.
    StopAllRoutines();
    StartRoutine(HideAt(endTime));
  }
}

// Reads the server's clock again every second instead of sleeping through the whole remainder.
// With two seconds left it waits about twice and then hides the marker.
Routine UpdateBlink::HideAt(DateTime endTime) {
  while (Util::GetServerTime() < endTime) {
    co_await Seconds(1);
  }
  Show(false);
}

// Unlike HideAt it has no end time and can switch the marker on again as well as off. It runs
// until it is stopped, which the DoubleMembership rule does before starting a new one.
Routine UpdateBlink::FollowDoubleMembership() {
  while (true) {
    co_await Seconds(1);
    Show(Hub().user.IsDoubleMember());
  }
}

void UpdateBlink::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnBlinkUpdated, &UpdateBlink::Refresh);
  if (Among(kOnFriendInfo, type)) {
    ListenWhileEnabled(RadioStation::OnFriendInfoUpdated, &UpdateBlink::Refresh);
  }
  if (type == BlinkType::AccountLink) {
    ListenWhileEnabled(RadioStation::OnAccountLink, &UpdateBlink::Refresh);
  }
  if (type == BlinkType::Mastery) {
    ListenWhileEnabled(RadioStation::OnMasteryDataUpdated, &UpdateBlink::Refresh);
  }
  // The chooser of backs says when one has been seen.
  if (type == BlinkType::NewCardBack) {
    ListenWhileEnabled(RadioStation::OnNewCardBackChanged, &UpdateBlink::Refresh);
  }
  if (type == BlinkType::RuneList) {
    ListenWhileEnabled(RadioStation::OnNewRuneListChanged, &UpdateBlink::Refresh);
  }
  if (type == BlinkType::Raid || type == BlinkType::RaidAttack) {
    ListenWhileEnabled(RadioStation::OnRaidListChanged, &UpdateBlink::Refresh);
  }
  if (Among(kOnUserData, type)) {
    ListenWhileEnabled(RadioStation::OnUserDataUpdated, &UpdateBlink::RefreshWithParam);
  }
  // Catches up with whatever changed while the listeners were not attached.
  Refresh();
}

void UpdateBlink::Refresh() {
  const auto rule = std::ranges::find(kRules, type, &Rule::type);
  if (rule != std::end(kRules)) {
    rule->apply(*this);
  }
}

void UpdateBlink::RefreshForFriendInfoUpdated() {
  // Matches the type by its name, which covers the same four types as kOnFriendInfo. A new type
  // with "friend" in its name would be refreshed here too.
  if (Contains(ToLower(TypeName(type)), "friend")) {
    Refresh();
  }
}

// Hides only the marker and stores nothing, so the next refresh shows it again if the rule still
// holds.
void UpdateBlink::OnClick() {
  if (objBlink->IsActiveSelf() && !TapLeavesMarker()) {
    objBlink->SetActive(false);
  }
}

bool UpdateBlink::TapLeavesMarker() const {
  return Among(kTapKeeps, type);
}

void UpdateBlink::UpdateDragGuide() {
  // The name of the type is the preference key, so renaming a drag type would forget that its
  // guide is done. A missing value reads as 0 and shows the guide; any other value hides it.
  Show(Preferences::GetInt(TypeName(type), 0) == 0);
  // Tests the whole hierarchy and not just the marker's own flag, so the animation is not played
  // under a hidden parent.
  if (objBlink->IsActive()) {
    if (const Ref<FingerGuide> guide = objBlink->GetInChildren<FingerGuide>()) {
      if (guide->anim) {
        guide->anim->Play("Drag");
      }
    }
  }
}

std::string UpdateBlink::KingdomShopSeenKey(int shopID) {
  return fmt::format("KingdomShopTRC{}", shopID);
}

// A shop that has closed, or whose keeper is not in town, has nothing new to show.
bool UpdateBlink::GetShowKingdomShopBlink(const UserInfo& user, int shopID) {
  const KingdomShopInfo* shop = KingdomShopRules::PlayersShop(user, shopID);
  // The end date counts only for a shop that cannot be refreshed; a refreshable one passes
  // whatever its date.
  if (!shop || (!shop->Refreshable && shop->EndDate < Util::GetServerTime())) {
    return false;
  }
  const std::string function = fmt::format("KingdomShop{}", shopID);
  const bool keeperInTown =
      std::ranges::any_of(MasterTable::Instance().MasterNPC, [&](const MasterNPC& npc) {
        // `Func` is a comma-separated list and its entries are compared whole, so "KingdomShop1"
        // does not match an entry "KingdomShop10". The keeper and their kingdom must both be open,
        // and `Has` comes before the lookup because the kingdom's row may be absent.
        return Contains(Split(npc.Func, ','), function) && npc.IsOpen(user) &&
               MasterTable::Instance().MasterKingdom.Has(npc.KingdomID) &&
               MasterTable::Instance().MasterKingdom[npc.KingdomID].IsOpen(user);
      });
  // The stored value is the refresh count last seen. With nothing stored, -1 is below a count of
  // 0, so a fresh shop is new; once 0 is stored, the marker waits for count 1.
  return keeperInTown &&
         Preferences::GetInt(KingdomShopSeenKey(shopID), -1) < shop->TotalRefreshCount;
}

bool UpdateBlink::GetShowMasterSkillBlink(const UserInfo& user) {
  // A skill at its last level asks for a level beyond any.
  constexpr int kNoNextLevel = 998;
  for (const std::optional<MasterUserSkill>& skill : user.GetMasterSkills()) {
    // The cap is checked apart from the player's level: a required 999 fails against 998 even for
    // a player of level 999. Empty slots are skipped, and the gold must cover the next level in
    // full.
    if (skill && skill->Upgradable && skill->ReqUserLevelToNextLevel <= user.Level &&
        skill->ReqUserLevelToNextLevel <= kNoNextLevel && user.Gold >= skill->ReqGoldToNextLevel) {
      return true;
    }
  }
  return false;
}

bool UpdateBlink::GetShowCardPieceViewerBlink(const UserInfo& user) {
  return CardPieces::AnySummonable(user);
}

bool UpdateBlink::CheckFriendTakeGift() {
  const UserInfo& user = Hub().user;
  const auto manager = FriendManager::Instance();
  // With full stamina no gift is announced, even if a friend's is waiting: 30 of 30 gives false
  // before the friends are looked at.
  return user.Stamina < user.MaxStamina &&
         std::ranges::any_of(
             manager->friendInfos,
             [&](const auto& fi) { return manager->IsTakeable(fi->objectId); });
}

bool UpdateBlink::CheckFriendSendGift() {
  const auto manager = FriendManager::Instance();
  return std::ranges::any_of(manager->friendInfos,
                             [&](const auto& fi) { return manager->IsGiveable(fi->objectId); });
}

void UpdateBlink::Show(bool shown) const {
  objBlink->SetActive(shown);
}

void UpdateBlink::ShowCount(int number) const {
  // `count` is optional, so a marker without a number can share the rules that set one.
  if (count) {
    count->SetText(ToText(number));
  }
}

}  // namespace orvalen
