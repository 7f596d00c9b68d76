/*
 * Plays story scripts on a framed stage and carries out the rows that change its background,
 * covers and effects. PlayOn takes the row at curActionIndex, waits until the script's clock
 * reaches its Timeline, and offers it to the stage's command table first and then to the panel. It
 * does not wait for a command to finish: one that must hold the script sets pause, which is
 * checked before and after each dispatch. Characters are kept twice, by key in createdChars and in
 * drawing order in listForDepth, so adding or clearing must change both. OnWake records the
 * laid-out window size, and every later change of height is measured from it.
 */
#include "story/script/event_scene.h"

#include <algorithm>
#include <array>

#include "app/hub/game_manager.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/render/texture.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_character.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/story_commands.h"
#include "story/script/talk_balloon.h"

namespace orvalen {

COMPONENT(EventScene, FIELD(characterTemplate), FIELD(backgroundCover), FIELD(sceneCover),
          FIELD(clipping), FIELD(background), OPTIONAL(backgroundWidget), FIELD(charRoot),
          OPTIONAL(frame), OPTIONAL(grayFrame), OPTIONAL(blindBottom), OPTIONAL(blindTop));

// The class names this struct a friend so that the table can take the addresses of private
// commands. AddChar is virtual, so a call through its pointer still reaches a derived stage's
// override.
struct EventSceneCommands {
  static constexpr std::array<StoryCommand<EventScene>, 13> kTable{{
      {"Background", &EventScene::Background},
      {"ScrollY", &EventScene::ScrollY},
      {"BackgroundHeight", &EventScene::BackgroundHeight},
      {"SceneEffect", &EventScene::SceneEffect},
      {"AttachEffect", &EventScene::AttachEffect},
      {"AddChar", &EventScene::AddChar},
      {"DirChar", &EventScene::DirChar},
      {"MoveChar", &EventScene::MoveChar},
      {"Talk", &EventScene::Talk},
      {"TalkMini", &EventScene::TalkMini},
      {"CharMotion", &EventScene::CharMotion},
      {"ShowWeapon", &EventScene::ShowWeapon},
      {"AddChar", &EventScene::AddChar},
  }};
};

namespace {

constexpr std::string_view kCheckPoint = "CheckPoint";
constexpr float kWindowFade = 0.33f;

// A Panel on the node takes precedence over another UI element, and a node with neither counts as
// fully opaque.
float AlphaOf(Node& obj) {
  if (const Ref<Panel> panel = obj.Get<Panel>()) {
    return panel->Alpha();
  }
  const Ref<UiElement> widget = obj.Get<UiElement>();
  return widget ? widget->Alpha() : 1;
}

}  // namespace

// The key is localized first, so that markers written inside the translated line are replaced as
// well.
std::string EventScene::ConvertStr(std::string_view text) {
  std::string line = ClientUtil::GetLocalStr(text);
  line = ReplaceAll(line, "<Nick>", Hub().user.GetNickname());
  return ReplaceAll(line, "[!]", ClientUtil::GetLocalStr("INTRO_HIGHLIGHT_COLOR"));
}

std::vector<std::string> EventScene::Split(std::string_view param) {
  std::vector<std::string> items = orvalen::Split(param, ',');
  for (std::string& item : items) {
    item = Trim(item);
  }
  return items;
}

// A fade runs between 0.01 and 1, from the opposite end unless fromCurValue asks for the present
// alpha. A duration of zero or less sets both ends alike: showing with 0 runs from 1 to 1 over the
// minimum 0.01 seconds, so nothing is seen to fade.
void EventScene::Show(const NodeArg& obj, bool show, float duration, bool fromCurValue) {
  const Ref<Node> shown = obj;
  if (show) {
    shown->SetActive(true);
  }
  // The node's one tweener is reused, so a new call takes over from a fade still running instead
  // of competing with it.
  const Ref<AlphaTweener> fade = shown->GetOrAdd<AlphaTweener>();
  const float end = show ? 1 : 0.01f;
  fade->from = fromCurValue ? AlphaOf(*shown) : (show ? 0.01f : 1);
  if (duration <= 0) {
    fade->from = end;
  }
  fade->to = end;
  fade->duration = std::max(0.01f, duration);
  fade->realTime = false;
  fade->repeat = Repeat::Once;
  fade->SetEnabled(true);
  // A hide that was cut short may have left its switch-off here. Without this clearing, the node
  // would vanish at the end of a later fade-in.
  fade->onFinished.Clear();
  if (!show) {
    fade->onFinished.Add(fade, [shown] {
      if (shown) {
        shown->SetActive(false);
      }
    });
  }
  fade->Restart();
}

void EventScene::OnWake() {
  if (!backgroundWidget) {
    backgroundWidget = background;
  }
  oriBackgroundSize = clipping->GivenSize();
  if (blindTop) {
    // Taken before any height change. With a window 600 high and the bar at y 320, the rise is 320
    // - 300 = 20.
    blindTopRise = blindTop->LocalPosition().y - oriBackgroundSize.y * 0.5f;
  }
}

// Switching the stage off for whatever reason empties its cast, so characters must be added again
// after it comes back.
void EventScene::OnDisabled() {
  ClearChars();
}

void EventScene::ClearChars() {
  for (auto& [key, character] : createdChars) {
    if (character) {
      character->Clear();
    }
  }
  createdChars.clear();
  listForDepth.clear();
}

Vec2 EventScene::GetBackgroundSize() const {
  return backgroundWidget->Size();
}

// A key whose character has since been destroyed counts as missing, just like one that was never
// added.
EventSceneCharacter& EventScene::Character(const std::string& key) const {
  const auto found = createdChars.find(key);
  if (found == createdChars.end() || !found->second) {
    throw Error(fmt::format("No story character '{}' on the stage", key));
  }
  return *found->second;
}

bool EventScene::Shows(int characterID) const {
  return IsActive() && std::ranges::any_of(createdChars, [&](const auto& entry) {
           const Ref<EventSceneCharacter>& character = entry.second;
           return character && character->IsActive() && character->characterID == characterID;
         });
}

void EventScene::SetActionListForLink(bool intro, int groupID) {
  actionList = MasterTable::Instance().GetEventSceneData(intro, groupID);
  // PlayOn adds one after the running row's dispatch, so -1 makes row 0 of the new list the next
  // to play. Starting from 0 here would lose that first row.
  curActionIndex = -1;
  elapsed = 0;
}

// This leaves the index at 0, unlike SetActionListForLink, because no running row is expected to
// step it forward.
void EventScene::InitValue() {
  actionList.clear();
  skip = false;
  pause = false;
  curActionIndex = 0;
  elapsed = 0;
}

// Leaves the stage switched off, empty, unpaused and behind an opaque background cover, which a
// "fadein" row can later lift.
void EventScene::Init() {
  InitValue();
  ClearChars();
  SetActive(false);
  // Running tweens are cancelled before the positions are reset; otherwise they would go on moving
  // the nodes away from zero.
  Tween::CancelOn(*background);
  Tween::CancelOn(node());
  node().SetLocalPosition(Vec3(0));
  background->node().SetLocalPosition(Vec3(0));
  backgroundCover->SetActive(true);
  backgroundCover->SetAlpha(1);
  // A fade still running on the cover would overwrite the alpha just set, so its tweener is
  // switched off too.
  if (const Ref<AlphaTweener> fade = backgroundCover->node().Get<AlphaTweener>()) {
    fade->SetEnabled(false);
  }
  sceneCover->SetActive(false);
  ShowBlind(true, false);
  for (const Ref<Image>& part : {frame, grayFrame}) {
    if (part) {
      part->SetActive(false);
    }
  }
}

// With bottomOnly the top bar keeps whatever state it had; it is not switched the other way.
void EventScene::ShowBlind(bool show, bool bottomOnly) {
  if (blindBottom) {
    blindBottom->SetActive(show);
  }
  if (blindTop && !bottomOnly) {
    blindTop->SetActive(show);
  }
}

// Dims or clears the stage through its cover. A cover already in view goes on from its present
// alpha, so reversing a fade half way does not jump; firstAlpha counts only when it was off.
// Disabling ends at 0.785, or at full cover when final, and figures are paused or resumed only
// while charRoot is active.
void EventScene::SceneEnable(bool enable, float time, bool final, float firstAlpha) {
  const float start = sceneCover->IsActive() ? sceneCover->Alpha() : firstAlpha;
  sceneCover->SetActive(true);
  sceneCover->SetAlpha(start);
  Tween::Alpha(*sceneCover, enable ? 0 : (final ? 1 : 0.785f), time);
  if (charRoot->IsActive()) {
    for (const Ref<EventSceneCharacter>& character : listForDepth) {
      if (character && character->viewer) {
        enable ? character->viewer->ResumeAnimation() : character->viewer->PauseAnimation();
      }
    }
  }
}

void EventScene::SetCharAlpha(float start, float end, float time) {
  for (const Ref<EventSceneCharacter>& character : listForDepth) {
    if (character && character->viewer) {
      character->viewer->SetAlpha(start);
      // The callback tests the viewer because its character may be cleared before the tween ends.
      Tween::Value(character->viewer, start, end, time, [viewer = character->viewer](float alpha) {
        if (viewer) {
          viewer->SetAlpha(alpha);
        }
      });
    }
  }
}

void EventScene::HideTalkBalloon() {
  for (const Ref<EventSceneCharacter>& character : listForDepth) {
    if (character) {
      character->talk->Hide();
      character->talkMini->Hide();
    }
  }
}

void EventScene::ClearAttachEffect() {
  for (const Ref<Node>& effect : createdAttachEffect) {
    if (effect) {
      effect->Destroy();
    }
  }
  createdAttachEffect.clear();
}

// The offset is the height difference times posY. A window of 400 and a picture of 1000 give y
// -300 for posY 0.5, and 0 for posY 0.
Vec3 EventScene::GetBackgroundPos(float posY) const {
  return {0, (clipping->Height() - background->Height()) * posY, 0};
}

void EventScene::BackgroundScroll(float posY, float time) {
  // Kept even when the move is animated, since SetBackgroundHeight needs it to place the picture
  // again in a window of another height.
  scrollPosY = posY;
  if (time > 0) {
    Tween::MoveLocal(*background, GetBackgroundPos(posY), time);
  } else {
    background->node().SetLocalPosition(GetBackgroundPos(posY));
  }
}

// The window grows upwards from a fixed bottom edge. Going from 600 to 800 moves its centre up by
// 100, which puts the top edge at 500, and the top bar goes to 800 - 300 plus its rise.
void EventScene::SetBackgroundHeight(float sizeY) {
  const float initial = oriBackgroundSize.y;
  clipping->SetSize({oriBackgroundSize.x, sizeY});
  clipping->node().SetLocalPosition(0, (sizeY - initial) * 0.5f);
  if (blindTop) {
    // The bar keeps to the window's top edge as the window grows, and never reaches into it.
    blindTop->SetLocalPosition(0, sizeY - initial * 0.5f + blindTopRise);
  }
  // The picture's offset depends on the window's height, so the same scroll value has to be
  // applied again after each resize.
  BackgroundScroll(scrollPosY, 0);
}

float EventScene::GetBackgroundExpandHeight() const {
  return clipping->Height() - oriBackgroundSize.y;
}

bool EventScene::PlayAction(const EventSceneData& row) {
  // A "none" row counts as handled, which keeps Dispatch from passing it on to the panel.
  if (ToLower(row.Action) == "none") {
    return true;
  }
  // The lookup comes before the stage is switched on, so a row meant for the panel does not bring
  // an inactive stage into view.
  if (!FindStoryCommand<EventScene>(Commands(), row.Action)) {
    return false;
  }
  if (!IsActive()) {
    SetActive(true);
  }
  return RunStoryCommand<EventScene>(*this, Commands(), row);
}

std::span<const StoryCommand<EventScene>> EventScene::Commands() const {
  return EventSceneCommands::kTable;
}

void EventScene::Dispatch(const EventSceneData& row, EventScenePanelSharedFunc* esp) {
  if (!PlayAction(row) && esp) {
    esp->PlayAction(row);
  }
}

// Collects the "Select_" rows that directly follow a talk box, so they are not dispatched as rows
// of their own. The index stops on the last one taken: with the box at 4 and choices at 5 and 6 it
// ends at 6, and PlayOn goes on with 7. The rows are passed over even without a panel.
void EventScene::TakeChoices(EventScenePanelSharedFunc* esp) {
  while (curActionIndex + 1 < static_cast<int>(actionList.size()) &&
         actionList.at(curActionIndex + 1).Action.starts_with("Select_")) {
    ++curActionIndex;
    if (esp) {
      esp->AddTalkboxSelect(actionList.at(curActionIndex));
    }
  }
}

Routine EventScene::Play(bool intro, int groupID, bool loop, Ref<EventScenePanelSharedFunc> esp,
                         std::vector<EventSceneData> overrideActionList) {
  actionList = overrideActionList.empty()
                   ? MasterTable::Instance().GetEventSceneData(intro, groupID)
                   : std::move(overrideActionList);
  curActionIndex = 0;
  elapsed = 0;
  co_await PlayOn(intro, loop, std::move(esp));
}

// Each pass either plays one row, passes over one, or waits a frame. The list, the index and the
// clock are members, so a command can change them while its row is being dispatched.
Routine EventScene::PlayOn(bool intro, bool loop, Ref<EventScenePanelSharedFunc> esp) {
  float endDelay = 0;
  while (true) {
    if (curActionIndex >= static_cast<int>(actionList.size())) {
      break;
    }
    while (pause) {
      co_await NextFrame();
    }
    // A copy is needed: the dispatch may replace actionList and the insertion below may move its
    // storage, and a reference would then dangle.
    const EventSceneData row = actionList.at(curActionIndex);
    // Skipping runs through the rows without waiting for their Timeline. Only DoNotSkip rows and
    // checkpoints are dispatched, and the final delay is kept only if the very last row was one of
    // them. This branch never reaches the loop step, so a skipped script ends even when loop is
    // set.
    if (skip) {
      endDelay = 0;
      if (row.DoNotSkip || row.Action == kCheckPoint) {
        Dispatch(row, esp.Get());
        endDelay = row.Length;
      }
      ++curActionIndex;
      continue;
    }
    if (row.Action == kCheckPoint) {
      ++curActionIndex;
      continue;
    }
    // The clock advances only here, so it stands still while the script is paused. Rows whose
    // Timeline has already been reached play one after another within the same frame.
    if (row.Timeline > elapsed) {
      co_await NextFrame();
      elapsed += Clock::Delta();
      continue;
    }
    Dispatch(row, esp.Get());
    if (row.Action == "TalkBox") {
      TakeChoices(esp.Get());
    } else if (row.Action == "FinishQuest" && !intro) {
      // Placed right behind the current row, so the wait for the reward popup comes before
      // whatever the script had next.
      actionList.insert(actionList.begin() + curActionIndex + 1,
                        EventSceneData().Apply("WaitRewardPopup", "", "", 0, 0));
    }
    // The hold must come before the index moves on, since a command may replace the list while the
    // script is paused here.
    while (pause) {
      co_await NextFrame();
    }
    // The index is -1 when the list has just been replaced, and the finished row's own Length is
    // used then. After a talk box with choices, it is the last choice's Length that counts.
    endDelay = curActionIndex >= 0 ? actionList.at(curActionIndex).Length : row.Length;
    ++curActionIndex;
    if (loop && curActionIndex == static_cast<int>(actionList.size())) {
      co_await Seconds(endDelay);
      elapsed = 0;
      // A repeat leaves out the opening rows at time 0, so the setup is not done twice. Timelines
      // 0, 0, 1, 3 restart at index 2. If no row has a later time, the index equals the list's
      // size and the script ends.
      const auto first = std::ranges::find_if(
          actionList, [](const EventSceneData& each) { return each.Timeline > 0; });
      curActionIndex = static_cast<int>(first - actionList.begin());
    }
  }
  // Lets the last row's Length run out before the routine finishes, so whoever awaits it does not
  // go on too early.
  co_await Seconds(endDelay);
}

// The colours are compared without alpha and the frame's own alpha is kept when writing, so the
// tint follows the balloons without disturbing a fade on the frame.
void EventScene::OnLateFrame() {
  const Color tint = EventScenePanel::talkBalloonColor;
  if (frame && frame->GetColor().WithAlpha(1) != tint.WithAlpha(1) && !IsKingdomStage()) {
    frame->SetColor(tint.WithAlpha(frame->GetColor().a));
  }
  SortDepth();
}

// Characters higher on the stage get lower orders, and at equal height the one further right does.
// Heights 50, 0 and -20 give orders 0, 100 and 200. The stable sort keeps figures at the same spot
// from swapping places between frames.
void EventScene::SortDepth() {
  // Destroyed characters must go first, because the comparison below reads both nodes without a
  // test.
  std::erase_if(listForDepth, [](const Ref<EventSceneCharacter>& each) { return !each; });
  std::ranges::stable_sort(listForDepth, [](const auto& a, const auto& b) {
    const Vec3 pa = a->node().LocalPosition();
    const Vec3 pb = b->node().LocalPosition();
    return pa.y != pb.y ? pa.y > pb.y : pa.x > pb.x;
  });
  int order = 0;
  for (const Ref<EventSceneCharacter>& character : listForDepth) {
    if (character->viewer) {
      character->viewer->SetBaseSortingOrder(order);
    }
    // The step is taken even for a character without a viewer; the gap of 100 leaves room for
    // orders within one figure.
    order += 100;
  }
}

// The stage's own commands. None of them holds the script.

Routine EventScene::Background(EventSceneData row) {
  ClearChars();
  SetBackgroundHeight(oriBackgroundSize.y);
  const bool wasActive = IsActive();
  Show(node(), true, 0);
  const float fade = wasActive ? 0 : kWindowFade;
  Show(*clipping, true, fade);
  for (const Ref<Image>& part : {frame, grayFrame}) {
    if (part) {
      Show(*part, true, fade);
    }
  }
  background->texture = Texture::Find("Map/" + StoryAssetName(row.Param1));
  // The scroll goes last, as its offset is worked out from the height the window has just been
  // given.
  BackgroundScroll(row.Param2.empty() ? 0 : ParseFloat(row.Param2), 0);
  co_return;
}

Routine EventScene::ScrollY(EventSceneData row) {
  BackgroundScroll(ParseFloat(row.Param2), row.Length);
  co_return;
}

// The height runs from its present value to the target, and each step goes through
// SetBackgroundHeight, so the bar and the picture keep up with the window. Only this routine waits
// for the tween.
Routine EventScene::BackgroundHeight(EventSceneData row) {
  const float target = ParseFloat(row.Param2);
  if (row.Length <= 0) {
    SetBackgroundHeight(target);
    co_return;
  }
  co_await Tween::Value(*this, clipping->Height(), target, row.Length,
                        [self = Ref<EventScene>(this)](float height) {
                          if (self) {
                            self->SetBackgroundHeight(height);
                          }
                        });
}

// The words describe the scene, not the cover: "fadein" hides the cover and "fadeout" brings it
// back. Any other word changes nothing.
Routine EventScene::SceneEffect(EventSceneData row) {
  const std::string word = ToLower(row.Param1);
  if (word == "fadein") {
    Show(*backgroundCover, false, row.Length);
  } else if (word == "fadeout") {
    Show(*backgroundCover, true, row.Length);
  }
  co_return;
}

Routine EventScene::AttachEffect(EventSceneData row) {
  const std::string name = StoryAssetName(row.Param1);
  if (name.empty() || !TemplateExists(name)) {
    co_return;
  }
  const Ref<Node> effect = LoadTemplate(name);
  for (const std::string& key : Split(row.Param2)) {
    EventSceneCharacter& character = Character(key);
    Node& rigRoot = character.viewer->root ? *character.viewer->root : character.viewer->node();
    // The test looks at the parent alone, not at which effect it is, so a figure holds one
    // attached effect at a time until ClearAttachEffect removes it. Repeating a row therefore adds
    // no second copy.
    const bool carries = std::ranges::any_of(createdAttachEffect, [&](const Ref<Node>& each) {
      return each && each->Parent().Get() == &rigRoot;
    });
    if (carries) {
      continue;
    }
    const Ref<Node> copy = Instantiate(effect, rigRoot);
    ClientUtil::InitTransform(copy);
    // The copy takes the figure's present layer so that the same cameras draw both.
    ClientUtil::SetLayerRecursive(copy, character.viewer->node().Layer());
    createdAttachEffect.push_back(copy);
  }
}

}  // namespace orvalen
