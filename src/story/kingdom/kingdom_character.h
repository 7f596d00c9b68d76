#pragma once

#include <string>
#include <vector>

#include "data/tables/quest_rows.h"
#include "data/tables/story_rows.h"
#include "story/script/event_scene_character.h"

namespace orvalen {

class Button;
class Image;
class KingdomPanel;
class KingdomScene;
class Label;
class Tweener;
class UpdateBlink;
struct MasterNPC;
struct UserInfo;

// A townsperson: a story figure bound to one of the town's people. Over its head a box shows the
// mark of its most urgent quest or the icon of what it does; a tap plays its quest, offers its
// quests and services, opens its one service, or hands out the day's quests.
class KingdomCharacter : public EventSceneCharacter {
 public:
  static int GetStateScore(EQuestState state);

  void SetNpcData(const MasterNPC& row, const Ref<KingdomScene>& place);
  void UpdateQuestBox(UserInfo& user);
  void ShowFuncBox();
  void HideFuncBox();
  void Select();
  std::string GetQuestText() const;
  bool CheckNpcID(int npcID) const { return npcID_ >= 0 && npcID_ == npcID; }
  void SetTint(const Color& tint);
  void Clear() override;

  void OnWake() override;
  void OnEnabled() override;

  Ref<Button> collider;
  Ref<KingdomPanel> kingdomPanel;
  Ref<Node> ui;
  Ref<Node> funcBoxRoot;
  Ref<Image> funcBox;
  Ref<Image> funcBoxArrow;
  Ref<Image> funcBoxIcon;
  Ref<Tweener> tweenIcon;
  Ref<UpdateBlink> blink;
  Ref<Label> timer;
  Ref<KingdomScene> scene;

 private:
  const MasterNPC* Npc() const;
  std::vector<const MasterQuest*> Quests() const;
  bool HasFunc(bool dailyCounts) const;
  bool IsDaily() const;
  void ShowFunctionLook() const;
  void ShowBadge(bool hasQuests, bool actionable);
  void PlayDaily(const MasterNPC& npc);
  std::vector<EventSceneData> Menu(const MasterNPC& npc,
                                   const std::vector<const MasterQuest*>& quests) const;
  Routine Follow();
  Routine ShopTimer();

  int npcID_ = -1;
  // By ID: the rows are replaced while the game runs.
  std::vector<int> questIDs_;
};

}  // namespace orvalen
