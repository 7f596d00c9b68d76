#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class EventSceneCharacter;
class Image;
class Label;
class Typewriter;

// A speech balloon of the story: a line typed out, or an emoticon, sized around its text and kept
// beside its speaker. It closes after a set time, by itself once read, or on a tap.
class TalkBalloon : public Behaviour {
 public:
  enum class Type { Talk = 0, TalkMini = 1, Shout = 2 };

  static constexpr Vec2 TALK_MARGIN = {44, 24};
  static constexpr Vec2 TALK_MINI_MARGIN = {18, 9};
  static constexpr float MIN_TIME = 0.75f;
  static constexpr float AFTER_DELAY_RATIO = 1.1f;

  // How much faster than the base the display language is typed.
  static float GetTypeEffSpeed();
  // The emoticon a text stands for, 1 to 6, or 0 when it is plain text.
  static int EmoticonOf(std::string_view text);

  // A time above 0 closes the balloon after that long; otherwise a tap closes it.
  void Show(const std::string& text, float time, bool destroyOnFinish);
  void Show(const std::string& text, float time, float posX, float posY, float scale,
            const std::string& dir, bool destroyOnFinish);
  void Hide();
  void SetDir(const std::string& dir);
  void SetOwner(Ref<EventSceneCharacter> speaker) { owner = std::move(speaker); }
  void SetSpeed(float ratio);
  bool StartTypeEff(bool destroyOnFinish, bool skip);
  void RefreshBalloonSize();
  void LimitBalloonWidth(float maxWidth, float margin, const std::vector<Ref<Label>>& labels);

  void OnWake() override;
  void OnLateFrame() override;

  Type type = Type::Talk;
  Ref<Image> balloon;
  Ref<Label> label;
  Ref<Typewriter> typeEff;
  Ref<Label> labelForAutoClose;
  Ref<Typewriter> typeEffForAutoClose;
  Ref<Label> labelForCalcWidth;
  Ref<Image> emotion;
  Ref<Image> arrow;
  Ref<Node> next;
  Vec3 oriArrowPos = {0, 0, 0};
  Ref<EventSceneCharacter> owner;
  int oriTypeEffSpeed = 25;
  std::vector<Handler> oriOnFinished;

 private:
  void Close(bool destroyOnFinish);
  void CloseAfter(float time, bool destroyOnFinish);
  Routine CheckSkip(bool destroyOnFinish, float minWaitSec);
  Routine UpdateAutoClose(bool destroyOnFinish);
  Routine UpdateBalloonSize();
  Routine UpdateBalloonPos();
  Routine DeactivateTalkObj(float time);
  Routine DestroyTalkObj(float time);
  void Unwrap(const Ref<Label>& which);
};

}  // namespace orvalen
