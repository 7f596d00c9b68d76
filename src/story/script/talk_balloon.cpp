/*
 * Shows one story line or emoticon in a balloon, sizes it and closes it by timer or tap. Show
 * clears what an earlier line left behind, then starts routines that run side by side: one fits
 * the balloon to the typed text, one shifts it by the speaker's place, and others wait for a tap
 * or count down to the close. They share the labels and typewriters, which Show fills before the
 * typing starts. The positioned Show runs the plain one first, because SetDir reads the size that
 * it gives the balloon.
 */
#include "story/script/talk_balloon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/tables/master_table.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"
#include "platform/core/text_table.h"
#include "platform/input/input.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/typewriter.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_character.h"

namespace orvalen {

REFLECT_ENUM(TalkBalloon::Type, MEMBER(Talk), MEMBER(TalkMini), MEMBER(Shout));
COMPONENT(TalkBalloon, FIELD(type), OPTIONAL(balloon), FIELD(label), OPTIONAL(labelForAutoClose),
          OPTIONAL(labelForCalcWidth), OPTIONAL(emotion), OPTIONAL(arrow), OPTIONAL(next));

namespace {

// Story rows name these by the tags as they stand.
constexpr std::array<std::string_view, 6> kEmoticonTags = {"<...>",  "<난감>", "<즐거움>",
                                                           "<화남>", "<!>",    "<?>"};
// CloseAfter starts the two closing routines under these names, so that Show can stop a pending
// one.
constexpr std::string_view kDestroy = "DestroyTalkObj";
constexpr std::string_view kDeactivate = "DeactivateTalkObj";
constexpr float kTalkMinSide = 70;
constexpr float kMiniMinWidth = 32;
constexpr float kMaxWidth = 400;

bool PressBegan() {
  return Input::CurrentPointer().wentDown;
}

}  // namespace

float TalkBalloon::GetTypeEffSpeed() {
  const ConstValue& constants = MasterTable::Instance().Constants();
  return Contains(constants.FastTypeEffLanguages, TextTable::Language())
             ? constants.FastTypeEffSpeedRatio
             : 1;
}

// The whole text must equal a tag: "<!>" stands fifth and gives 5, while the same tag inside a
// longer line gives 0. The number picks the sprite, so reordering the tags changes the pictures.
int TalkBalloon::EmoticonOf(std::string_view text) {
  const auto* found = std::ranges::find(kEmoticonTags, text);
  return found == kEmoticonTags.end() ? 0 : static_cast<int>(found - kEmoticonTags.begin()) + 1;
}

void TalkBalloon::OnWake() {
  if (arrow) {
    oriArrowPos = arrow->node().LocalPosition();
  }
  typeEff = label->node().Get<Typewriter>();
  if (typeEff) {
    oriTypeEffSpeed = typeEff->charsPerSecond;
    oriOnFinished = typeEff->onFinished.list;
  }
  if (labelForAutoClose) {
    typeEffForAutoClose = labelForAutoClose->node().Get<Typewriter>();
    if (typeEffForAutoClose) {
      // When both typewriters exist this speed wins, and StartTypeEff then runs both at it.
      oriTypeEffSpeed = typeEffForAutoClose->charsPerSecond;
    }
  }
}

void TalkBalloon::OnLateFrame() {
  const Color tint = EventScenePanel::talkBalloonColor;
  for (const Ref<Image>& part : {balloon, arrow}) {
    // The comparison leaves alpha out and the new colour keeps the part's own, so a tint does not
    // disturb a part's transparency.
    if (part && part->GetColor().WithAlpha(1) != tint.WithAlpha(1)) {
      part->SetColor(tint.WithAlpha(part->GetColor().a));
    }
  }
}

// Undoes the wrapping that LimitBalloonWidth sets; otherwise a short line shown after a long one
// would be measured at the wrapped width.
void TalkBalloon::Unwrap(const Ref<Label>& which) {
  if (which) {
    which->overflow = Overflow::ResizeFreely;
    which->SetWidth(UiElement::kUnset);
  }
}

void TalkBalloon::Show(const std::string& text, float time, bool destroyOnFinish) {
  if (next) {
    next->SetActive(false);
  }
  // A countdown left by an earlier line would close the balloon in the middle of this one.
  StopRoutine(kDestroy);
  StopRoutine(kDeactivate);
  SetActive(true);
  Unwrap(label);
  Unwrap(labelForCalcWidth);
  const bool skip = time <= 0;
  const int emoticon = emotion ? EmoticonOf(text) : 0;
  label->SetActive(emoticon == 0);
  if (emotion) {
    emotion->SetActive(emoticon != 0);
  }
  if (emoticon == 0) {
    if (owner && owner->viewer) {
      owner->viewer->StartTalk();
    }
    label->SetText(text);
    if (labelForCalcWidth) {
      labelForCalcWidth->SetText(text);
    }
    RefreshBalloonSize();
    const bool typed = StartTypeEff(destroyOnFinish, skip);
    // Without a typewriter no routine waits for a tap, so the balloon gets a short timer instead.
    if (skip && !typed) {
      time = MIN_TIME;
    }
  } else {
    emotion->SetSprite(Format("story_emoticon{0:D2}", emoticon));
    emotion->UseNaturalSize();
    if (balloon) {
      balloon->SetSize(emotion->Size() +
                       Vec2(std::floor(TALK_MINI_MARGIN.x), std::floor(TALK_MINI_MARGIN.y)));
    }
    // An emoticon can be tapped away after about 0.45 seconds even when a time is set; without one
    // it also leaves by itself after MIN_TIME.
    StartRoutine(CheckSkip(destroyOnFinish, 0.4f));
    if (skip) {
      time = MIN_TIME;
    }
  }
  StartRoutine(UpdateBalloonPos());
  if (time > 0) {
    CloseAfter(time, destroyOnFinish);
  }
}

void TalkBalloon::Show(const std::string& text, float time, float posX, float posY, float scale,
                       const std::string& dir, bool destroyOnFinish) {
  Show(text, time, destroyOnFinish);
  node().SetLocalPosition({posX, posY, 0});
  node().SetLocalScale(scale);
  if (!dir.empty()) {
    SetDir(dir);
  }
}

void TalkBalloon::Hide() {
  SetActive(false);
}

void TalkBalloon::Close(bool destroyOnFinish) {
  if (destroyOnFinish) {
    node().Destroy();
  } else {
    Hide();
  }
}

void TalkBalloon::CloseAfter(float time, bool destroyOnFinish) {
  if (destroyOnFinish) {
    StartRoutine(DestroyTalkObj(time), std::string(kDestroy));
  } else {
    StartRoutine(DeactivateTalkObj(time), std::string(kDeactivate));
  }
}

// Scales the present speed and rounds up: 25 at a ratio of 0.5 becomes 13. Repeated calls
// multiply, and the next line sets the speed afresh, so a call before Show has no effect on that
// line.
void TalkBalloon::SetSpeed(float ratio) {
  for (const Ref<Typewriter>& typewriter : {typeEff, typeEffForAutoClose}) {
    if (typewriter) {
      typewriter->charsPerSecond =
          static_cast<int>(std::ceil(static_cast<float>(typewriter->charsPerSecond) * ratio));
    }
  }
}

bool TalkBalloon::StartTypeEff(bool destroyOnFinish, bool skip) {
  if (!typeEff) {
    return false;
  }
  const int speed =
      static_cast<int>(std::ceil(static_cast<float>(oriTypeEffSpeed) * GetTypeEffSpeed()));
  // This label types the same line at the same speed as a clock for the automatic close. A tap
  // finishes typeEff alone, so hurrying the line does not shorten its time on screen.
  if (labelForAutoClose) {
    labelForAutoClose->SetText(label->Text());
    if (typeEffForAutoClose) {
      typeEffForAutoClose->charsPerSecond = speed;
      typeEffForAutoClose->Restart();
      if (skip) {
        StartRoutine(UpdateAutoClose(destroyOnFinish));
      }
    }
  }
  typeEff->onFinished.Clear();
  typeEff->charsPerSecond = speed;
  typeEff->Restart();
  // Starting again from the saved handlers keeps StopTalk from piling up when the balloon is
  // reused.
  typeEff->onFinished.list = oriOnFinished;
  typeEff->onFinished.Add(this, [this] {
    if (owner && owner->viewer) {
      owner->viewer->StopTalk();
    }
  });
  StartRoutine(UpdateBalloonSize());
  if (skip) {
    StartRoutine(CheckSkip(destroyOnFinish, 0.2f));
  }
  return true;
}

// A tap completes a line still being typed, and a later one closes the balloon. The first short
// wait lets a press made as the balloon opens go by, and the frame between checks keeps one press
// from doing both.
Routine TalkBalloon::CheckSkip(bool destroyOnFinish, float minWaitSec) {
  co_await Seconds(0.05);
  while (typeEff && typeEff->IsTyping()) {
    if (PressBegan()) {
      typeEff->Finish();
    }
    co_await NextFrame();
  }
  co_await Seconds(minWaitSec);
  if (next) {
    next->SetActive(true);
  }
  while (!PressBegan()) {
    co_await NextFrame();
  }
  Close(destroyOnFinish);
}

Routine TalkBalloon::UpdateAutoClose(bool destroyOnFinish) {
  const double startTime = Clock::SinceSceneLoad();
  while (typeEffForAutoClose && typeEffForAutoClose->IsTyping()) {
    co_await NextFrame();
  }
  // A line typed in 2 seconds stays 2.2 seconds more; one typed in 0.3 counts as 0.75 and stays
  // 0.825.
  const double typing = std::max<double>(MIN_TIME, Clock::SinceSceneLoad() - startTime);
  CloseAfter(static_cast<float>(typing * AFTER_DELAY_RATIO), destroyOnFinish);
}

Routine TalkBalloon::DeactivateTalkObj(float time) {
  co_await Seconds(time);
  Hide();
}

Routine TalkBalloon::DestroyTalkObj(float time) {
  co_await Seconds(time);
  node().Destroy();
}

Routine TalkBalloon::UpdateBalloonSize() {
  while (typeEff && typeEff->IsTyping()) {
    RefreshBalloonSize();
    co_await NextFrame();
  }
  RefreshBalloonSize();
  // A line that has just begun to wrap is measured again once the labels have been laid out.
  co_await NextFrame();
  RefreshBalloonSize();
}

void TalkBalloon::RefreshBalloonSize() {
  if (type == Type::Shout || !balloon) {
    return;
  }
  if (type == Type::Talk) {
    // The measuring label holds the whole line from the start, so the width does not depend on how
    // far the typing has come. A text 100 wide gives 144; one 20 wide gives 64, raised to 70.
    const Ref<Label> source = labelForCalcWidth ? labelForCalcWidth : label;
    balloon->SetWidth(std::max(kTalkMinSide, source->Width() + TALK_MARGIN.x));
    LimitBalloonWidth(kMaxWidth, TALK_MARGIN.x, {label, labelForCalcWidth});
    balloon->SetHeight(std::max(kTalkMinSide, label->Height() + TALK_MARGIN.y));
    const Vec3 at = label->node().LocalPosition();
    label->node().SetLocalPosition({-0.5f * source->Width(), 0.5f * balloon->Height() + 3, at.z});
    return;
  }
  // While an emoticon is up the label is hidden, and the size that Show took from the sprite must
  // stand.
  if (!label->IsActive()) {
    return;
  }
  balloon->SetWidth(std::max(kMiniMinWidth, label->Width() + TALK_MINI_MARGIN.x));
  LimitBalloonWidth(kMaxWidth, TALK_MINI_MARGIN.x, {label});
  balloon->SetHeight(label->Height() + TALK_MINI_MARGIN.y);
}

// The balloon must exist, which RefreshBalloonSize has checked. Past the limit the labels wrap at
// the width inside the margin: 400 less 44 leaves 356. Measured again, 356 and 44 make exactly
// 400, so the next refresh returns early.
void TalkBalloon::LimitBalloonWidth(float maxWidth, float margin,
                                    const std::vector<Ref<Label>>& labels) {
  if (balloon->Width() <= maxWidth) {
    return;
  }
  balloon->SetWidth(maxWidth);
  for (const Ref<Label>& each : labels) {
    if (each && each->overflow != Overflow::ResizeHeight) {
      each->overflow = Overflow::ResizeHeight;
      each->SetWidth(maxWidth - margin);
    }
  }
}

Routine TalkBalloon::UpdateBalloonPos() {
  if (!owner) {
    co_return;
  }
  while (owner && balloon) {
    const float charPosX = owner->GetPos().x;
    // A speaker at 0.5 leaves the balloon centred. At 0.9 a balloon 232 wide moves by 200 * 0.4 *
    // -1.25, which is 100 to the left, and at 0.1 as far to the right.
    balloon->node().SetLocalPosition(
        {std::max(0.0f, balloon->Width() - 32) * (charPosX - 0.5f) * -1.25f, 0, 0});
    co_await NextFrame();
  }
}

void TalkBalloon::SetDir(const std::string& dir) {
  const std::string side = ToUpper(dir);
  // Letters anywhere in the text decide, in either case, and R wins when both occur.
  const bool sideways = side.find('L') != std::string::npos || side.find('R') != std::string::npos;
  if (!sideways) {
    if (balloon) {
      balloon->pivot = Pivot::Bottom;
      balloon->node().SetLocalPosition(Vec3(0));
    }
    label->pivot = Pivot::Center;
    label->node().SetLocalX(0);
    if (arrow) {
      arrow->node().SetLocalAngles(Vec3(0));
      arrow->node().SetLocalPosition(oriArrowPos);
    }
    return;
  }
  const bool right = side.find('R') != std::string::npos;
  const float sign = right ? 1.0f : -1.0f;
  const float width = balloon ? balloon->Width() : 0;
  const float height = balloon ? balloon->Height() : 0;
  if (balloon) {
    balloon->pivot = right ? Pivot::BottomRight : Pivot::BottomLeft;
    balloon->node().SetLocalPosition(Vec3(0));
  }
  label->pivot = right ? Pivot::Right : Pivot::Left;
  // In a Talk balloon 144 wide a label of 100 sits 22 in from the edge, half of TALK_MARGIN; the
  // fixed 9 is half of TALK_MINI_MARGIN.
  label->node().SetLocalX(type == Type::Talk ? -sign * 0.5f * (width - label->Width()) : -sign * 9);
  if (arrow) {
    arrow->node().SetLocalAngles({0, 0, right ? 90.0f : -90.0f});
    arrow->node().SetLocalPosition({sign * (arrow->Height() * 0.5f - 2), height * 0.45f, 0});
  }
}

}  // namespace orvalen
