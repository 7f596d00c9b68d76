#pragma once

#include <span>
#include <vector>

#include "platform/scene/behaviour.h"
#include "story/script/story_commands.h"

namespace orvalen {

class EventScene;
class EventScenePanel;
class EventSceneTalkBox;
class KingdomPanel;

// The commands that the story panel and the kingdom town both offer: quests, story rewards, links
// to other scripts, the talk box and effects. It is the second step of a row's dispatch, after the
// stage, and passes on what it does not know to the panel that owns it.
class EventScenePanelSharedFunc : public Behaviour {
 public:
  void PlayAction(const EventSceneData& row);
  void AddTalkboxSelect(const EventSceneData& row);
  void Pause();
  void Resume();
  int GetCurQuestID() const;
  void ClearEffect_();

  // A line of another in the talk box, as "TalkBoxOther" says it.
  Routine TalkLine(EventSceneData row) { return TalkIn(std::move(row), false); }

  Ref<EventScene> MainScene() const;
  Ref<EventSceneTalkBox> TalkBox() const;
  bool Intro() const;

  void OnWake() override;

  Ref<EventScenePanel> esp;
  // The town, when this host sits on it rather than on the story panel.
  Ref<KingdomPanel> kingdom;
  std::vector<Ref<Node>> createdEffect;

 private:
  friend struct SharedStoryCommands;

  Routine StartQuest(EventSceneData row);
  Routine FinishQuest(EventSceneData row);
  Routine DiscardQuest(EventSceneData row);
  Routine EventSceneReward(EventSceneData row);
  Routine LinkScene(EventSceneData row);
  Routine TalkBox(EventSceneData row);
  Routine TalkBoxOther(EventSceneData row);
  Routine TalkIn(EventSceneData row, bool mine);
  Routine None(EventSceneData row);
  Routine FirstDayEvent(EventSceneData row);
  Routine AddEffect(EventSceneData row);
  Routine ClearEffect(EventSceneData row);
  Routine HowToUseTrick(EventSceneData row);
  Routine Dropable(EventSceneData row);
};

}  // namespace orvalen
