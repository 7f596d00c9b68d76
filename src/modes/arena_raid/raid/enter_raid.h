#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class PopupController;
class RaidBar;
class ScrollView;

// The raid list: every raid that the player has been told of, the ones with a reward waiting
// first, and the button that asks the server for the list again once its delay has passed.
class EnterRaid : public Behaviour {
 public:
  // The raid menu's story, told while its quest is open.
  static constexpr int kIntroQuestID = 133;
  static constexpr int kIntroStoryGroup = 22;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnLateFrame() override;

  void GetRaidList();
  void UpdateList();
  void CheckUpdateList();
  void ShowRaidDetail(const std::string& raidObjectID);
  // Needs no list: the card selection asks for a finished raid again this way.
  static void GetRaidDetail(const std::string& raidObjectID, bool needFriendList, bool loadScene);

  Ref<RaidBar> raidBarTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  Ref<Button> refreshBtn;
  Ref<Node> empty;
  // Under a list too short to fill its well: where the other raids come from.
  Ref<Node> few;
  Ref<PopupController> pc;
  // Stands where a raid's own way in stands, so it is put away while one raid is open.
  Ref<Node> summonButton;
  // The summoning itself, over which the list's way to it is put away too.
  Ref<Node> summonPanel;
  std::vector<Ref<Node>> created;
  // The list's last raid, under which `few` stands.
  Ref<Node> lastRow;
  bool reserveUpdateList = false;

 private:
  void OnRaidList(bool success, const Dict& data);
  void PlayIntroIfDue() const;
  void AddBottomSpacer();
  Routine WaitGetRaidListBtn();
};

}  // namespace orvalen
