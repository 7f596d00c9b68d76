#pragma once

#include "app/menu/main_menu_controller.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
class ChapterList;
class DungeonList;

// The main menu's adventure page: the buttons that choose a mode, and the lists that they lead to.
class DungeonMenu : public Behaviour, public ISubMenu {
 public:
  // Each does nothing while another mode's screen is up or still fading.
  void ShowNormalDungeon();
  void ShowMonsterDungeon();
  void ShowWeekDungeon();
  void ShowRankDungeon();
  // The arena's entry popups, which give the map back when they close.
  void ShowArenaDungeon();
  void ShowChocoArenaDungeon();
  // The lab's ladder, which gives the map back when it closes.
  void ShowDoctorsLab();
  void ShowWantedPoster();
  // The raid list, which gives the map back when it closes.
  void ShowRaidDungeon();

  // Opens a dungeon's mode, its chapter and its entry panel, one over the other.
  void OpenDungeonPanelDirect(int dungeonID);
  void OpenChapter(int chapterID);
  // The back key's last resort. False when the page is showing already.
  bool CheckGoMohum() const;
  // Dims the map for a mode's screen. False when another has it.
  bool ClaimMap() const;
  void BackToDungeonTypeSelect() const;
  void TurnToDungeonListSelect() const;
  bool IsChapterListActive() const;

  Ref<OpenClose> oc() const override;
  bool ShowBattleStat() const override { return false; }

  void OnEnabled() override;
  void OnDisabled() override;

  Ref<ChapterList> chapterList;
  Ref<ChapterList> monsterDungeonList;
  Ref<DungeonList> dungeonList;
  Ref<Node> mainMenuBtns;
  // Dims the table while another page is open.
  Ref<BlackBlocker> blackBlocker;
  // Dims the map, and is the menu's busy flag.
  Ref<BlackBlocker> blackBlockerOnMap;

 private:
  void DimMap(bool dim) const;
};

}  // namespace orvalen
