/*
 * Overlays that work through shared signals: one locks the keybind while it is enabled, one shows
 * its node between the sent and received packet signals, and one speeds up a typewriter while
 * pressed.
 */
#include "app/ui/wait_boxes.h"

#include "foundations/radio_station.h"
#include "platform/scene/register.h"
#include "platform/ui/typewriter.h"

namespace orvalen {
namespace {

constexpr int kHurriedCharsPerSecond = 100;

}  // namespace

COMPONENT(WaitBox, HANDLER(Press), HANDLER(Release));
COMPONENT(PacketWaitBox);
COMPONENT(TutorialBlocker, FIELD(typer));

void WaitBox::OnEnabled() {
  RadioStation::DisableKeybind();
}

void WaitBox::OnDisabled() {
  RadioStation::EnableKeybind();
  // Raises the release still owed when the box is disabled in mid-press, so that presses and
  // releases stay paired.
  if (mPressed) {
    Release();
  }
}

void WaitBox::OnPress(bool pressed) {
  mPressed = pressed;
  if (pressed) {
    RadioStation::InvisibleBlockPress();
  } else {
    RadioStation::InvisibleBlockRelease();
  }
}

void PacketWaitBox::OnWake() {
  ListenUntilDestroyed(RadioStation::OnSyncPacketSended, &PacketWaitBox::On);
  ListenUntilDestroyed(RadioStation::OnSyncPacketReceived, &PacketWaitBox::Off);
  Off();
}

void TutorialBlocker::OnWake() {
  // Kept before any press, since OnPress overwrites the typewriter's speed.
  oriSpeed = typer->charsPerSecond;
}

void TutorialBlocker::OnPress(bool pressed) {
  typer->charsPerSecond = pressed ? kHurriedCharsPerSecond : oriSpeed;
}

}  // namespace orvalen
