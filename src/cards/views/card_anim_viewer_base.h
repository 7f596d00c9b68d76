#pragma once

#include <string>
#include <string_view>

#include "cards/views/card_viewer_base.h"
#include "platform/motion/tween.h"

namespace orvalen {

class CharAnimationViewer;
class Panel;

// A card view that can show its character as a living figure in place of the portrait. Without a
// figure, every operation on it does nothing.
class CardAnimViewerBase : public CardViewerBase {
 public:
  // Allows figures. The next ShowAnimViewer attaches one.
  virtual void SetAnimViewer(std::string_view sortingLayerName, int baseSortingOrder);
  virtual void ReleaseAnimViewer();
  virtual void SetSortingOrder(int sortingOrder);
  // Puts the figure beside `siabling`, and returns whether one is shown now.
  bool ShowAnimViewer(int characterID, const NodeArg& siabling, Color col);
  bool isAnimViewerShowing() const { return static_cast<bool>(animViewer); }

  bool HasAnim(std::string_view animName) const;
  bool HasParts(std::string_view partName) const;
  void PlayAnimation(std::string_view animName, bool loop) const;
  void PlayAnimation(std::string_view startAnimName, std::string_view loopAnimName) const;
  // Without this, a literal name would choose the overload that takes a flag.
  void PlayAnimation(std::string_view startAnimName, const char* loopAnimName) const {
    PlayAnimation(startAnimName, std::string_view(loopAnimName));
  }
  void PauseAnimation() const;
  void ResumeAnimation() const;
  // Each cancels the other's fade. A fade of the alpha always starts from 1.
  void AnimViewerColor(Color targetCol, float time);
  void AnimViewerAlpha(float a, float t);

  void OnLateFrame() override;

  // The badges and numbers, which are kept in front of the figure.
  Ref<Panel> trim;
  bool useAnimViewer = false;
  std::string animViewerSortingLayerName;
  int animViewerBaseSortingOrder = 0;
  Ref<CharAnimationViewer> animViewer;
  Color curColor;
  Tween tweenColor;

 private:
  void SortFigure() const;
};

}  // namespace orvalen
