#include "cards/deck/card_list_spinner.h"

#include <algorithm>
#include <cmath>

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "app/ui/update_blink.h"
#include "cards/views/menu_card_viewer.h"
#include "platform/core/lists.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"

namespace orvalen {

COMPONENT(CardListSpinner, FIELD(targetTransform), FIELD(pages), OPTIONAL(backs),
          FIELD(LIMIT_DIR_Z), FIELD(rotSpeed), OPTIONAL(dragGuideblinker), OPTIONAL(spinSound),
          HANDLER(Init), HANDLER(Drag), HANDLER(DragEnd), HANDLER(ToLeft), HANDLER(ToRight));
COMPONENT(CardListSpinnerSwing, FIELD(curve), FIELD(delay), FIELD(duration), FIELD(maxAngle));

namespace {

// Nearer than this to where they are going, in degrees, the pages stand there: the rest of the
// turn would move them by less than a pixel, and only draw the list again frame after frame.
constexpr float kSettled = 0.05f;

int Wrapped(int idx, int n) {
  return n == 0 ? 0 : ((idx % n) + n) % n;
}

// The signed difference from `from` to `to` along the shorter way, in degrees.
float ShorterWay(float from, float to) {
  float diff = std::fmod(to - from, 360.0f);
  if (diff > 180) {
    diff -= 360;
  } else if (diff < -180) {
    diff += 360;
  }
  return diff;
}

}  // namespace

void CardListSpinner::Init() {
  if (std::exchange(init, true)) {
    return;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    pages[i]->SetActive(i == 0);
  }
}

float CardListSpinner::PageAngle(int idx) const {
  return static_cast<float>(idx) * (-360.0f / static_cast<float>(std::max(1, PageCount())));
}

void CardListSpinner::OnFrame() {
  const Vec3 angles = targetTransform->LocalAngles();
  const float goal = target + targetForswing;
  const float share = std::min(1.0f, rotSpeed * Clock::Delta());
  const float left = ShorterWay(angles.y, goal);
  if (left != 0) {
    const float turn = std::abs(left) < kSettled ? left : left * share;
    targetTransform->SetLocalAngles({angles.x, angles.y + turn, angles.z});
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    const float facing = (pages[i]->Rotation() * Vec3(0, 0, 1)).z;
    ActivePage(*pages[i], facing > LIMIT_DIR_Z);
    if (i < backs.size()) {
      ActivePage(*backs[i], facing <= LIMIT_DIR_Z);
    }
  }
}

// The panels on a face open and close with it.
void CardListSpinner::ActivePage(Node& face, bool active) {
  if (face.IsActiveSelf() == active) {
    return;
  }
  for (const Ref<OpenClose>& oc : face.GetAllInChildren<OpenClose>()) {
    if (active) {
      oc->Open();
    } else {
      oc->Close();
    }
  }
  face.SetActive(active);
}

void CardListSpinner::SetPage(int idx, bool immediatly) {
  idx = Wrapped(idx, PageCount());
  if (idx == page) {
    return;
  }
  page = oldPage = idx;
  target = PageAngle(idx);
  if (onPageChanged) {
    onPageChanged(idx);
  }
  if (immediatly) {
    const Vec3 angles = targetTransform->LocalAngles();
    targetTransform->SetLocalAngles({angles.x, target, angles.z});
  } else {
    SoundManager::Instance()->PlaySfx(spinSound);
  }
}

void CardListSpinner::Drag(float delta) {
  target += delta * -0.15f;
}

void CardListSpinner::ToLeft() {
  ++page;
  DragEnd();
}

void CardListSpinner::ToRight() {
  --page;
  DragEnd();
}

void CardListSpinner::DragEnd() {
  const int n = PageCount();
  page = Wrapped(page, n);
  oldPage = Wrapped(oldPage, n);
  if (onPageChanged) {
    onPageChanged(page);
  }
  target = PageAngle(page);
  if (page == oldPage) {
    return;
  }
  ActivePage(*pages.at(oldPage), false);
  ActivePage(*pages.at(page), true);
  ForgetLevelUps(*pages.at(oldPage));
  oldPage = page;
  SoundManager::Instance()->PlaySfx(spinSound);
  if (dragGuideblinker) {
    Preferences::SetInt(UpdateBlink::TypeName(dragGuideblinker->type), 1);
    dragGuideblinker->UpdateDragGuide();
  }
}

// A level-up is shown once: turning away from its page ends it.
void CardListSpinner::ForgetLevelUps(Node& face) const {
  for (const Ref<MenuCardViewer>& card : face.GetAllInChildren<MenuCardViewer>(Include::Inactive)) {
    if (const Ref<LevelUpEffect> effect = card->GetInChildren<LevelUpEffect>(Include::Inactive)) {
      effect->node().Destroy();
    }
    if (card->ci) {
      std::erase(Hub().userInfoInternal.mLevelUpCardList, card->ci->ID);
    }
  }
}

void CardListSpinnerSwing::OnWake() {
  owner = Get<CardListSpinner>();
}

Routine CardListSpinnerSwing::Swing() {
  co_await Seconds(delay);
  for (float t = 0; t < duration; t += Clock::Delta()) {
    owner->targetForswing = curve.At(std::min(1.0f, t / duration)) * maxAngle;
    co_await NextFrame();
  }
  owner->targetForswing = 0;
}

}  // namespace orvalen
