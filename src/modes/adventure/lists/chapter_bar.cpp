/*
 * Fills a bar with a chapter's name, scenery, progress, rewards and the limit on entering it.
 * SetChapterID stores the id and draws the bar from the master tables and the user's records; the
 * helpers find the chapter again through that id, so it has to be called before ShowDungeon.
 * ShowPlayLimit picks the message for the limit label or hides it and, where time matters, starts
 * a routine that rewrites a label each second. countdown_ holds that routine, so that drawing the
 * bar again can stop the old one.
 */
#include "modes/adventure/lists/chapter_bar.h"

#include "app/hub/game_manager.h"
#include "app/ui/unlock_gates.h"
#include "data/open_checks.h"
#include "data/prices.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/widgets/tooltip.h"
#include "modes/adventure/chapters.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "modes/adventure/quests/quest_place.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(ChapterBar, OPTIONAL(chapterName), OPTIONAL(chapterNumberText), OPTIONAL(starCountText),
          OPTIONAL(starCounter), OPTIONAL(clearCntText), FIELD(playLimit), OPTIONAL(nextOpenTime),
          FIELD(background), OPTIONAL(bossImg), OPTIONAL(bossShadow), OPTIONAL(flavorText),
          OPTIONAL(clearItem), OPTIONAL(perfectItem), OPTIONAL(normalObj), OPTIONAL(perfectObj),
          OPTIONAL(questPlace), OPTIONAL(unlockByUITag), HANDLER(OnClick),
          HANDLER(OnClearRewardClick), HANDLER(OnPerfectRewardClick));

namespace {

using ClientUtil::GetLocalStr;

// The two limits work together: a closing under 100 days off starts the countdown routine, but
// from 1000 hours, about 41 days, the routine leaves the label blank and ends.
constexpr double kLongestCountedDays = 100;
constexpr double kLongestShownHours = 1000;

struct Progress {
  int stars = 0;
  int mostStars = 0;
  int cleared = 0;
  bool allCleared = true;
};

// Disabled dungeons are left out of these figures. Two enabled ones with records of 2 and 0 give
// stars 2, mostStars twice kStarsInDungeon, cleared 1 and allCleared false. With none enabled,
// allCleared stays true and both star totals are 0.
Progress ProgressIn(const MasterChapter& chapter) {
  Progress progress;
  for (const int id : chapter.Dungeons) {
    if (MasterTable::Instance().MasterDungeon[id].Enabled) {
      const int stars = Hub().user.GetDungeonStarRecord(id);
      progress.stars += stars;
      progress.mostStars += Chapters::kStarsInDungeon;
      progress.cleared += stars != 0 ? 1 : 0;
      progress.allCleared = progress.allCleared && stars != 0;
    }
  }
  return progress;
}

// Whole days go into the hours, as TotalHours is not cut at 24: 2 days, 3 hours, 4 minutes and 5
// seconds read 51:04:05.
std::string CountdownText(std::string_view key, TimeSpan left) {
  return Format(GetLocalStr(key), Format("{0:D2}:{1:D2}:{2:D2}", TruncateToInt(left.TotalHours()),
                                         left.Minutes(), left.Seconds()));
}

// The first matching event wins; an empty result leaves the chapter to its own closing time.
std::optional<DateTime> EndOfOpenSeason(const MasterChapter& chapter) {
  for (const EnchantEvent& event : Hub().GetCurrEvent()) {
    if (ClientUtil::OpensEveryMonsterDungeon(event, chapter)) {
      return event.EndDate;
    }
  }
  return std::nullopt;
}

void WriteIfPresent(const Ref<Label>& label, std::string text) {
  if (label) {
    label->SetText(std::move(text));
  }
}

void ShowIfPresent(const NodeArg& node, bool show) {
  if (node) {
    node->SetActive(show);
  }
}

void ShowReward(const Ref<ItemBox>& box, const MasterChapter& chapter, const GeneralReward& reward,
                bool acquired) {
  const bool offered = chapter.ChapterType == MasterChapter::kStoryType && reward.RewardValue > 0;
  ShowIfPresent(box, offered);
  if (box && offered) {
    box->SetBox(reward);
    box->Acquired(acquired);
  }
}

}  // namespace

void ChapterBar::SetChapterID(int i) {
  // The id goes first, since Chapter() and the methods called below read it.
  chapterID = i;
  const MasterChapter& chapter = Chapter();
  if (unlockByUITag) {
    unlockByUITag->UITag = chapter.UITag;
    unlockByUITag->SetActive(true);
  }
  if (questPlace) {
    // The -1 stands in the place of a dungeon id, as this marker is for the whole chapter.
    questPlace->SetData(std::string(Chapters::kStoryTag), chapterID, -1);
  }
  if (chapterName) {
    for (const Ref<Label>& label : chapterName->GetAllInChildren<Label>()) {
      label->SetText(chapter.GetName());
    }
  }
  if (flavorText) {
    flavorText->SetActive(true);
    flavorText->TOOLTIP_STRING = chapter.GetDesc();
  }
  WriteIfPresent(chapterNumberText, chapter.ChapterType == MasterChapter::kStoryType
                                        ? Chapters::NumberText(chapter)
                                        : "");
  Chapters::ShowScenery(chapter, *background);
  Chapters::ShowBoss(chapter, bossImg, bossShadow);
  ShowProgress();
  ShowPlayLimit();
}

void ChapterBar::ShowDungeon(const MasterDungeon& dungeon) {
  Chapters::ShowDungeon(dungeon, Chapter(), *background, bossImg, bossShadow);
}

int ChapterBar::GetEnterRemainCount(const MasterChapter& mc, DateTime lastPlayed, int playedCnt) {
  return Prices::EntriesLeft(mc, lastPlayed, playedCnt);
}

