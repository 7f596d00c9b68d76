#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/motion/tween.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class PopupController;

// A panel that slides in from where it is laid out to `openPos`, follows a drag, and slides shut on
// the back key.
class SlidePanel : public Behaviour {
 public:
  // False when it is in that state already.
  virtual bool Show(bool open, bool immediately);
  virtual void OnOpen();
  virtual void OnClose();
  void OnToggle();
  void OnOpenImmediatly() { Show(true, true); }
  void OnCloseImmediatly() { Show(false, true); }

  virtual void Drag(float delta);
  // Settles into the current state.
  virtual void DragEnd();
  void JustDragEnd();

  bool IsOpen() const { return opened; }
  Vec3 GetTargetPos(bool open) const;
  float GetTweenTime(bool open) const;

  void OnWake() override;
  void OnEnabled() override;

  Ref<Node> slide;
  // Shown while open or moving.
  Ref<Node> panel;
  Vec3 oriPos = {0, 0, 0};
  bool isVertical = false;
  float openPos = 0;
  float slideTime = 0.175f;
  bool opened = false;
  Ref<PopupController> pop;
  AudioClipPtr openSound;
  AudioClipPtr closeSound;
  AudioClipPtr bgm;
  AudioClipPtr oriBgm;

 protected:
  virtual void OnTweenStart() {}
  virtual void OnTweenComplete();
  virtual void OnTweenImmediately();

 private:
  int Axis() const { return isVertical ? 1 : 0; }
  Tween StartSliding();
  void SlideAndComplete();
  void SwapMusic();
};

}  // namespace orvalen
