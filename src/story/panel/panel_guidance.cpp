// The story panel's guidance over the live menus and battles: waits for what the player must do,
// with the things to use lifted above the shade, the shade itself, the guide mode, and the place
// of a menu's list.
#include <algorithm>

#include "app/startup/title_scene.h"
#include "app/ui/finger_guide.h"
#include "foundations/client_util.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/input/collider.h"
#include "platform/motion/tweener.h"
#include "platform/scene/world.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/widget.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"

namespace orvalen {
namespace {

constexpr float kGuideDim = 0.5f;
constexpr float kGuideFade = 0.5f;
constexpr float kGuideModeDim = 0.2f;
constexpr float kClear = 0.01f;
constexpr std::string_view kClickEvent = "OnButtonClick";
// A list that never appears gives up its place after this long, and the script goes on.
constexpr float kMostScrollViewWait = 5;

// What a wait's second parameter asks for.
struct GuideTargets {
  std::vector<Ref<Node>> targets;
  Ref<Node> effect;
  bool darken = true;
  bool mustFind = false;
  bool waitToStop = false;
};

// Only a button that can be pressed can be clicked.
bool CheckEnableButton(const Node& obj) {
  const Ref<BoxCollider> collider = obj.Get<BoxCollider>();
  return collider && collider->IsEnabled() && obj.IsActive();
}

GuideTargets ReadTargets(std::string_view param, bool clickWait,
                         const std::vector<Ref<Node>>& effects) {
  GuideTargets read;
  World& world = World::Current();
  for (const std::string& piece : EventScene::Split(param)) {
    const std::string lower = ToLower(piece);
    if (piece.empty() || lower == "none") {
      continue;
    }
    if (Contains(piece, "#")) {
      const std::vector<std::string> names = Split(piece, '#');
      if (const Ref<Node> parent = world.Find(names.at(0)); parent && names.size() > 1) {
        for (const Ref<Node>& child : parent->Children()) {
          if (child->Name() == names[1]) {
            read.targets.push_back(child);
          }
        }
      }
    } else if (lower.starts_with("tag:")) {
      for (const Ref<Node>& tagged : world.FindAllWithTag(piece.substr(4))) {
        if (tagged->IsActive() && (!clickWait || CheckEnableButton(*tagged))) {
          read.targets.push_back(tagged);
        }
      }
    } else if (lower.starts_with("eff:")) {
      for (const Ref<Node>& effect : effects) {
        if (effect && effect->Name() == piece.substr(4)) {
          read.effect = effect;
        }
      }
    } else if (lower == "donotdark") {
      read.darken = false;
    } else if (lower == "mustfind") {
      read.mustFind = true;
    } else if (lower == "waittostop") {
      read.waitToStop = true;
    } else if (const Ref<Node> found = world.Find(piece);
               found && found->IsActive() && (!clickWait || CheckEnableButton(*found))) {
      read.targets.push_back(found);
    }
  }
  return read;
}

// Waits until no target moves from one frame to the next.
Routine UntilStill(std::vector<Ref<Node>> targets) {
  std::vector<Vec3> last;
  for (const Ref<Node>& target : targets) {
    last.push_back(target ? target->Position() : Vec3(0));
  }
  bool moving = true;
  while (moving) {
    co_await NextFrame();
    moving = false;
    for (size_t i = 0; i < targets.size(); ++i) {
      if (!targets[i]) {
        continue;
      }
      const Ref<Tweener> tween = targets[i]->Get<PositionTweener>();
      const Vec3 now = targets[i]->Position();
      moving = moving || (tween && tween->IsEnabled()) || now != last[i];
      last[i] = now;
    }
  }
}

}  // namespace

// A skip that comes during the wait lets the script go on itself, and the script may already be
// held by a later row by the time the wait ends, so the wait then leaves the script alone.
Routine EventScenePanel::WaitEvent(EventSceneData row) {
  mainScene->Pause();
  const bool skipping = mainScene->skip;
  co_await WaitEvent2(std::move(row));
  if (mainScene && mainScene->skip == skipping) {
    mainScene->Resume();
  }
}

// A skipped tutorial still asks for its guided clicks, after a pause.
Routine EventScenePanel::WaitEvent2(EventSceneData row) {
  const bool clickWait = row.Param1 == kClickEvent;
  if (clickWait && mainScene->skip) {
    co_await Seconds(row.PrevDelay);
  }
  const std::string awaited(Trim(row.Param1));
  if (!waitEvents.contains(row.Param1)) {
    waitEvents.insert(awaited);
  }
  GuideTargets read;
  if (!row.Param2.empty() && ToLower(row.Param2) != "none") {
    read = ReadTargets(row.Param2, clickWait, effects);
    while (read.mustFind && read.targets.empty()) {
      co_await NextFrame();
      read = ReadTargets(row.Param2, clickWait, effects);
    }
    if (read.targets.empty() && clickWait) {
      waitEvents.erase(awaited);
    }
  }
  const bool dims = !read.targets.empty() && read.darken;
  if (dims) {
    TweenWidgetAlpha(blockerObj, kGuideDim, kGuideFade, 0);
  }
  if (!read.targets.empty() && read.waitToStop) {
    co_await UntilStill(read.targets);
  }
  for (const Ref<Node>& target : read.targets) {
    if (target) {
      Highlight(target, read.effect, clickWait);
    }
  }
  while (!waitEvents.empty()) {
    // A button that went away while it was waited for cannot be clicked any more, so the wait
    // gives its click up, as it does for a button that was never there.
    if (clickWait && !read.targets.empty() &&
        std::ranges::none_of(read.targets, [](const Ref<Node>& t) { return t && t->IsActive(); })) {
      waitEvents.erase(awaited);
    }
    co_await NextFrame();
  }
  RollbackHelpers();
  if (dims) {
    TweenWidgetAlpha(blockerObj, kClear, kGuideFade, 0);
  }
  if (createdFingerGuide) {
    createdFingerGuide->SetActive(false);
  }
}

// A finger that moves from one object to another, to show a drag; it stays until a guided wait
// ends.
Routine EventScenePanel::DragGuide(EventSceneData row) {
  const Ref<Node> from = World::Current().Find(row.Param1);
  if (!from) {
    LogError("Can not found object - {}", row.Param1);
    co_return;
  }
  const std::vector<std::string> pieces = EventScene::Split(row.Param2);
  const std::string targetName = pieces.empty() ? std::string() : pieces[0];
  const Ref<Node> target = targetName.empty() ? Ref<Node>() : World::Current().Find(targetName);
  if (!target) {
    LogError("Can not found object - {}", targetName);
    co_return;
  }
  const auto offset = [&](size_t i) { return i < pieces.size() ? ParseFloat(pieces[i]) : 0.0f; };
  const std::string anim = pieces.size() > 4 ? pieces[4] : std::string();
  if (!createdFingerGuide) {
    createdFingerGuide = Instantiate(fingerGuideTemplate, from);
  } else {
    createdFingerGuide->node().SetParent(from, Keep::Local);
  }
  ClientUtil::InitTransform(createdFingerGuide);
  ClientUtil::SetLayerRecursive(createdFingerGuide, from->Layer());
  createdFingerGuide->targetPosAdd = {offset(1), offset(2), offset(3)};
  createdFingerGuide->StartDragGuide(target, createdFingerGuide->targetPosAdd, anim);
}

// The tutorial goes on over the live menus, with talk boxes and guided waits only.
Routine EventScenePanel::GuideMode(EventSceneData /*row*/) {
  Clock::SetTimeScale(1);
  mainScene->Pause();
  ShowMainMenuUI();
  mainScene->SetActive(false);
  TweenWidgetAlpha(blockerObj, kGuideModeDim, TitleScene::IsOn() ? 0 : kGuideFade, 0);
  co_await While([] { return TitleScene::IsOn(); });
  if (mainScene) {
    mainScene->Resume();
  }
}

Routine EventScenePanel::Blocker(EventSceneData row) {
  const bool show = ToLower(row.Param1) == "show";
  const float alpha = row.Param2.empty() ? (show ? 1.0f : 0.0f) : ParseFloat(Trim(row.Param2));
  if (row.Length > 0) {
    TweenWidgetAlpha(blockerObj, alpha, row.Length, 0);
  } else {
    ShowUI(blockerObj, row);
    TweenWidgetAlpha(blockerObj, alpha, 0, 0);
  }
  co_return;
}

Routine EventScenePanel::BattleBlocker(EventSceneData row) {
  ShowUI(battleBlockerObj, row);
  co_return;
}

void EventScenePanel::ShowUI(const NodeArg& target, const EventSceneData& row) {
  EventScene::Show(target, ToLower(row.Param1) == "show", row.Length, false);
}

// Without "mustfind", a list that is not there is given up after a while, with an error, so that
// the script is never held for good.
Routine EventScenePanel::ScrollViewPos(EventSceneData row) {
  mainScene->Pause();
  const std::optional<Pivot> pivot = TryParseEnum<Pivot>(row.Param1);
  const double start = Clock::UnscaledTime();
  Ref<ScrollView> list;
  while (true) {
    bool mustFind = false;
    Ref<Node> found;
    for (const std::string& piece : Split(row.Param2, ',')) {
      if (ToLower(piece) == "mustfind") {
        mustFind = true;
      } else {
        found = World::Current().Find(piece);
      }
    }
    list = found ? found->GetInChildren<ScrollView>() : Ref<ScrollView>();
    if (list || (!mustFind && Clock::UnscaledTime() - start >= kMostScrollViewWait)) {
      break;
    }
    co_await NextFrame();
  }
  if (list && pivot) {
    list->contentPivot = *pivot;
    list->ResetPosition();
  } else if (!list) {
    LogError("ScrollViewPos found no list in {}", row.Param2);
  }
  if (mainScene) {
    mainScene->Resume();
  }
}

}  // namespace orvalen
