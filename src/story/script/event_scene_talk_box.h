#pragma once

#include <string>
#include <vector>

#include "data/player/quest_state.h"
#include "platform/core/color.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class AudioSource;
class Button;
class CharAnimationViewer;
class ColorFollower;
class EventScenePanelSharedFunc;
class Grid;
class Image;
class Label;
class QuestBox;
class TalkBoxDailyQuest;
class TalkBoxSelect;
class Typewriter;
class UpdateBlink;
class Widget;
struct EventSceneData;

// The story's dialogue box: the speaker's name, a line typed out, the speaker's figure beside it,
// and under the line the choices that the script offers. It holds the script while it is open.
class EventSceneTalkBox : public Behaviour {
 public:
  Routine Talk(std::string owner, std::string text, int charID, bool mine,
               Ref<EventScenePanelSharedFunc> esp);
  // Lists the player's daily quests under the player's own line, each with its claim and change
  // buttons. It holds no script and reports no events.
  void Talk(const std::vector<UserDailyQuest>& quests);
  void AddSelect(const EventSceneData& row, Ref<EventScenePanelSharedFunc> esp);
  void AddDailyQuest(const UserDailyQuest& questInfo);
  void Next() { nextInput = true; }
  bool CheckSelectable() const { return !nextInput; }
  void HideSelector();
  void ReleaseAnimViewer();
  Routine StopTalk();
  bool ChoicesShown() const;

  void OnWake() override;
  void OnDisabled() override;

  Ref<Widget> talkBoxWidget;
  Ref<Image> frame;
  Ref<Button> button;
  Ref<Label> charName;
  Ref<Label> label;
  Ref<ColorFollower> labalCF;
  Ref<Node> next;
  Ref<Typewriter> typeEff;
  Ref<Node> tellerPos;
  Ref<CharAnimationViewer> animViewer;
  int oriTalkBoxHeight = 0;
  int oriTypeEffSpeed = 0;
  Ref<AudioSource> typeSound;
  Ref<TalkBoxSelect> selectTemplate;
  Ref<Grid> grid;
  Ref<TalkBoxDailyQuest> dailyQuestTemplate;
  Ref<Grid> gridDailyQuest;
  Ref<Label> labelForCalcHeight;
  std::vector<Handler> oriOnFinished;
  Color questionLabelColor = Color::White();
  bool nextInput = false;

 private:
  void Open(bool mine);
  void OnTyped();
  void TweenFrameHeight(float height);
  // The first hidden row of a column, or a new copy of its template; shown, and its index.
  template <class Row>
  std::pair<Ref<Row>, int> TakeRow(Grid& column, const Ref<Row>& rowTemplate,
                                   std::string_view name);
  void FitRows(Grid& column, int last);
  void RaiseToFit();
  Routine WaitForTap();

  float fastTimer_ = 0;
  // The height that the frame is growing to, and how far a long list has raised the box.
  float frameHeight_ = 0;
  float raised_ = 0;
};

// One choice of the talk box. Its button runs the choice's command.
class TalkBoxSelect : public Behaviour {
 public:
  void Apply(const std::string& text, bool no, bool trueAnswer, std::string param,
             Ref<EventScenePanelSharedFunc> esp, Ref<EventSceneTalkBox> talkBox,
             const std::string& iconName);
  void Select();
  void Move(float posY, int idx);
  static void Move(const NodeArg& target, float posY, int idx);

  Ref<Button> button;
  Ref<Label> label;
  Ref<Image> icon;
  Ref<Node> resetTweener;
  Ref<UpdateBlink> blink;
  std::string param;
  Ref<EventScenePanelSharedFunc> esp;
  Ref<EventSceneTalkBox> talkBox;
  bool trueAnswer = false;
};

// One daily quest in the talk box, with its reward and change buttons.
class TalkBoxDailyQuest : public Behaviour {
 public:
  void Apply(const UserDailyQuest& quest, bool playTypeEff);
  void Move(float posY, int idx);
  void ClaimReward();
  void Discard();

  Ref<Node> back;
  Ref<QuestBox> questBox;
  Ref<Button> rewardBtn;
  Ref<Button> refreshBtn;
  Ref<Typewriter> typeEff;
  Ref<Node> done;
  UserDailyQuest questInfo;

 private:
  // The quest's place in the player's list, which is how the server names it.
  int IndexInList() const;
  void SendDiscard();
  void OnClaimed(bool success, const Dict& reply);
  void OnDiscarded(bool success, const Dict& reply);
  // The reply's player record is applied after its handler, and the row names the quest by its
  // place in that record.
  Routine ShowOnceApplied(UserDailyQuest quest, bool playTypeEff);

  int discarding_ = -1;
};

}  // namespace orvalen
