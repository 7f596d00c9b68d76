#pragma once

#include <functional>
#include <vector>

#include "foundations/sound/sound_manager.h"
#include "platform/motion/ease.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Camera;
class Picture;
class UiElement;
class UpdateBlink;

// Pages standing around a vertical axis like the faces of a carousel, turned by swipes. Page i
// stands at i x (-360 / pages) degrees. Only the pages that face the viewer are live; the others
// show their backs. The card list, masteries, runes and the shop turn their pages with it.
class CardListSpinner : public Behaviour {
 public:
  using PageChanged = std::function<void(int page)>;

  // Shows the first page only, once.
  void Init();
  // `idx` wraps around; it must be at least minus the number of pages.
  void SetPage(int idx, bool immediatly);
  // Bound to the menu's swipe checker.
  void Drag(float delta);
  void DragEnd();
  void ToLeft();
  void ToRight();
  int PageCount() const { return static_cast<int>(pages.size()); }
  // Whether the pages stand where they are going, swing and all.
  bool Settled() const;

  void OnFrame() override;

  float target = 0;
  // Added to `target` by a swing.
  float targetForswing = 0;
  int page = 0;
  Ref<Node> targetTransform;
  std::vector<Ref<Node>> pages;
  std::vector<Ref<Node>> backs;
  PageChanged onPageChanged;
  bool init = false;
  // A page is live while its forward direction points this far towards the viewer.
  float LIMIT_DIR_Z = 0.2f;
  float rotSpeed = 0.6f;
  int oldPage = 0;
  // The hint that invites the player to drag the pages, shown until the first turn.
  Ref<UpdateBlink> dragGuideblinker;
  AudioClipPtr spinSound;

 private:
  float PageAngle(int idx) const;
  static void ActivePage(Node& face, bool active);
  void ForgetLevelUps(Node& face) const;
};

// A short hint swing of the carousel on the same object, each time it is shown.
//
// With `photograph`, the page that faces the viewer swings as one picture of itself, taken as the
// swing starts, rather than as the many layers of its cards, which a turned page can no longer
// leave out where they cover each other. What can be pressed and what moves by itself (a pulsing
// mark, a level-up) stays live over it. The page is itself again once it stands still, or as soon
// as it is touched, dragged or turned.
class CardListSpinnerSwing : public Behaviour {
 public:
  void OnWake() override;
  void OnEnabled() override { StartRoutine(Swing()); }
  void OnFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  Ref<CardListSpinner> owner;
  Curve curve;
  float delay = 0.5f;
  float duration = 1;
  float maxAngle = 20;
  bool photograph = false;

  // Whether the page is shown from its picture now.
  bool ShowsPhoto() const { return photoPage_ != nullptr; }

 private:
  Routine Swing();
  bool TakePhoto();
  void ShowPhoto(const UiElement& page);
  void EndPhoto();
  std::vector<Ref<Node>> BacksWithin(const Camera& screen, Vec2 low, Vec2 high) const;

  Ref<Node> photoPage_;
  // The other pages' backs that the picture holds, which stand behind the page.
  std::vector<Ref<Node>> photoBacks_;
  int pageLayer_ = 0;
  float photoTarget_ = 0;
  int photoPageIndex_ = 0;
  Ref<Picture> photo_;
  Ref<Camera> camera_;
  TexturePtr picture_;
};

}  // namespace orvalen