void ChapterBar::OnClick() {
  // ChapterList sets mom when it makes a bar; it has to be set before a tap can reach this.
  mom->OpenChapter(chapterID);
}

void ChapterBar::OnClearRewardClick() {
  Hub().Toast(GetLocalStr("HOW_TO_GET_CLEAR_REWARD"));
}

void ChapterBar::OnPerfectRewardClick() {
  Hub().Toast(GetLocalStr("HOW_TO_GET_PERFECT_REWARD"));
}

const MasterChapter& ChapterBar::Chapter() const {
  return MasterTable::Instance().MasterChapter[chapterID];
}

void ChapterBar::ShowProgress() const {
  const MasterChapter& chapter = Chapter();
  const Progress progress = ProgressIn(chapter);
  const bool ranked = chapter.ChapterType == Chapters::kRankType;
  const bool arena = chapter.ChapterType == MasterChapter::kArenaType;
  const bool allStars = progress.stars == progress.mostStars;
  WriteIfPresent(
      starCountText,
      ranked || arena ? "" : Format("{0:N0} / {1:N0}", progress.stars, progress.mostStars));
  WriteIfPresent(clearCntText, ranked || chapter.Dungeons.empty()
                                   ? ""
                                   : Format("{0:N0} / {1:N0}", progress.cleared,
                                            static_cast<int>(chapter.Dungeons.size())));
  // The arena has no stars to win.
  ShowIfPresent(starCounter, !ranked && !arena);
  ShowIfPresent(normalObj, progress.allCleared);
  ShowIfPresent(perfectObj, progress.allCleared && allStars);
  ShowReward(clearItem, chapter, chapter.ClearReward, progress.allCleared);
  ShowReward(perfectItem, chapter, chapter.PerfectReward, allStars);
}

void ChapterBar::ShowPlayLimit() {
  const MasterChapter& chapter = Chapter();
  const DateTime now = Util::GetServerTime();
  // The old routine stops before the label is reset, or it would go on writing over the new text.
  // The colour is reset because ShowEntriesLeft may have left it at the bad one.
  countdown_.Stop();
  playLimit->SetActive(true);
  playLimit->SetColor(Color::White());
  ShowIfPresent(nextOpenTime, false);
  // A weekly chapter's type is the number of its weekday. On its own day it skips this branch and
  // the next, entry limit or not, and is left to the closing time.
  if (chapter.IsWeeklyDungeon() && chapter.ChapterType != now.DayOfWeek()) {
    ShowClosed();
    countdown_ = StartRoutine(CountDownToNextDay());
  } else if (chapter.EnterLimitInADay >= 1 && !chapter.IsWeeklyDungeon()) {
    ShowEntriesLeft();
  } else if ((ClientUtil::GetRealOpenCloseTime(chapter).close - now).TotalDays() <
             kLongestCountedDays) {
    countdown_ = StartRoutine(CountDownToClosing());
  } else {
    playLimit->SetActive(false);
  }
}

void ChapterBar::ShowEntriesLeft() const {
  const MasterChapter& chapter = Chapter();
  const int left = Prices::WeeklyEntriesLeft(Hub().user, chapter);
  const bool forSale = chapter.PriceToEnter >= 1;
  // With 2 entries left the label gives the number, in the free wording if more can be bought. At
  // 0 or below it gives the price, or the limit in the bad colour when nothing is for sale.
  if (left > 0) {
    playLimit->SetText(
        Format(GetLocalStr(forSale ? "CHAPTER_PLAYABLE_FREE" : "CHAPTER_PLAYABLE"), left));
  } else if (forSale) {
    playLimit->SetText(
        Format(GetLocalStr("CHAPTER_PLAY_COST"), Prices::WeeklyEntry(Hub().user, chapter)));
  } else {
    playLimit->SetText(GetLocalStr("CHAPTER_LIMITED"));
    playLimit->SetColor(Theme::GetColor("bad"));
  }
}

void ChapterBar::ShowClosed() const {
  playLimit->SetText(GetLocalStr("CHAPTER_LIMITED"));
  if (const Ref<Button> button = Get<Button>()) {
    button->SetEnabled(false);
  }
}

Routine ChapterBar::CountDownToClosing() {
  while (true) {
    // Both are looked up again each second, so a season that starts or ends while this runs
    // changes the time shown. During a season its end counts, even if the chapter itself is
    // closed, and the 1000-hour cut does not apply.
    const std::optional<DateTime> seasonEnd = EndOfOpenSeason(Chapter());
    if (!seasonEnd && !ClientUtil::CheckOpen(Chapter())) {
      ShowClosed();
      co_return;
    }
    const TimeSpan left = seasonEnd.value_or(ClientUtil::GetRealOpenCloseTime(Chapter()).close) -
                          Util::GetServerTime();
    if (!seasonEnd && left.TotalHours() >= kLongestShownHours) {
      playLimit->SetText("");
      co_return;
    }
    playLimit->SetText(CountdownText("WAIT_TO_USE_CHAPTER", left));
    co_await Seconds(1);
  }
}

Routine ChapterBar::CountDownToNextDay() {
  // Midnight is fixed before the loop; worked out inside, it would move on a day each time and the
  // loop would not end. At 22:15:30 the label shows 01:44:30.
  const DateTime midnight = Util::GetServerTime().Date().AddDays(1);
  ShowIfPresent(nextOpenTime, true);
  while (Util::GetServerTime() <= midnight) {
    WriteIfPresent(nextOpenTime,
                   CountdownText("NEXT_MINE_OPEN_TIME", midnight - Util::GetServerTime()));
    co_await Seconds(1);
  }
  ShowIfPresent(nextOpenTime, false);
}

}  // namespace orvalen
