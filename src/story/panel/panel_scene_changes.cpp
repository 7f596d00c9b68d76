// The story panel's changes of the whole picture: a flash, a move of the stages or of the battle
// camera, the switch to the next script behind a black cover, and the scroll through several
// stages that play at once.
#include <algorithm>

#include "battle/view/game_view.h"
#include "foundations/widgets/swipe_checker.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/widget.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"

namespace orvalen {
namespace {

// Between two stages of a scroll, so that their frames do not touch.
constexpr float kStageGap = 2;
constexpr float kLeastFastScroll = 30;
constexpr float kSpeedBlend = 5;
constexpr float kStageDim = 4;
constexpr float kStageTurn = 1;

}  // namespace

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

Routine EventScenePanel::MoveBattleCamera(EventSceneData row) {
  MoveBattleCamera_(ParseFloat(Trim(row.Param1)), row.Length);
  co_await Seconds(row.Length);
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

// A stage of the scroll, below the last one. The last group's becomes the main stage, which plays
// the rest of the story; the others loop their scripts while they pass by. Each starts dimmed and
// held. Gives the stage's offset below the start.
float EventScenePanel::AddScrollStage(int groupID, int position, bool last) {
  const Ref<EventScene> stage = Instantiate(sceneTemplate, sceneRoot);
  stage->Init();
  const float move = -static_cast<float>(position + 1) * (stage->frame->Height() + kStageGap);
  stage->node().SetLocalPosition({0, move, 0});
  stage->ShowBlind(false, false);
  if (last) {
    stage->node().SetName("MainScene");
    mainScene = stage;
    StartRoutine(PlayScene2(groupID), "PlayScene2");
    mainHeldByItsRows = mainScene->IsPaused();
  } else {
    stage->node().SetName(fmt::format("Scene{}", position + 1));
    // Its rows may keep the stage hidden, so the loop runs on the panel, until the stages are
    // cleared away.
    StartRoutine(stage->Play(intro, groupID, true, nullptr), std::string(kStageLoop));
    createdScenes.push_back(stage);
  }
  stage->SceneEnable(false, kStageDim, false, 1);
  stage->Pause();
  return move;
}

// Moves the stages up until the main stage is in view: slowly past a stage that plays, quickly
// past the others, or as far as the player drags them.
Routine EventScenePanel::ScrollStages(float move, float length) {
  dragDelta = 0;
  dragging = false;
  swipeChecker->SetEnabled(true);
  const auto n = static_cast<float>(createdScenes.size());
  float y = sceneRoot->LocalPosition().y;
  const float start = y;
  const float end = y - move;
  const float normal = length > 0 ? (-move / length / n) * (n - 1) : 0;
  const float fast = std::max(kLeastFastScroll, 2 * normal);
  const float step = -move / n;
  float speed = 0;
  Ref<EventScene> inView = createdScenes.front();
  while (y < end) {
    co_await NextFrame();
    if (dragging) {
      y = std::clamp(y + dragDelta, start, end);
      dragDelta = 0;
    } else {
      const bool passing = !inView || !inView->IsActive() || inView == createdScenes.front();
      const float dt = Clock::Delta();
      speed += ((passing ? fast : normal) - speed) * std::min(1.0f, kSpeedBlend * dt);
      y = std::clamp(y + speed * dt, start, end);
    }
    sceneRoot->SetLocalY(y);
    const int k = TruncateToInt(y / step + 0.5f);
    const Ref<EventScene> due =
        k >= 0 && k < static_cast<int>(createdScenes.size()) ? createdScenes[k] : nullptr;
    if (due != inView) {
      if (inView) {
        inView->Pause();
        inView->SceneEnable(false, kStageTurn, false, 1);
      }
      if (due) {
        due->Resume();
        due->SceneEnable(true, kStageTurn, false, 1);
      }
      inView = due;
    }
  }
}

Routine EventScenePanel::ScrollScenes(EventSceneData row) {
  // The runner that dispatched this row is held at it while its routine is replaced.
  const Ref<EventScene> former = mainScene;
  former->Pause();
  StopRoutine("PlayScene1");
  StopRoutine("PlayScene2");
  former->ShowBlind(false, false);
  former->node().SetName("Scene0");
  former->sceneCover->SetActive(true);
  former->sceneCover->SetAlpha(0);
  createdScenes.push_back(former);
  const bool skip = former->skip;
  const std::vector<std::string> groups = EventScene::Split(row.Param1);
  float move = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    move = AddScrollStage(ParseInt(groups[i]), static_cast<int>(i), i + 1 == groups.size());
  }
  if (skip) {
    mainScene->skip = true;
    if (!mainHeldByItsRows) {
      mainScene->Resume();
    }
  } else {
    co_await NextFrame();
    // The former script goes on after this row, for as long as its stage is in view.
    if (former) {
      ++former->curActionIndex;
      former->Resume();
      StartRoutine(former->PlayOn(intro, false, sharedFunc), std::string(kStageLoop));
    }
    co_await ScrollStages(move, row.Length);
    swipeChecker->SetEnabled(false);
    mainScene->Resume();
    mainScene->SceneEnable(true, kStageTurn, false, 1);
  }
  for (const Ref<EventScene>& stage : createdScenes) {
    if (stage) {
      stage->SceneEnable(false, kStageDim, true, 1);
    }
  }
  co_await Seconds(kStageDim);
  ClearScenes();
  // A story that has gone on into a battle meanwhile shows the battle, with no bars over it.
  if (mainScene && !GameView::gv) {
    mainScene->ShowBlind(true, false);
  }
}

}  // namespace orvalen
