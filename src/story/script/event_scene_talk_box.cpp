#include "story/script/event_scene_talk_box.h"

#include <algorithm>
#include <cmath>

#include "app/hub/game_manager.h"
#include "app/ui/update_blink.h"
#include "foundations/core/localization.h"
#include "foundations/rig/char_animation_viewer.h"
#include "foundations/widgets/followers.h"
#include "platform/audio/audio_source.h"
#include "platform/core/format.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/typewriter.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"
#include "story/script/event_scene_shared_func.h"
#include "story/script/talk_balloon.h"

namespace orvalen {

COMPONENT(EventSceneTalkBox, FIELD(frame), FIELD(button), FIELD(charName), FIELD(label),
          OPTIONAL(next), FIELD(typeEff), OPTIONAL(tellerPos), OPTIONAL(typeSound),
          OPTIONAL(selectTemplate), OPTIONAL(grid), FIELD(labelForCalcHeight),
          FIELD(questionLabelColor), HANDLER(Next));
COMPONENT(TalkBoxSelect, FIELD(button), FIELD(label), OPTIONAL(icon), OPTIONAL(resetTweener),
          OPTIONAL(blink), HANDLER(Select));

namespace {

constexpr float kBoxFade = 0.15f;
constexpr float kHeightTween = 0.1f;
// A line that has been read closes by itself under fast forward, after this much scaled time.
constexpr float kFastClose = 0.3f * 3;
constexpr float kFastScale = 3;
constexpr int kIconIndent = 7;

bool EndsWithAny(const std::string& text, std::initializer_list<std::string_view> ends) {
  return std::ranges::any_of(ends, [&](std::string_view end) { return text.ends_with(end); });
}

}  // namespace

void EventSceneTalkBox::OnWake() {
  if (selectTemplate) {
    selectTemplate->SetActive(false);
  }
  labalCF = label->node().Get<ColorFollower>();
  talkBoxWidget = node().Get<Widget>();
  oriTalkBoxHeight = static_cast<int>(frame->Height());
  oriTypeEffSpeed = typeEff->charsPerSecond;
  oriOnFinished = typeEff->onFinished.list;
}

void EventSceneTalkBox::OnDisabled() {
  typeEff->Finish();
  ReleaseAnimViewer();
}

void EventSceneTalkBox::ReleaseAnimViewer() {
  if (animViewer) {
    animViewer->Release();
    animViewer = nullptr;
  }
}

bool EventSceneTalkBox::ChoicesShown() const {
  return grid && grid->IsActive();
}

void EventSceneTalkBox::HideSelector() {
  if (!grid) {
    return;
  }
  grid->SetActive(false);
  for (const Ref<Node>& child : grid->node().Children()) {
    if (child.Get() != (selectTemplate ? &selectTemplate->node() : nullptr)) {
      child->SetActive(false);
    }
  }
}

void EventSceneTalkBox::TweenFrameHeight(float height) {
  Tween::Value(*frame, frame->Height(), height, kHeightTween, [box = frame](float value) {
    if (box) {
      box->SetHeight(value);
    }
  });
}

void EventSceneTalkBox::Open(bool mine) {
  EventScene::Show(node(), true, kBoxFade, true);
  const std::string style = mine ? "story_box02" : "story_box03";
  frame->SetSprite(style);
  button->SetEnabled(true);
  if (next) {
    next->SetActive(false);
  }
  TweenFrameHeight(static_cast<float>(oriTalkBoxHeight));
  HideSelector();
}

Routine EventSceneTalkBox::Talk(std::string owner, std::string text, int charID, bool mine,
                                Ref<EventScenePanelSharedFunc> esp) {
  // Whatever ends the talk, the script it held goes on.
  struct Release {
    Ref<EventScenePanelSharedFunc> esp;
    ~Release() {
      if (esp) {
        esp->Resume();
      }
    }
  } release{esp};
  esp->Pause();
  EventSceneController::Instance()->OnEvent("OnTalkboxOpen");
  Open(mine);
  if (tellerPos) {
    tellerPos->SetActive(charID != -1);
  }
  if (charID == -1) {
    ReleaseAnimViewer();
  } else if (tellerPos) {
    CharAnimationViewer::SetAnimViewer(charID, animViewer, "Default", *tellerPos, "EventScene");
    animViewer->ShowShadow();
    animViewer->SetBaseSortingOrder(0);
    animViewer->PlayAnimation("talk", true);
  }
  charName->SetText(Format("[00C800]{0}[-]", owner));
  label->SetText(text);
  labelForCalcHeight->SetText(text);
  if (labalCF) {
    labalCF->SetEnabled(true);
  }
  if (typeSound) {
    typeSound->Play();
  }
  typeEff->onFinished.Clear();
  typeEff->charsPerSecond = static_cast<int>(
      std::ceil(static_cast<float>(oriTypeEffSpeed) * TalkBalloon::GetTypeEffSpeed()));
  typeEff->Restart();
  typeEff->onFinished.list = oriOnFinished;
  typeEff->onFinished.Add(this, &EventSceneTalkBox::OnTyped);
  nextInput = false;
  co_await WaitForTap();
  if (!IsActive()) {
    co_return;
  }
  EventSceneController::Instance()->OnEvent("OnTalkboxClose");
  esp->Resume();
  EventScene::Show(node(), false, kBoxFade, true);
  ReleaseAnimViewer();
}

Routine EventSceneTalkBox::WaitForTap() {
  while (typeEff->IsTyping()) {
    if (nextInput) {
      typeEff->Finish();
    }
    if (!IsActive()) {
      co_return;
    }
    co_await NextFrame();
  }
  co_await Seconds(0.1);
  nextInput = false;
  fastTimer_ = 0;
  while (true) {
    if (!IsActive()) {
      co_return;
    }
    if (nextInput) {
      break;
    }
    if (Clock::TimeScale() >= kFastScale && !ChoicesShown()) {
      fastTimer_ += Clock::Delta();
      if (fastTimer_ >= kFastClose) {
        break;
      }
    } else {
      fastTimer_ = 0;
    }
    co_await NextFrame();
  }
  co_await Seconds(0.05);
}

void EventSceneTalkBox::OnTyped() {
  if (typeSound) {
    typeSound->Stop();
  }
  if (ChoicesShown()) {
    button->SetEnabled(false);
  } else if (next) {
    next->SetActive(true);
  }
  if (animViewer) {
    StartRoutine(StopTalk());
  }
}

Routine EventSceneTalkBox::StopTalk() {
  co_await NextFrame();
  if (animViewer) {
    animViewer->PlayAnimation("talk", "stand");
  }
}

void EventSceneTalkBox::AddSelect(const EventSceneData& row, Ref<EventScenePanelSharedFunc> esp) {
  if (!grid || !selectTemplate) {
    return;
  }
  if (labalCF) {
    labalCF->SetEnabled(false);
  }
  label->SetColor(questionLabelColor);
  grid->SetActive(true);
  typeEff->Finish();
  Ref<TalkBoxSelect> choice;
  for (const Ref<Node>& child : grid->node().Children()) {
    if (!child->IsActiveSelf() && child.Get() != &selectTemplate->node()) {
      choice = child->Get<TalkBoxSelect>();
      break;
    }
  }
  if (!choice) {
    choice = Instantiate(selectTemplate, grid->node());
    choice->node().SetName(Format("Select{0}", choice->node().SiblingIndex()));
  }
  choice->SetActive(true);
  grid->Reposition();
  const int i = static_cast<int>(std::ranges::count_if(
                    grid->node().Children(), [](const auto& c) { return c->IsActiveSelf(); })) -
                1;
  const bool no = EndsWithAny(ToLower(row.Action), {"no", "discard", "linkscene"});
  std::string key = row.Param2;
  const bool correct = ToLower(key).ends_with("[true]");
  if (correct) {
    key.resize(key.size() - 6);
  }
  std::string iconName;
  if (const size_t image = key.find(",Image:"); image != std::string::npos) {
    iconName = key.substr(image + 7);
    key.resize(image);
  }
  const std::string text = EventScene::ConvertStr(ClientUtil::GetLocalStr(key));
  choice->Apply(text, no, correct, row.Param1, std::move(esp), this, iconName);
  const float cell = grid->cell.y;
  choice->Move(static_cast<float>(i) * cell + 5, i);
  const float h = std::min(label->Height(), labelForCalcHeight->Height());
  const Vec3 at = grid->node().LocalPosition();
  const float gridY = label->node().LocalPosition().y - h - cell * 0.5f - 5;
  grid->node().SetLocalPosition({at.x, gridY, at.z});
  // The frame hangs from its top edge, which need not be the box's own origin.
  const float frameTop = frame->node().LocalPosition().y;
  TweenFrameHeight((static_cast<float>(i) + 0.5f) * cell - (gridY - frameTop) + 12);
}

void TalkBoxSelect::Apply(const std::string& text, bool no, bool correct, std::string action,
                          Ref<EventScenePanelSharedFunc> shared, Ref<EventSceneTalkBox> box,
                          const std::string& iconName) {
  if (const Ref<Image> face = button->node().Get<Image>()) {
    face->SetSprite(no ? "kingdom_008" : "kingdom_007");
  }
  if (icon) {
    icon->SetActive(!iconName.empty());
    if (!iconName.empty()) {
      icon->SetSprite(iconName);
    }
  }
  label->SetText(iconName.empty() ? text : std::string(kIconIndent, ' ') + text);
  param = std::move(action);
  esp = std::move(shared);
  talkBox = std::move(box);
  trueAnswer = correct;
  if (resetTweener) {
    resetTweener->SetActive(false);
    resetTweener->SetActive(true);
  }
  if (blink) {
    const bool badged =
        iconName == "IconMasterSkill" || iconName == "IconNpcShop0" || iconName == "IconNpcShop1";
    blink->SetActive(badged);
  }
}

void TalkBoxSelect::Select() {
  if (!talkBox || !talkBox->CheckSelectable()) {
    return;
  }
  const std::vector<std::string> pieces = orvalen::Split(param, ':');
  EventSceneData row;
  if (pieces.size() >= 2) {
    row.Apply(pieces[0], pieces[1], "", 0, 0);
  } else {
    row.Apply("LinkScene", param, "", 0, 0);
  }
  if (esp) {
    esp->PlayAction(row);
  }
  if (!row.Action.starts_with("LoadScene")) {
    talkBox->Next();
  }
  if (trueAnswer && esp) {
    Hub().OnQuestEvent("TalkBoxSelect", 1, ToText(esp->GetCurQuestID()), "None");
  }
}

void TalkBoxSelect::Move(float posY, int idx) {
  Move(button->node(), posY, idx);
}

void TalkBoxSelect::Move(const NodeArg& target, float posY, int idx) {
  const Ref<Node> moved = target;
  moved->SetLocalPosition({0, posY, 0});
  Tween::MoveLocalY(moved, 0, 0.15f).After(static_cast<float>(idx) * 0.02f);
}

}  // namespace orvalen
