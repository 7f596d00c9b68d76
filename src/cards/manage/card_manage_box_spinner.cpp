/*
 * Turns a box of pages to the one asked for and lets a star replay its flight. MovePage swaps
 * which face has working buttons and sets `target`, and OnFrame then eases the box towards it.
 * SwitchOff and SwitchOn share `colliderOffed`, the record of what to give back to each face.
 * ShootingStar works on its own: it notes its tweens' timing on waking, and Go restarts them from
 * it.
 */
#include "cards/manage/card_manage_box_spinner.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "foundations/radio_station.h"
#include "platform/motion/tweener.h"
#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(CardManageBoxSpinner, FIELD(targetTransform), OPTIONAL(panel), FIELD(boxList),
          FIELD(rotSpeed), OPTIONAL(spinSound), HANDLER(MovePage));
COMPONENT(ShootingStar, FIELD(star), FIELD(back), OPTIONAL(soundStar), FIELD(fusionSec),
          OPTIONAL(starEffect), HANDLER(Go));

namespace {

Quat AboutRight(float degrees) {
  return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}

}  // namespace

void CardManageBoxSpinner::OnWake() {
  // One empty list per face, made here because OnEnabled and the switches index it by face.
  colliderOffed.assign(boxList.size(), {});
}

void CardManageBoxSpinner::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnInvisibleBlockPress, &CardManageBoxSpinner::timeScale3times);
  ListenWhileEnabled(RadioStation::OnInvisibleBlockRelease, &CardManageBoxSpinner::timeScaleNormal);
  targetTransform->SetLocalRotation(Quat(1, 0, 0, 0));
  colliderOffed.at(0).clear();
  for (size_t face = 1; face < boxList.size(); ++face) {
    // SwitchOff appends, so each list is emptied first. Face 0 keeps its buttons.
    colliderOffed[face].clear();
    SwitchOff(face);
  }
}

void CardManageBoxSpinner::OnDisabled() {
  for (size_t face = 0; face < boxList.size(); ++face) {
    // Buttons must be given back before the lists are emptied. SwitchOff records only enabled
    // buttons, so one left disabled here would be missed at the next enabling and never come back.
    for (const Ref<Button>& button : colliderOffed[face]) {
      if (button) {
        button->SetEnabled(true);
        button->node().SetActive(false);
        button->node().SetActive(true);
      }
    }
    colliderOffed[face].clear();
  }
}

void CardManageBoxSpinner::OnFrame() {
  // The share of the remaining turn made in this frame: at speed 10 and 0.02 s it is a fifth. The
  // cap at 1 makes a long frame land on the target rather than shoot past it.
  const float share = std::min(1.0f, rotSpeed * Clock::Delta());
  targetTransform->SetLocalRotation(
      glm::slerp(targetTransform->LocalRotation(), AboutRight(target), share));
}

void CardManageBoxSpinner::MovePage(int p) {
  if (p == oldPage) {
    return;
  }
  // Comes first because its bounds check throws on a page that doesn't exist, a negative one
  // included, before the box has changed.
  SwitchOn(static_cast<size_t>(p));
  boxList.at(p)->SetActive(true);
  SwitchOff(static_cast<size_t>(oldPage));
  oldPage = p;
  target = static_cast<float>(p) * -90;
  SoundManager::Instance()->PlaySfx(spinSound);
}

void CardManageBoxSpinner::SwitchOff(size_t face) {
  // Hidden buttons are included, so one shown later on a turned-away face can't be pressed either.
  // Those already disabled are not recorded and so stay disabled when the face returns.
  for (const Ref<Button>& button : boxList.at(face)->GetAllInChildren<Button>(Include::Inactive)) {
    if (button->IsEnabled()) {
      button->SetEnabled(false);
      colliderOffed.at(face).push_back(button);
    }
  }
}

void CardManageBoxSpinner::SwitchOn(size_t face) {
  for (const Ref<Button>& button : colliderOffed.at(face)) {
    if (button) {
      button->SetEnabled(true);
    }
  }
  colliderOffed.at(face).clear();
}

void CardManageBoxSpinner::SetSortOrder(int i) const {
  if (panel) {
    panel->sortingOrder = i;
  }
}

// Five times, whatever the name says: the name is what the wait box's blocker calls.
void CardManageBoxSpinner::timeScale3times() {
  Clock::SetTimeScale(kHeldTimeScale);
}

void CardManageBoxSpinner::timeScaleNormal() {
  // Goes back to the game's current speed, which need not be 1.
  Clock::SetTimeScale(GameManager::GameSpeed());
}

void ShootingStar::OnWake() {
  tweeners = node().GetAllInChildren<Tweener>(Include::Inactive);
  for (const Ref<Tweener>& tween : tweeners) {
    // `delays` and `durations` run parallel to `tweeners`, index by index, and keep the laid-out
    // timing for each replay.
    delays.push_back(tween->delay);
    durations.push_back(tween->duration);
  }
}

void ShootingStar::Go() {
  // An earlier flight left `back` under `star`, so it is hung on this node again before the
  // replay.
  back->SetParent(node(), Keep::Local);
  back->SetLocalPosition(Vec3(0));
  back->SetLocalRotation(Quat(1, 0, 0, 0));
  StartRoutine(Fusion());
}

Routine ShootingStar::Fusion() {
  SoundManager::Instance()->PlaySfx(soundStar);
  for (size_t i = 0; i < tweeners.size(); ++i) {
    tweeners[i]->ResetToBeginning();
    tweeners[i]->delay = delays[i];
    tweeners[i]->duration = durations[i];
    tweeners[i]->PlayForward();
  }
  co_await Seconds(fusionSec);
  // After the wait the second piece moves under `star` with no offset or turn of its own, and
  // follows it from then on.
  back->SetParent(star, Keep::Local);
  back->SetLocalPosition(Vec3(0));
  back->SetLocalRotation(Quat(1, 0, 0, 0));
  for (const Ref<Particles>& effect : starEffect) {
    effect->Play();
  }
}

void ShootingStar::OnDisabled() {
  for (const Ref<Particles>& effect : starEffect) {
    effect->Stop();
  }
}

}  // namespace orvalen
