// The story panel's words outside the characters' own balloons: the chapter card, the tone, free
// balloons placed by coordinates, the explanation line, the nickname and the talk box's place.
#include "app/menu/main_menu_controller.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "social/account/nickname_window.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_talk_box.h"
#include "story/script/talk_balloon.h"

namespace orvalen {
namespace {

// ShowTitle takes the fade-out from the row's Length rather than adding it, so the card is gone
// when the row's time is up.
constexpr float kTitleFadeIn = 1.5f;
constexpr float kTitleFadeOut = 0.66f;
constexpr float kExplainFade = 0.5f;
constexpr float kClear = 0.01f;

// A number of a row, or none when it does not read: rows are not checked as they play.
std::optional<float> NumberIn(std::string_view text) {
  try {
    return ParseFloat(Trim(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// The routine runs beside the fades, since Show only starts them. With a Length of 4 the card
// fades in over 1.5 seconds, the wait ends at 3.34, and the fade-out of 0.66 finishes at 4. A
// chapter that does not read leaves the card untouched.
Routine EventScenePanel::ShowTitle(EventSceneData row) {
  const std::optional<float> chapter = NumberIn(row.Param1);
  if (!chapter || !chapterObj) {
    co_return;
  }
  // The cast drops the fraction, so "0" and "0.5" both give the prologue label and "1.9" gives
  // chapter 1.
  const int number = static_cast<int>(*chapter);
  if (chapterLabel) {
    chapterLabel->SetText(number < 1 ? ClientUtil::GetLocalStr("LABEL_PROLOGUE")
                                     : Format(ClientUtil::GetLocalStr("CODE_CHAPTER"), number));
  }
  if (titleLabel) {
    titleLabel->SetText(Format(ClientUtil::GetLocalStr("CODE_EVENT_SCENE_TITLE"),
                               ClientUtil::GetLocalStr(row.Param2)));
  }
  EventScene::Show(chapterObj, true, kTitleFadeIn);
  co_await Seconds(row.Length - kTitleFadeOut);
  // The fade-out begins at the card's current alpha, so a row too short for the full fade-in does
  // not make the card jump to opaque first.
  EventScene::Show(chapterObj, false, kTitleFadeOut, true);
}

Routine EventScenePanel::ChangeToneRow(EventSceneData row) {
  float ratio = 1;
  if (!row.Param2.empty() && ToLower(row.Param2) != "none") {
    // The ratio stays 1 for an empty word or "none", while a word that does not read as a number
    // gives 0.
    ratio = NumberIn(row.Param2).value_or(0);
  }
  SetChangeTone(row.Param1, row.Length, ratio);
  co_return;
}

Routine EventScenePanel::Shout(EventSceneData row) {
  return ShoutWith(std::move(row), shoutTemplate);
}

Routine EventScenePanel::ShoutRed(EventSceneData row) {
  return ShoutWith(std::move(row), shoutRedTemplate);
}

// Param1 is "x,y" with an optional scale. "100,50" shows at scale 1, but "100,50,big" shows
// nothing, because a scale that is given must read. The routine ends once the balloon is shown and
// does not wait for it to go.
Routine EventScenePanel::ShoutWith(EventSceneData row, Ref<TalkBalloon> balloonTemplate) {
  const std::vector<std::string> at = EventScene::Split(row.Param1);
  const std::optional<float> x = at.size() > 1 ? NumberIn(at[0]) : std::nullopt;
  const std::optional<float> y = at.size() > 1 ? NumberIn(at[1]) : std::nullopt;
  const std::optional<float> scale = at.size() > 2 ? NumberIn(at[2]) : 1.0f;
  if (!balloonTemplate || !x || !y || !scale) {
    co_return;
  }
  const Ref<TalkBalloon> balloon = Instantiate(balloonTemplate, instanceObjRoot);
  balloon->Show(EventScene::ConvertStr(row.Param2), row.Length, *x, *y, *scale, "", true);
}

Routine EventScenePanel::Talk2(EventSceneData row) {
  return TalkWith(std::move(row), talkTemplate);
}

Routine EventScenePanel::TalkMini2(EventSceneData row) {
  return TalkWith(std::move(row), talkMiniTemplate);
}

// A balloon that waits for a tap holds the script until it has gone; coordinates that do not
// read show nothing and hold nothing.
Routine EventScenePanel::TalkWith(EventSceneData row, Ref<TalkBalloon> balloonTemplate) {
  // A Length of zero or less marks a balloon that waits for a tap; a positive Length lets the
  // script run on beside it.
  const bool holds = row.Length <= 0;
  const std::vector<std::string> at = EventScene::Split(row.Param1);
  const std::optional<float> x = at.size() > 1 ? NumberIn(at[0]) : std::nullopt;
  const std::optional<float> y = at.size() > 1 ? NumberIn(at[1]) : std::nullopt;
  if (!balloonTemplate || !x || !y) {
    co_return;
  }
  // The pause comes after the checks on purpose: the early return above has no matching Resume, so
  // pausing sooner would hold the script for good.
  if (holds) {
    mainScene->Pause();
  }
  const std::string dir = at.size() > 2 ? at[2] : "D";
  const Ref<TalkBalloon> balloon = Instantiate(balloonTemplate, instanceObjRoot);
  balloon->Show(EventScene::ConvertStr(row.Param2), row.Length, *x, *y, 1, dir, true);
  if (!holds) {
    co_return;
  }
  // The lambda keeps its own copy of the reference and also ends the wait when the balloon has
  // been destroyed, not just switched off.
  co_await While([balloon] { return balloon && balloon->IsActive(); });
  // The stage is tested again because it may have gone during the wait.
  if (mainScene) {
    mainScene->Resume();
  }
}

// The line rises by as much as the stage window has grown beyond its first height. Length covers
// both fades: with 5 seconds the fade-out starts at 4.5 and ends at 5.
Routine EventScenePanel::Explain(EventSceneData row) {
  Node& line = explain->node();
  line.SetLocalPosition({0, oriExplainY + mainScene->GetBackgroundExpandHeight(), 0});
  explain->SetText(ClientUtil::GetLocalStr(row.Param2));
  EventScene::Show(line, true, kExplainFade);
  co_await Seconds(row.Length - kExplainFade);
  EventScene::Show(line, false, kExplainFade, true);
}

// The player must choose a name: the window cannot be cancelled, and the back key reaches it.
Routine EventScenePanel::Nickname(EventSceneData row) {
  // The pause comes before the delay, so that no later row plays while PrevDelay runs. The Resume
  // at the end is outside the window's branch, so the script goes on even when there is no window
  // to show.
  mainScene->Pause();
  co_await Seconds(row.PrevDelay);
  const Ref<MainMenuController> menu = MainMenuController::obj;
  const Ref<Node> window = menu ? menu->nickNameWindow : Ref<Node>();
  if (window) {
    if (!mainScene->IsActive() && mainScene->skip) {
      blockerWidget->SetAlpha(kClear);
      TweenWidgetAlpha(blockerObj, kClear, 0, 0);
    }
    if (const Ref<NicknameWindow> form = window->Get<NicknameWindow>(); form && form->cancelBtn) {
      form->cancelBtn->SetEnabled(false);
    }
    window->SetActive(true);
    // Both lists hold their entry for as long as the window is open, and both entries are taken
    // out by value afterwards, so other popups added or removed meanwhile do not matter.
    canOverlayPopupList.push_back(window);
    const auto lifted = std::make_shared<EventScenePopupHelper>(window, this);
    liftedPopups.push_back(lifted);
    co_await lifted->CheckCloseAndRollBack();
    std::erase(liftedPopups, lifted);
    std::erase(canOverlayPopupList, window);
  }
  if (mainScene) {
    mainScene->Resume();
  }
}

// The word is trimmed and its case ignored. With "kingdom" the panel's own talk box is left alone,
// even when there is no kingdom panel to act on.
Routine EventScenePanel::CloseTalkBox(EventSceneData row) {
  if (ToLower(Trim(row.Param1)) != "kingdom") {
    talkBox->SetActive(false);
  } else if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu(); town && town->talkBox) {
    town->talkBox->SetActive(false);
  }
  co_return;
}

Routine EventScenePanel::MoveTalkBox(EventSceneData row) {
  MoveY(talkBox->node(), row.Param1, row.Length);
  co_return;
}

}  // namespace orvalen
