#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundations/rig/older/char_parts.h"

namespace orvalen {

class ClipPlayer;
struct ClipState;

namespace AnimViewerUtil {

// The text from `index` up to the next separator or the end. Moves `index` past the separator.
std::string GetToken(std::string_view text, size_t& index, char separator = ',');

}  // namespace AnimViewerUtil

// The earlier generation of the rig, in which the clips are in charge: the event on a clip's first
// frame poses the pieces, and the one on its last frame starts the next clip.
class AnimViewerBase : public Behaviour {
 public:
  // Replaces `viewer` from the pool unless it is of the kind that the character needs.
  static void SetAnimViewer(int characterID, Ref<AnimViewerBase>& viewer,
                            std::string_view sortingLayerName, const NodeArg& parent,
                            std::string_view materialType);

  // Returns whether the figure was built anew.
  virtual bool Apply(int charID, std::string_view layerName, std::string_view material);
  // Builds the figure from a row's PartsData.
  void Apply(std::string_view data, std::string_view layerName, std::string_view material);
  virtual void Release();

  void PlayAnimation(std::string_view animName);
  void PlayAnimation(std::string_view animName, bool loop);
  void PlayAnimation(std::string_view startAnimName, std::string_view loopAnimName);
  // Without this, a literal name would choose the overload that takes a flag.
  void PlayAnimation(std::string_view startAnimName, const char* loopAnimName) {
    PlayAnimation(startAnimName, std::string_view(loopAnimName));
  }
  void PauseAnimation();
  void ResumeAnimation(bool callByPlay = false);
  bool IsPlaying() const { return !pause; }
  // Null if there is no clip of the current name.
  ClipState* GetAnimState() const;
  float GetCurAnimPos() const;
  void RandomStandAnimSpeed();

  void SetBaseSortingOrder(int order);
  void SetColor(const Color& col);
  void SetAlpha(float alpha);
  Tween SetAlpha(float start, float end, float time, Ease ease);
  void ShowWeapon(bool show);
  void ShowShadow(bool force);
  void HideShadow();
  bool HasParts(std::string_view partName) const;
  virtual void ShowOutline(const Color& /*col*/) {}
  virtual void HideOutline() {}
  virtual void Die(float /*fadeTime*/) {}

  virtual void FirstFrameEvent(std::string param) = 0;
  void LastFrameEvent();

  void OnEnabled() override;

  Ref<Node> root;
  Ref<ClipPlayer> anim;
  BasePoseData rootBasePose;

  std::vector<Ref<CharParts>> createdParts;
  int characterID = -1;
  int baseSortingOrder = 0;
  std::string sortingLayerName;
  std::string materialType;

  float standAnimSpeed = 1;
  // The clip whose first frame was handled last.
  std::string playedAnimName = "none";
  std::string curAnimName = RigSupport::kStand;
  std::string nextAnimName = RigSupport::kStand;
  // Whether a first frame has posed the pieces since they were made.
  bool animated = false;
  bool nextAnimPause = false;
  bool pause = false;

 protected:
  virtual void SetPartsData(std::string_view data, size_t& index) = 0;
  virtual void Create(std::string_view layerName, std::string_view material) = 0;
  virtual void ClearParts() = 0;
  virtual void LoadAnimation();
  virtual std::string ValidAnimName(std::string_view animName) const {
    return std::string(animName);
  }
  virtual float GetDefaultStandAnimSpeed() const { return 1; }

 private:
  Routine HoldOncePosed();
  void RunCurrentState();

  RoutineHandle pausing_;
  Tween fade_;
};

}  // namespace orvalen
