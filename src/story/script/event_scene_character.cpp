/*
 * Places a story figure on the background, plays its motions and shows its lines in one of two
 * balloons. Create must run before the rest: it sets backgroundSize, on which CalcPos and GetPos
 * depend, and asks for the viewer, without which turning and motions do nothing. Move and
 * ChangeMotion share one delayed call to PlayDefaultMotion, and each cancels it before starting a
 * motion of its own.
 */
#include "story/script/event_scene_character.h"

#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/strings.h"
#include "platform/motion/tween.h"
#include "platform/scene/register.h"
#include "story/script/event_scene.h"
#include "story/script/talk_balloon.h"

namespace orvalen {

COMPONENT(EventSceneCharacter, FIELD(talk), FIELD(talkMini));

namespace {

constexpr std::string_view kStand = "stand";
constexpr std::string_view kRaidBoss = "[RaidBoss]";

}  // namespace

void EventSceneCharacter::OnWake() {
  Init();
  // The balloons' own places are kept because SetTalkBalloonPos measures from them; repeated
  // offsets therefore do not add up.
  oriTalkPos = talk->node().LocalPosition();
  oriTalkMiniPos = talkMini->node().LocalPosition();
}

void EventSceneCharacter::Init() {
  talk->SetActive(false);
  talkMini->SetActive(false);
}

// Gives -1 when there is no battle view or no monster in its stages is a raid boss.
int EventSceneCharacter::RaidBossCharacter() {
  int id = -1;
  if (!GameView::master) {
    return id;
  }
  for (const StageInfo& stage : GameView::State().DungeonInfo.Stages) {
    for (const auto& monster : stage.Monsters) {
      if (monster->RaidBoss) {
        id = MasterTable::Instance().MasterMonster[monster->MasterMonsterID].CharacterID;
        break;
      }
    }
  }
  return id;
}

void EventSceneCharacter::Create(const std::string& param, Vec2 size) {
  backgroundSize = size;
  const std::vector<std::string> items = EventScene::Split(param);
  const int id = items.at(0) == kRaidBoss ? RaidBossCharacter() : ParseInt(items.at(0));
  const float x = ParseFloat(items.at(1));
  const float y = ParseFloat(items.at(2));
  // An R anywhere in the fourth piece, in either case, means right: "Right" and "r" do, "Left"
  // does not.
  const bool right = ToUpper(items.at(3)).find('R') != std::string::npos;
  characterID = id;
  SetActive(true);
  // The viewer comes before SetDir, which has nothing to mirror without one.
  CharAnimationViewer::SetAnimViewer(id, viewer, "Default", node(), "EventScene");
  node().SetLocalPosition(CalcPos(x, y));
  SetDir(right);
  talk->SetOwner(this);
  talkMini->SetOwner(this);
}

// On a background of 1000 by 600, (0.75, 0.2) gives (250, 120), and GetPos turns that back into
// (0.75, 0.2).
Vec3 EventSceneCharacter::CalcPos(float posX, float posY) const {
  return {(posX - 0.5f) * backgroundSize.x, posY * backgroundSize.y, 0};
}

Vec2 EventSceneCharacter::GetPos() const {
  const Vec3 at = node().LocalPosition();
  return {at.x / backgroundSize.x + 0.5f, at.y / backgroundSize.y};
}

// Our figures are drawn facing right, so it is the left-facing one that is mirrored.
void EventSceneCharacter::SetDir(bool isRight) {
  if (viewer) {
    viewer->node().SetLocalScale(Vec3(isRight ? 1.0f : -1.0f, 1, 1));
  }
}

void EventSceneCharacter::Move(float posX, float posY, const std::string& motion, float time) {
  // An earlier Move may still have its return to standing pending, which would cut this motion
  // off.
  CancelCall(&EventSceneCharacter::PlayDefaultMotion);
  if (!motion.empty() && viewer) {
    viewer->PlayAnimation(motion, true);
  }
  Tween::CancelOn(node());
  if (time > 0) {
    Tween::MoveLocal(node(), CalcPos(posX, posY), time);
  } else {
    node().SetLocalPosition(CalcPos(posX, posY));
  }
  CallAfter(time, &EventSceneCharacter::PlayDefaultMotion);
}

void EventSceneCharacter::PlayDefaultMotion() {
  if (viewer) {
    viewer->PlayAnimation(kStand, true);
  }
}

// Leaves a Move's tween running, so the figure still reaches its target, but keeps this motion
// when it gets there.
void EventSceneCharacter::ChangeMotion(const std::string& motionName, bool loop) {
  CancelCall(&EventSceneCharacter::PlayDefaultMotion);
  if (viewer) {
    viewer->PlayAnimation(motionName, loop);
  }
}

void EventSceneCharacter::SetTalkBalloonPos(Vec3 addPos) {
  talk->node().SetLocalPosition(oriTalkPos + addPos);
  talkMini->node().SetLocalPosition(oriTalkMiniPos + addPos);
}

Ref<TalkBalloon> EventSceneCharacter::Talk(const std::string& text, float time, bool mini) {
  const Ref<TalkBalloon> shown = mini ? talkMini : talk;
  (mini ? talk : talkMini)->Hide();
  shown->Show(text, time, false);
  return shown;
}

void EventSceneCharacter::Clear() {
  if (viewer) {
    viewer->Release();
    viewer = nullptr;
  }
  node().Destroy();
}

}  // namespace orvalen
