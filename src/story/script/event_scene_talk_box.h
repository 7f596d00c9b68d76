#pragma once

#include <string>
#include <vector>

#include "platform/core/color.h"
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
  void AddSelect(const EventSceneData& row, Ref<EventScenePanelSharedFunc> esp);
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
  Ref<Label> labelForCalcHeight;
  std::vector<Handler> oriOnFinished;
  Color questionLabelColor = Color::White();
  bool nextInput = false;

 private:
  void Open(bool mine);
  void OnTyped();
  void TweenFrameHeight(float height);
  Routine WaitForTap();

  float fastTimer_ = 0;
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

}  // namespace orvalen
