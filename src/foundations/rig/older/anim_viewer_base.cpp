/*
 * Builds the older puppets and moves them from clip to clip by events. Apply clears what is left
 * of the last figure, has the subclass hooks read the data and make the pieces, and then starts
 * "stand". From there LastFrameEvent either pauses or plays nextAnimName, depending on
 * nextAnimPause. A pause is a routine that waits for `animated` before it freezes the clip, and
 * starting a clip stops that routine. Colour, opacity, shadows and sorting are passed on to the
 * pieces in createdParts.
 */
#include "foundations/rig/older/anim_viewer_base.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/tables/master_table.h"
#include "foundations/rig/older/monster_anim_viewer.h"
#include "platform/motion/clip_player.h"
#include "platform/scene/register.h"

namespace orvalen {

using RigSupport::kStand;

COMPONENT(AnimViewerBase, FIELD(root), FIELD(anim), FIELD(rootBasePose), HANDLER(FirstFrameEvent),
          HANDLER(LastFrameEvent));

// After the last token `index` lies one past the end, and the clamp then yields empty strings. For
// "a,b" the calls give "a" (index 2), "b" (index 4) and then "".
std::string AnimViewerUtil::GetToken(std::string_view text, size_t& index, char separator) {
  const size_t start = std::min(index, text.size());
  const size_t end = std::min(text.find(separator, start), text.size());
  index = end + 1;
  return std::string(text.substr(start, end - start));
}

void AnimViewerBase::SetAnimViewer(int characterID, Ref<AnimViewerBase>& viewer,
                                   std::string_view sortingLayerName, const NodeArg& parent,
                                   std::string_view materialType) {
  const bool isMonster = MasterTable::Instance().Character[characterID].IsMonster;
  // A viewer of the wrong kind goes back to its pool before the reference is dropped, and the next
  // block takes one of the right kind.
  if (viewer && isMonster != (dynamic_cast<MonsterAnimViewer*>(viewer.Get()) != nullptr)) {
    viewer->Release();
    viewer = nullptr;
  }
  if (!viewer) {
    const std::string name = fmt::format("{}AnimViewerPrefab", isMonster ? "Monster" : "Char");
    viewer = RigSupport::TakeFromPool(name)->Get<AnimViewerBase>();
  }
  viewer->Apply(characterID, sortingLayerName, materialType);
  RigSupport::PlaceUnder(viewer->node(), parent);
}

bool AnimViewerBase::Apply(int charID, std::string_view layerName, std::string_view material) {
  if (charID == characterID && layerName == sortingLayerName && material == materialType) {
    // A completed pause leaves the state disabled, so asking for the same figure again sets it
    // moving.
    if (const ClipState* state = GetAnimState(); state == nullptr || !state->enabled) {
      PlayAnimation(curAnimName, true);
    }
    ShowWeapon(true);
    return false;
  }
  const std::string& data = MasterTable::Instance().Character[charID].PartsData;
  characterID = charID;
  sortingLayerName = layerName;
  materialType = material;
  Apply(data, layerName, material);
  return true;
}

// Expects the subclass hooks in this order: the data is parsed before the old pieces go, and
// Create runs after both. The pieces must exist before the first clip plays, as its first-frame
// event poses them.
void AnimViewerBase::Apply(std::string_view data, std::string_view layerName,
                           std::string_view material) {
  // The fade reaches pieces by their index in createdParts, which is about to change and may
  // become shorter.
  fade_.Cancel();
  anim->Stop();
  size_t index = 0;
  SetPartsData(data, index);
  ClearParts();
  Create(layerName, material);
  RandomStandAnimSpeed();
  LoadAnimation();
  // LoadAnimation has just set both names to "stand", so this loops it, unless an override chose
  // two different names.
  PlayAnimation(curAnimName, curAnimName == nextAnimName);
  SetColor(Color::White());
}

void AnimViewerBase::LoadAnimation() {
  pause = animated = nextAnimPause = false;
  playedAnimName = "none";
  curAnimName = nextAnimName = kStand;
}

void AnimViewerBase::Release() {
  fade_.Cancel();
  RigSupport::ReturnToPool(node());
}

// Leaves nextAnimName alone, which lets LastFrameEvent use it to repeat a loop. If the player
// refuses the clip, curAnimName has changed all the same.
void AnimViewerBase::PlayAnimation(std::string_view animName) {
  ResumeAnimation(true);
  curAnimName = ValidAnimName(animName);
  if (anim->Play(curAnimName)) {
    anim->Rewind();
    RunCurrentState();
  }
}

void AnimViewerBase::PlayAnimation(std::string_view animName, bool loop) {
  // Read before the call below clears `pause`. A paused figure that is asked to play "attack" once
  // does so, and LastFrameEvent then pauses it again.
  nextAnimPause = pause && !loop;
  PlayAnimation(animName);
  nextAnimName = loop ? curAnimName : kStand;
}

void AnimViewerBase::PlayAnimation(std::string_view startAnimName, std::string_view loopAnimName) {
  nextAnimPause = false;
  PlayAnimation(startAnimName);
  nextAnimName = ValidAnimName(loopAnimName);
}

void AnimViewerBase::LastFrameEvent() {
  if (nextAnimPause) {
    PauseAnimation();
  } else {
    PlayAnimation(nextAnimName);
  }
}

void AnimViewerBase::PauseAnimation() {
  if (!pause) {
    // nextAnimPause is set too, so that a last frame reached before the hold takes effect does not
    // start another clip.
    pause = nextAnimPause = true;
    RestartRoutine(pausing_, HoldOncePosed());
  }
}

// A figure that was stopped before its first frame would show its pieces in a heap.
Routine AnimViewerBase::HoldOncePosed() {
  // The clip has to run for its first-frame event to arrive, even if an earlier pause had disabled
  // it.
  if (ClipState* state = GetAnimState()) {
    state->enabled = true;
  }
  while (!animated) {
    co_await NextFrame();
  }
  if (ClipState* state = GetAnimState()) {
    state->speed = 0;
  }
  // The clip stays enabled at speed 0 for two frames, and is then disabled.
  co_await Frames(2);
  if (ClipState* state = GetAnimState()) {
    state->enabled = false;
  }
}

void AnimViewerBase::ResumeAnimation(bool callByPlay) {
  pausing_.Stop();
  // Resuming from outside drops a pause that was due after the clip; starting a clip keeps it, as
  // PlayAnimation has just decided on it.
  nextAnimPause = nextAnimPause && callByPlay;
  if (std::exchange(pause, false)) {
    RunCurrentState();
  }
}

void AnimViewerBase::RunCurrentState() {
  if (ClipState* state = GetAnimState()) {
    // A clip that was paused on its last frame has stopped, and starts over.
    anim->Play(curAnimName);
    // Undoes what HoldOncePosed did, which left the speed at 0 and the state disabled.
    state->speed = curAnimName == kStand ? standAnimSpeed : 1;
    state->enabled = true;
  }
}

void AnimViewerBase::OnEnabled() {
  // Before the first pose there is nothing to take up again, and a paused figure stays paused.
  if (!pause && animated) {
    PlayAnimation(curAnimName);
  }
}

ClipState* AnimViewerBase::GetAnimState() const {
  return anim->State(curAnimName);
}

float AnimViewerBase::GetCurAnimPos() const {
  const ClipState* state = GetAnimState();
  return state != nullptr && state->length > 0 ? state->time / state->length : 0;
}

void AnimViewerBase::RandomStandAnimSpeed() {
  standAnimSpeed = RigSupport::RandomStandSpeed(GetDefaultStandAnimSpeed());
}

void AnimViewerBase::SetBaseSortingOrder(int order) {
  // Only the difference is added: going from 20 to 50 raises each piece by 30.
  const int shift = order - std::exchange(baseSortingOrder, order);
  for (const auto& piece : createdParts) {
    piece->AddSortingOrder(shift);
  }
}

void AnimViewerBase::SetColor(const Color& col) {
  for (const auto& piece : createdParts) {
    piece->SetColor(col);
  }
}

void AnimViewerBase::SetAlpha(float alpha) {
  for (const auto& piece : createdParts) {
    piece->SetAlpha(alpha);
  }
}

Tween AnimViewerBase::SetAlpha(float start, float end, float time, Ease ease) {
  std::vector<float> opacities;
  for (const auto& piece : createdParts) {
    opacities.push_back(piece->mainSprite->color.a);
  }
  // The factor scales the opacity that each piece had at the start: 0.8 at factor 0.5 gives 0.4.
  // The indices hold only while createdParts keeps its pieces and their order.
  const auto fade = [this, opacities](float factor) {
    for (size_t i = 0; i < opacities.size(); ++i) {
      createdParts[i]->SetAlpha(opacities[i] * factor);
    }
  };
  fade_.Cancel();
  fade_ = Tween::Value(this, start, end, time, fade).With(ease);
  return fade_;
}

void AnimViewerBase::ShowWeapon(bool show) {
  for (const auto& piece : createdParts) {
    if (RigSupport::IsWeapon(piece->node())) {
      piece->Show(show);
    }
  }
}

void AnimViewerBase::ShowShadow(bool force) {
  for (const auto& piece : createdParts) {
    piece->ShowShadow(force);
  }
}

void AnimViewerBase::HideShadow() {
  for (const auto& piece : createdParts) {
    piece->HideShadow();
  }
}

bool AnimViewerBase::HasParts(std::string_view partName) const {
  return std::ranges::any_of(createdParts, [&](const Ref<CharParts>& piece) {
    // A piece that is shown but has no sprite does not count.
    return piece->IsShown() && piece->mainSprite->sprite &&
           piece->node().Name().starts_with(partName);
  });
}

}  // namespace orvalen
