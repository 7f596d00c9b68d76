/*
 * Fills the panel shown before a dungeon battle and starts that battle with a chosen helper. Open
 * finds the dungeon's chapter, switches the panel on and fills in its texts, price and rewards,
 * while enabling it deals helper candidates into slots that OnWake made once. Releasing a slot
 * moves the choice and shows the account bar as if that helper's card were in the team.
 * OnGameStart goes on to the battle only while a slot is chosen. The choice lives in
 * mFriendViewer, which changes through Choose so that the cursor follows it.
 */
#include "modes/adventure/entry/dungeon_info_panel.h"
#include "app/menu/main_menu_controller.h"
#include "cards/manage/selected_card_manage_panel.h"

#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "app/ui/unlock_gates.h"
#include "data/prices.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tooltip.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/lists/chapter_bar.h"
#include "modes/adventure/lists/dungeon_bars.h"
#include "modes/adventure/lists/dungeon_list.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "modes/adventure/star_goals.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/reward_popup.h"
#include "social/friends/friend_manager.h"

namespace orvalen {

// The OPTIONAL fields are the ones the code below tests before it uses them. The others are used
// untested, so a layout must supply them.
COMPONENT(DungeonInfoPanel, FIELD(dungeonInfo), FIELD(chapterBar), FIELD(chapterName),
          FIELD(dungeonName), OPTIONAL(dungeonDesc), FIELD(turns), FIELD(turnInfo), FIELD(mineDesc),
          FIELD(grid), FIELD(friendViewerTemplate), FIELD(cardTemplate), OPTIONAL(waitBox),
          FIELD(threeStarRow), FIELD(threeStarReward), FIELD(threeStarRewardCheck), FIELD(popup),
          OPTIONAL(unlockByUITag), FIELD(enterBtn), FIELD(enterPriceType), FIELD(enterPrice),
          FIELD(freeEnter), FIELD(rewardTooltip), HANDLER(OnGameStart));

namespace {

using ClientUtil::GetLocalStr;

// Friends who are inactive or show a wild card are left out. The result has friends first, then
// recommended players, but UpdateFriendList draws its own random order.
FriendManager::Players HelperCandidates() {
  const FriendManager& friends = *FriendManager::Instance();
  FriendManager::Players candidates;
  std::ranges::copy_if(friends.friendInfos, std::back_inserter(candidates), [](const auto& player) {
    return !player->IsInactive() && !player->RepresentCardObject->GetMasterCard().IsWildCard();
  });
  // Without this test a recommended player who is also a friend could be listed twice, and a
  // friend turned away above could come back as a recommendation.
  std::ranges::copy_if(
      friends.recommendInfos, std::back_inserter(candidates),
      [&friends](const auto& player) { return !friends.IsFriend(player->objectId); });
  return candidates;
}

// The account bar shows the deck's strength with the helper in it, who is not part of it yet.
void PreviewTeamWith(std::shared_ptr<CardInfo> helperCard) {
  UserInfo& user = Hub().user;
  user.UsingFriendCard = std::move(helperCard);
  user.UpdateUserStat();
  RadioStation::UserDataUpdated(user);
  // The card is in UsingFriendCard just for the stat update and the broadcast. Clearing it does
  // not recompute the stats, so the preview stays until the next UpdateUserStat; calling this with
  // nullptr brings back the deck's own strength.
  user.UsingFriendCard = nullptr;
}

// One line for each card drop, coloured by its tier. Without card drops the result is empty, which
// ShowRewards takes as the sign to leave the section out.
std::string CardDropLines(const MasterDungeon& dungeon) {
  std::vector<std::string> lines;
  for (const RandomReward& drop : dungeon.RandomRewardArray) {
    if (drop.Reward.RewardType == "Card") {
      const MasterCard& card = MasterTable::Instance().MasterCard[drop.Reward.RewardValue];
      lines.push_back(WithTierColor("- " + GetLocalStr(card.Name), card.Tier));
    }
  }
  return Join(lines, "\n");
}

}  // namespace

void DungeonInfoPanel::Open(const MasterDungeon& md) {
  const MasterChapter* chapter = Chapters::OpenOneHolding(md.ID);
  if (!chapter) {
    return;
  }
  dungeonID = md.ID;
  // From here to SetActive the panel is prepared while it may still be off, so the popup has its
  // title and hideBehind by the time it is enabled. Enabling it also runs OnEnabled, which deals
  // out the helpers.
  enterBtn->SetEnabled(true);
  ShowPrice(md, *chapter);
  if (unlockByUITag) {
    unlockByUITag->UITag = chapter->UITag;
    unlockByUITag->SetActive(true);
  }
  const bool isMine = chapter->UITag == Chapters::kMineTag;
  popup->title = isMine ? "LABEL_WEEKLY_DUNGEON" : "LABEL_DUNGEON_INFO";
  // A mine opens straight off the map, which stays in sight under its shade, as it does under a
  // dungeon list; a dungeon opened from a list stands in that list's place.
  popup->hideBehind = !isMine;
  turnInfo->SetActive(!isMine);
  mineDesc->SetActive(isMine);
  dungeonInfo->Apply(md);
  SetActive(true);

  chapterName->SetText(chapter->GetName());
  dungeonName->SetText("- " + md.GetName() + " -");
  if (dungeonDesc) {
    dungeonDesc->SetText(GetLocalStr(md.DescInRoom, true));
  }
  chapterBar->SetChapterID(chapter->ID);
  chapterBar->ShowDungeon(md);
  ShowStarGoals(turns, md);
  ShowRewards(md, *chapter);
  Hub().battleLoading->Foresee();
}

void DungeonInfoPanel::OnGameStart() {
  if (mFriendViewer) {
    GameStart();
  } else {
    Hub().Toast(GetLocalStr("SELECT_FRIEND_FIRST"));
  }
}

// Needs a chosen slot, since mFriendViewer is used untested; OnGameStart checks that first.
void DungeonInfoPanel::GameStart() {
  // This copy of the pointer keeps the helper alive to the end of the method, even if the slot is
  // dealt to someone else or the recommendation is erased below.
  const std::shared_ptr<FriendUserInfo> helper = mFriendViewer->fi;
  FriendManager& friends = *FriendManager::Instance();
  if (friends.IsFriend(helper->objectId)) {
    // A stranger may be left over from a start that was refused.
    Preferences::DeleteKey(GameManager::FRIEND_HELPER_KEY);
  } else {
    // A stranger is stored under the key and then leaves the recommendations, so the next deal
    // does not offer the same player again unless the list is fetched anew.
    Preferences::SetString(GameManager::FRIEND_HELPER_KEY, Util::SerializeJson(*helper));
    // By id, since the recommendations may have been fetched anew behind the slots.
    std::erase_if(friends.recommendInfos,
                  [&helper](const auto& player) { return player->objectId == helper->objectId; });
  }
  Hub().BattleStart(dungeonID, helper.get());
}

// Runs when the popup has closed. The last call sets the account bar back to the strength without
// a helper.
void DungeonInfoPanel::BackToDungeonSelect() {
  Choose(nullptr);
  Hub().ForgetBattleChoices();
  PreviewTeamWith(nullptr);
}

void DungeonInfoPanel::UpdateFriendList() {
  const FriendManager::Players candidates = HelperCandidates();
  const int total = static_cast<int>(candidates.size());
  std::vector<int> order = Util::GenerateDiffrentRandomNumbers(0, total, total);
  // The choice is remembered by id because the slots are about to be refilled and the player
  // objects may be new ones.
  const std::string chosenId = mFriendViewer ? mFriendViewer->fi->objectId : "";
  const auto isChosen = [&](int index) {
    return candidates.at(static_cast<size_t>(index))->objectId == chosenId;
  };
  // A chosen helper who lands beyond the last visible slot trades places with the first. With 20
  // candidates, position 11 is swapped with position 0, while position 5 is in sight and stays
  // put.
  if (const auto chosen = std::ranges::find_if(order, isChosen);
      chosen != order.end() && chosen - order.begin() >= FRIEND_COUNT) {
    std::iter_swap(chosen, order.begin());
  }

  // The cursor belongs to a slot and not to a player, so it is cleared before the slots change
  // hands and set again where the chosen id turns up.
  Choose(nullptr);
  for (size_t i = 0; i < boxes.size(); ++i) {
    // With 3 candidates, slots 0 to 2 are shown and the rest are hidden.
    boxes[i]->SetActive(i < order.size());
    if (i < order.size()) {
      boxes[i]->ApplyUserInfo(candidates.at(static_cast<size_t>(order[i])), cardTemplate);
      boxes[i]->mom = this;
      if (isChosen(order[i])) {
        Choose(boxes[i]);
      }
    }
  }
  // The helper chosen before is no longer a candidate, so the account bar drops the card. If
  // nobody was chosen, the bar is left as it is.
  if (!chosenId.empty() && !mFriendViewer) {
    PreviewTeamWith(nullptr);
  }
  if (waitBox) {
    waitBox->SetActive(candidates.empty());
  }
  grid->Reposition();
}

// The result holds pointers to rows of the master table, not copies. A tier without enabled runes
// stays an empty list.
std::array<std::vector<const MasterRune*>, 4> DungeonInfoPanel::GetRuneList(double minLv,
                                                                            double maxLv) {
  std::array<std::vector<const MasterRune*>, 4> tiers;
  for (const MasterRune& rune : MasterTable::Instance().MasterRune) {
    // The tier is used as an index into four lists, so a rune outside 0 to 3 is skipped.
    if (rune.Enabled && rune.Tier >= 0 && rune.Tier < std::ssize(tiers)) {
      tiers.at(static_cast<size_t>(rune.Tier)).push_back(&rune);
    }
  }
  for (std::vector<const MasterRune*>& runes : tiers) {
    // std::ranges::min must not be given an empty range.
    if (runes.empty()) {
      continue;
    }
    // The order settles ties, because std::ranges::min returns the first of equals. With levels
    // 10, 14, 24, 26 and 30 and the bounds 12 and 25, the lower end takes 10 over 14, the upper
    // end, searched backwards, takes 26 over 24, and only 30 is dropped.
    std::ranges::stable_sort(runes, {}, &MasterRune::ReqLv);
    const auto distanceTo = [](double level) {
      return [level](const MasterRune* rune) { return std::abs(level - rune->ReqLv); };
    };
    // Of two equally near, each end takes the one that widens the range.
    const int lowest = std::ranges::min(runes, {}, distanceTo(minLv))->ReqLv;
    const int highest = std::ranges::min(std::views::reverse(runes), {}, distanceTo(maxLv))->ReqLv;
    std::erase_if(runes, [=](const MasterRune* rune) {
      return rune->ReqLv < lowest || rune->ReqLv > highest;
    });
  }
  return tiers;
}

// Selected clears isDrag and Drag sets it, so a press that turned into a scroll of the list leaves
// the choice alone. Releasing the slot already chosen changes nothing.
void DungeonInfoPanel::Unselected(FriendViewer& slot) {
  if (!isDrag && mFriendViewer != slot) {
    PreviewTeamWith(slot.fi->RepresentCardObject);
    Choose(slot);
  }
}

void DungeonInfoPanel::ShowFriendCardInfo(FriendViewer& slot) {
  const Ref<MainMenuController>& menu = MainMenuController::obj;
  if (!menu || !slot.fi->RepresentCardObject) {
    return;
  }
  RadioStation::UserDataUpdated(Hub().user);
  // Set before the card is opened, so that the position is in place when OnCardSelected runs.
  SelectedCardManagePanel::popPos = slot.cardViewerPivot;
  menu->OnCardSelected(slot.fi->RepresentCardObject, false);
}

// The slots are made once and reused by each deal. UpdateFriendList compares positions with
// FRIEND_COUNT, so the number made here must match it.
void DungeonInfoPanel::OnWake() {
  for (int i = 0; i < FRIEND_COUNT; ++i) {
    boxes.push_back(Instantiate(friendViewerTemplate, grid));
    boxes.back()->node().SetName(fmt::format("FriendViewer{}", i));
    boxes.back()->SetActive(false);
  }
}

void DungeonInfoPanel::OnEnabled() {
  ListenWhileEnabled(popup->onDidClose, &DungeonInfoPanel::BackToDungeonSelect);
  ListenWhileEnabled(RadioStation::OnFriendInfoUpdated, &DungeonInfoPanel::UpdateFriendList);
  // Deals at once from the lists at hand instead of waiting for the next update.
  UpdateFriendList();
}

void DungeonInfoPanel::OnDisabled() {
  const Ref<DungeonMenu> menu =
      MainMenuController::obj ? MainMenuController::obj->dungeonMenu : nullptr;
  // With neither the chapter list nor the dungeon list in sight there is nothing to fall back to,
  // so the menu returns to the choice of dungeon type. The main menu may be absent, hence the null
  // tests.
  if (menu && !menu->IsChapterListActive() && !menu->dungeonList->IsActiveSelf()) {
    menu->BackToDungeonTypeSelect();
  }
}

// A mine is free while weekly entries are left and costs "Cash" after that; any other dungeon
// costs its stamina. The sprite and text are set even when the free label hides them.
void DungeonInfoPanel::ShowPrice(const MasterDungeon& md, const MasterChapter& chapter) const {
  const bool isMine = chapter.IsWeeklyDungeon();
  const bool isFree = isMine && Prices::WeeklyEntriesLeft(Hub().user, chapter) > 0;
  freeEnter->SetActive(isFree);
  enterPriceType->SetActive(!isFree);
  enterPrice->SetActive(!isFree);
  enterPriceType->SetSprite(isMine ? "Cash" : "Stamina");
  enterPrice->SetText(
      std::to_string(isMine ? Prices::WeeklyEntry(Hub().user, chapter) : md.Stamina));
}

void DungeonInfoPanel::ShowRewards(const MasterDungeon& md, const MasterChapter& chapter) const {
  // A hunt pays nothing more for three stars, and an empty tag would read as a prize of 0.
  const bool perfectPays = !Util::IsNullOrEmptyOrNone(md.ThreeStarReward.RewardType);
  threeStarRow->SetActive(perfectPays);
  threeStarReward->Preview(md);
  // The tick needs a record of exactly three stars and a dungeon without ThreeStarRewardReclaim.
  threeStarRewardCheck->SetActive(Hub().user.GetDungeonStarRecord(md.ID) ==
                                      Chapters::kStarsInDungeon &&
                                  !md.ThreeStarRewardReclaim);

  const bool isStory = chapter.UITag == Chapters::kStoryTag;
  std::string text =
      Format(GetLocalStr("TOOLTIP_DUNGEON_REWARD"), md.CardExp, md.ExpElixir, md.Gold);
  // A story dungeon's tooltip leaves its card drops out, even when it has some.
  if (const std::string cards = CardDropLines(md); !isStory && !cards.empty()) {
    text += "\n\n" + Format(GetLocalStr("TOOLTIP_DUNGEON_REWARD_CARD"), cards);
  }
  rewardTooltip->SetActive(isStory || chapter.UITag == Chapters::kHuntTag);
  rewardTooltip->TOOLTIP_STRING = std::move(text);
}

// The old cursor goes off before the new one comes on, so at most one is lit, and passing the same
// slot again is harmless. A null slot clears the choice.
void DungeonInfoPanel::Choose(Ref<FriendViewer> slot) {
  if (mFriendViewer) {
    mFriendViewer->Cursor->SetActive(false);
  }
  mFriendViewer = std::move(slot);
  if (mFriendViewer) {
    mFriendViewer->Cursor->SetActive(true);
  }
}

}  // namespace orvalen
