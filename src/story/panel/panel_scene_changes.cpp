// The story panel's changes of the whole picture: a flash, a move of the stages, and the switch to
// the next script behind a black cover.
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/ui/widget.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"

namespace orvalen {

void EventScenePanel::MoveY(const NodeArg& target, std::string_view by, float time) {
  const Ref<Node> moved = target;
  Vec3 to = moved->LocalPosition();
  to.y += ParseFloat(Trim(by));
  Tween::CancelOn(*moved);
  if (time <= 0) {
    moved->SetLocalPosition(to);
  } else {
    Tween::MoveLocal(moved, to, time);
  }
}

Routine EventScenePanel::Flash(EventSceneData row) {
  if (!flashObj) {
    co_return;
  }
  const bool show = ToLower(row.Param1) == "show";
  const std::vector<std::string> at = EventScene::Split(row.Param2);
  if (show) {
    flashObj->SetActive(true);
  }
  if (at.size() > 1) {
    flashObj->SetLocalPosition({ParseFloat(at[0]), ParseFloat(at[1]), 0});
  }
  const Vec3 full(1);
  const Vec3 none(0);
  Tween::CancelOn(*flashObj);
  if (row.Length <= 0) {
    flashObj->SetLocalScale(show ? full : none);
  } else {
    flashObj->SetLocalScale(show ? none : full);
    Tween::Scale(flashObj, show ? full : none, row.Length);
  }
  co_await Seconds(row.Length);
  if (!show && flashObj) {
    flashObj->SetActive(false);
  }
}

Routine EventScenePanel::MoveScene(EventSceneData row) {
  MoveY(sceneRoot, row.Param1, row.Length);
  co_return;
}

// Ends the running script with every command of the panel, and plays the next one on a new stage
// without fading the panel in again. A skip goes on into the next script. The old script is held
// meanwhile, so that it cannot reach its end and hand the screen back under the cover.
Routine EventScenePanel::NextScene(EventSceneData row) {
  const bool skip = mainScene->skip;
  mainScene->Pause();
  if (row.Length > 0 && blackObj) {
    EventScene::Show(blackObj, true, row.Length);
    if (!skip) {
      co_await Seconds(row.Length);
    }
  }
  const float blocker = blockerWidget->Alpha();
  StopAllRoutines();
  Init();
  blockerWidget->SetAlpha(blocker);
  TweenWidgetAlpha(blockerObj, blocker, 0, 0);
  mainScene->skip = skip;
  ShowBtns(!skip);
  StartRoutine(PlayScene2(ParseInt(Trim(row.Param1))), "PlayScene2");
}

}  // namespace orvalen
