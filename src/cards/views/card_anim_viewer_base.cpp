/*
 * Attaches a character's animated figure to a card view and keeps its colour, draw order and
 * facing in step with the card. SetAnimViewer only stores the permission and the sorting values;
 * ShowAnimViewer then obtains the figure, and ReleaseAnimViewer gives it up. Both go through
 * SortFigure, which derives the order of figure and trim from one base value. Colour and alpha
 * share a single tween handle.
 */
#include "cards/views/card_anim_viewer_base.h"

#include "foundations/rig/char_animation_viewer.h"
#include "platform/scene/register.h"
#include "platform/ui/panel.h"

namespace orvalen {

COMPONENT(CardAnimViewerBase, BASE(CardViewerBase), OPTIONAL(trim));

namespace {

constexpr int kFigureOrder = 10;
// Past the last piece of any figure.
constexpr int kTrimOrder = kFigureOrder + 36;
// How far above its portrait's lower edge a figure's feet are.
constexpr float kFeetHeight = 12;

}  // namespace

void CardAnimViewerBase::SetAnimViewer(std::string_view sortingLayerName, int baseSortingOrder) {
  useAnimViewer = true;
  animViewerSortingLayerName = sortingLayerName;
  animViewerBaseSortingOrder = baseSortingOrder;
}

void CardAnimViewerBase::ReleaseAnimViewer() {
  if (!animViewer) {
    return;
  }
  tweenColor.Cancel();
  // The field is emptied before the release, so nothing that runs during it finds the figure still
  // attached. SortFigure then sees no figure and returns the trim to the default layer.
  std::exchange(animViewer, nullptr)->Release();
  SortFigure();
}

void CardAnimViewerBase::SetSortingOrder(int sortingOrder) {
  animViewerBaseSortingOrder = sortingOrder;
  SortFigure();
}

bool CardAnimViewerBase::ShowAnimViewer(int characterID, const NodeArg& siabling, Color col) {
  // All three refusals also drop a figure left from an earlier call, so a view reused for a card
  // without a character does not keep the previous one.
  if (characterID < 0 || !useAnimViewer || !siabling) {
    ReleaseAnimViewer();
    return false;
  }
  CharAnimationViewer::SetAnimViewer(characterID, animViewer, animViewerSortingLayerName,
                                     siabling->Parent(), "");
  animViewer->node().SetLocalY(kFeetHeight);
  animViewer->ShowShadow();
  SortFigure();
  AnimViewerColor(col, 0);
  return true;
}

bool CardAnimViewerBase::HasAnim(std::string_view animName) const {
  return animViewer && animViewer->HasAnim(animName);
}

bool CardAnimViewerBase::HasParts(std::string_view partName) const {
  return animViewer && animViewer->HasParts(partName);
}

void CardAnimViewerBase::PlayAnimation(std::string_view animName, bool loop) const {
  if (animViewer) {
    animViewer->PlayAnimation(animName, loop);
  }
}

void CardAnimViewerBase::PlayAnimation(std::string_view startAnimName,
                                       std::string_view loopAnimName) const {
  if (animViewer) {
    animViewer->PlayAnimation(startAnimName, loopAnimName);
  }
}

void CardAnimViewerBase::PauseAnimation() const {
  if (animViewer) {
    animViewer->PauseAnimation();
  }
}

void CardAnimViewerBase::ResumeAnimation() const {
  if (animViewer) {
    animViewer->ResumeAnimation();
  }
}

void CardAnimViewerBase::AnimViewerColor(Color targetCol, float time) {
  if (!animViewer) {
    return;
  }
  tweenColor.Cancel();
  if (time <= 0) {
    animViewer->SetColor(targetCol);
    return;
  }
  // The starting colour is copied into the callback because curColor is overwritten at every step;
  // blending from the field itself would compound the steps.
  tweenColor = Tween::Value(this, 0, 1, time, [this, from = curColor, targetCol](float blend) {
                 curColor = Lerp(from, targetCol, blend);
                 if (animViewer) {
                   animViewer->SetColor(curColor);
                 }
               }).With(Ease::InOutSine);
}

void CardAnimViewerBase::AnimViewerAlpha(float a, float t) {
  if (!animViewer) {
    return;
  }
  tweenColor.Cancel();
  if (t <= 0) {
    animViewer->SetAlpha(a);
    return;
  }
  tweenColor = Tween::Value(this, 1, a, t, [this](float alpha) {
                 if (animViewer) {
                   animViewer->SetAlpha(alpha);
                 }
               }).With(Ease::InOutSine);
}

// A figure can be seen from both sides, so it is folded away while the card shows its back.
void CardAnimViewerBase::OnLateFrame() {
  if (!animViewer) {
    return;
  }
  Node& figure = animViewer->node();
  // Turns the parent's forward axis into world space. An unturned card gives z = 1 and a
  // full-sized figure; half a turn about y gives z = -1 and size 0. Exactly edge-on, z = 0 also
  // counts as the back.
  const float size = (figure.Parent()->Rotation() * Vec3(0, 0, 1)).z > 0 ? 1 : 0;
  if (figure.LocalScale().y != size) {
    figure.SetLocalScale(size);
  }
}

void CardAnimViewerBase::SortFigure() const {
  if (animViewer) {
    animViewer->SetBaseSortingOrder(animViewerBaseSortingOrder + kFigureOrder);
  }
  // Without a figure the trim is drawn with the rest of the face, so that cards can overlap.
  if (trim) {
    // With a base order of 100 the figure starts at 110 and the trim is drawn at 146. This has to
    // run again whenever the figure or the base order changes.
    trim->sortingLayer = animViewer ? SortingLayer(animViewerSortingLayerName) : SortingLayer();
    trim->sortingOrder = animViewer ? animViewerBaseSortingOrder + kTrimOrder : 0;
  }
}

}  // namespace orvalen
