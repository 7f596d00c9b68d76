#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Label;
class ScrollView;
class SwipeChecker;
class UiElement;

// Opens, closes and fades a node that is not on the popup stack.
class Closer : public Behaviour {
 public:
  void Open();
  void Close();
  void OpenDelay();
  void CloseDelay();
  void OpenFade();
  void CloseFade();
  void Toggle();

  void OnEnabled() override;

  bool autoClose = false;
  float closeDelayForAutoClose = 1;
};

// Hides or destroys its node some time after each showing.
class AutoDeactivate : public Behaviour {
 public:
  void OnEnabled() override;

  float activeTime = 10;
  bool destruct = false;

 private:
  void Expire();
};

// Goes on to another scene as soon as it starts.
class LoadLevel : public Behaviour {
 public:
  void OnStart() override;

  std::string levelName;
};

// Lets a swipe that starts on its node reach a swipe detector too.
class MessagePasser : public Behaviour, public PointerListener {
 public:
  void OnPress(bool pressed) override;
  void OnDrag(Vec2 delta) override;
  void OnDragEnd() override;

  Ref<SwipeChecker> target;
};

// Rolls the credits to their own music.
class StaffRoll : public Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  Ref<ScrollView> scroll;
  Ref<Label> label;
  // 1 is a comfortable reading speed.
  float f = 1;
  AudioClipPtr music;

 private:
  AudioClipPtr ac;
};

// Answers a click with a toast that the feature is not there yet.
class UnderconstructonNoti : public Behaviour, public PointerListener {
 public:
  void OnClick() override;
};

// Makes its node's panel or widget as high as a label's text needs.
class FitToText : public Behaviour {
 public:
  void OnEnabled() override;

  Ref<Label> label;
  // The room around the text, above and below together.
  float padding = 0;
  float minHeight = 0;
  float maxHeight = 900;

 private:
  void Fit();
};

// Markers that a scene may carry.
class StageList : public Behaviour {};
class NewBehaviourScript : public Behaviour {};

}  // namespace orvalen
