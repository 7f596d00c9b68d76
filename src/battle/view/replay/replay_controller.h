#pragma once

#include <vector>

#include "data/battle/battle_snapshot.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;
class ProgressBar;

// Plays a recorded battle on the battle screen, forwards with its animations or step by step.
class ReplayController : public Behaviour {
 public:
  // Loads the battle screen with this panel over it. Throws for a start state that is broken.
  static void Watch(const BattleSnapShot& start, std::vector<UserAction> recorded);
  static inline std::vector<UserAction> actions;
  static inline BattleSnapShot origin;

  void OnStart() override;
  void OnFrame() override;

  void Play();
  void Pause();
  void Stop();
  void Next();
  void Prev();
  void PlayNext();
  void OnQuit();
  void Toggle() { OpenClose(!bOpen); }
  void Open() { OpenClose(true); }
  void Close() { OpenClose(false); }
  void OpenClose(bool open);

  Ref<Node> drawer;
  Ref<Label> Cursor;
  Ref<Label> playStatus;
  Ref<Label> title;
  Ref<Button> nextBtn;
  Ref<Button> prevBtn;
  Ref<Button> playBtn;
  Ref<Button> pauseBtn;
  Ref<orvalen::ProgressBar> ProgressBar;
  Ref<Node> upImg;
  Ref<Node> downImg;
  // The drawer's height when it is closed.
  float hiddenY = 190;
  // How many actions have been applied.
  int currentActionIndex = 0;
  bool playing = false;

 private:
  bool IsAtEnd() const { return currentActionIndex >= std::ssize(actions); }
  void SetPlaying(bool on);

  bool bOpen = true;
};

// The handle by which the panel is pulled out and pushed away.
class ReplayControllerHandleTip : public Behaviour, public PointerListener {
 public:
  void OnDrag(Vec2 delta) override;
  void OnDragEnd() override;

  Ref<ReplayController> ctrl;
};

}  // namespace orvalen
