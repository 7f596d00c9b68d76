#pragma once

#include <string>

#include "platform/core/date_time.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class DungeonMenu;
class ItemBox;
class Label;
class Picture;
class QuestPlace;
class TooltipBtn;
class UnlockByUITag;
struct MasterDungeon;
struct MasterChapter;

// A chapter's name, stars, rewards and limits: a row of the chapter list, or the head of another
// screen. Only `playLimit` and `background` have to be there.
class ChapterBar : public Behaviour {
 public:
  void SetChapterID(int i);
  // Shows one of the chapter's dungeons in place of the chapter.
  void ShowDungeon(const MasterDungeon& dungeon);
  // Entries left today; negative once some were bought.
  static int GetEnterRemainCount(const MasterChapter& mc, DateTime lastPlayed, int playedCnt);
  void OnClick();
  void OnClearRewardClick();
  void OnPerfectRewardClick();

  int chapterID = 0;
  Ref<DungeonMenu> mom;

  Ref<Node> chapterName;
  Ref<Label> chapterNumberText;
  Ref<Label> starCountText;
  Ref<Node> starCounter;
  Ref<Label> clearCntText;
  Ref<Label> playLimit;
  Ref<Label> nextOpenTime;
  Ref<Picture> background;
  Ref<Picture> bossImg;
  Ref<Picture> bossShadow;
  Ref<TooltipBtn> flavorText;
  Ref<ItemBox> clearItem;
  Ref<ItemBox> perfectItem;
  Ref<Node> normalObj;
  Ref<Node> perfectObj;
  Ref<QuestPlace> questPlace;
  Ref<UnlockByUITag> unlockByUITag;

 private:
  const MasterChapter& Chapter() const;
  void ShowProgress() const;
  void ShowPlayLimit();
  void ShowEntriesLeft() const;
  void ShowClosed() const;
  Routine CountDownToClosing();
  Routine CountDownToNextDay();

  RoutineHandle countdown_;
};

}  // namespace orvalen
