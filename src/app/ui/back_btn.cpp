#include "app/ui/back_btn.h"

#include "app/ui/popup_manager.h"
#include "foundations/radio_station.h"
#include "platform/input/input.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(BackKeyBinding, FIELD(onBack));
COMPONENT(BackBtn, OPTIONAL(title), OPTIONAL(back), FIELD(keyBind), FIELD(isHided),
          FIELD(anchorLocalPosY), HANDLER(Off), HANDLER(AfterHide));

void BackKeyBinding::OnFrame() {
  if (Input::BackPressed()) {
    onBack.Call();
  }
}

void BackBtn::OnWake() {
  tweeners = GetAllInChildren<Tweener>();
}

void BackBtn::OnEnabled() {
  PopupManager::Instance()->backBtn = this;
  ListenWhileEnabled(RadioStation::OnSyncPacketSended, &BackBtn::KeyBindOff);
  ListenWhileEnabled(RadioStation::OnDisableKeybind, &BackBtn::KeyBindOff);
  ListenWhileEnabled(RadioStation::OnSyncPacketReceived, &BackBtn::KeyBindOn);
  ListenWhileEnabled(RadioStation::OnEnableKeybind, &BackBtn::KeyBindOn);
}

void BackBtn::KeyBindOff() {
  --keybindCnt;
  UpdateKeyBind();
}

void BackBtn::KeyBindOn() {
  ++keybindCnt;
  UpdateKeyBind();
}

void BackBtn::UpdateKeyBind() {
  keyBind->SetEnabled(keybindCnt >= 0);
}

bool BackBtn::UpdateTitle(std::string_view key) {
  if (!key.empty() && title) {
    title->SetKey(std::string(key));
  }
  return !key.empty();
}

void BackBtn::SetAnchorYNow(float y) {
  anchorLocalPosY = y;
  node().Parent()->SetLocalY(y);
}

float BackBtn::MoveLevelWith(const Node& place) {
  const float before = anchorLocalPosY;
  const Node& holder = *node().Parent();
  const float scale = holder.Parent()->WorldScale().y;
  // From where the holder stands now: a new anchor that the button has not shown at since (as
  // after the town's immersive view) has not moved it yet.
  SetAnchorYNow(holder.LocalPosition().y + ((place.Position().y - holder.Position().y) / scale));
  return before;
}

void BackBtn::Show() {
  if (heldAway_ || !UpdateTitle(PopupManager::Instance()->GetTitle())) {
    return;
  }
  isHided = false;
  SetAnchorYNow(anchorLocalPosY);
  for (const Ref<Tweener>& tweener : tweeners) {
    tweener->Restart();
  }
}

void BackBtn::Hide() {
  for (const Ref<Tweener>& tweener : tweeners) {
    tweener->PlayReverse();
  }
  isHided = true;
}

// A hide is a dip: the button comes back with the title of whatever is on top by then.
void BackBtn::AfterHide() {
  if (isHided) {
    Show();
  }
}

void BackBtn::HoldAway(bool away) {
  if (heldAway_ == away) {
    return;
  }
  heldAway_ = away;
  away ? Hide() : Show();
}

void BackBtn::Off() {
  PopupManager::Instance()->Pop();
}

}  // namespace orvalen
