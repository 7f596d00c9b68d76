#include "cards/deck/card_list_spinner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "app/ui/page_photo.h"
#include "app/ui/update_blink.h"
#include "cards/views/menu_card_viewer.h"
#include "platform/core/lists.h"
#include "platform/core/math.h"
#include "platform/input/collider.h"
#include "platform/input/input.h"
#include "platform/motion/clip_player.h"
#include "platform/motion/tweener.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(CardListSpinner, FIELD(targetTransform), FIELD(pages), OPTIONAL(backs),
          FIELD(LIMIT_DIR_Z), FIELD(rotSpeed), OPTIONAL(dragGuideblinker), OPTIONAL(spinSound),
          HANDLER(Init), HANDLER(Drag), HANDLER(DragEnd), HANDLER(ToLeft), HANDLER(ToRight));
COMPONENT(CardListSpinnerSwing, FIELD(curve), FIELD(delay), FIELD(duration), FIELD(maxAngle),
          OPTIONAL(photograph));

namespace {

// Nearer than this to where they are going, in degrees, the pages stand there: the rest of the
// turn would move them by less than a pixel, and only draw the list again frame after frame.
constexpr float kSettled = 0.05f;

// What goes on moving, or takes presses, while its page swings, and so stays live over the page's
// picture.
bool StaysLive(const Node& node) {
  for (const auto& component : node.ComponentList()) {
    const Component* each = component.get();
    if (!each->IsEnabled()) {
      continue;
    }
    if (dynamic_cast<const Tweener*>(each) != nullptr ||
        dynamic_cast<const ClipPlayer*>(each) != nullptr ||
        dynamic_cast<const Particles*>(each) != nullptr ||
        dynamic_cast<const LevelUpEffect*>(each) != nullptr) {
      return true;
    }
  }
  return false;
}

void VisitTree(Node& node, const std::function<void(Node&)>& visit) {
  visit(node);
  for (const auto& child : node.ChildList()) {
    VisitTree(*child, visit);
  }
}

// Moves what the picture shows of a page onto the photo layer: all but what stays live, and the
// nodes that take presses themselves (which draw nothing on the card list's pages).
void PutOnPhotoLayer(Node& node) {
  if (StaysLive(node)) {
    return;
  }
  if (!node.Get<BoxCollider>()) {
    node.SetLayer(PhotoLayer());
  }
  for (const auto& child : node.ChildList()) {
    PutOnPhotoLayer(*child);
  }
}

int Wrapped(int idx, int n) {
  return n == 0 ? 0 : ((idx % n) + n) % n;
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

bool CardListSpinner::Settled() const {
  return std::abs(ShorterWay(targetTransform->LocalAngles().y, target + targetForswing)) < kSettled;
}

void CardListSpinnerSwing::OnWake() {
  owner = Get<CardListSpinner>();
}

Routine CardListSpinnerSwing::Swing() {
  co_await Seconds(delay);
  TakePhoto();
  for (float t = 0; t < duration; t += Clock::Delta()) {
    owner->targetForswing = curve.At(std::min(1.0f, t / duration)) * maxAngle;
    co_await NextFrame();
  }
  owner->targetForswing = 0;
  co_await Until([this] { return !ShowsPhoto() || owner->Settled(); });
  EndPhoto();
}

// A touch, a drag or a turn of the pages shows the live page at once. The press itself has gone to
// what lies under it, which never left the screen's layer.
void CardListSpinnerSwing::OnFrame() {
  if (ShowsPhoto() && (Input::CurrentPointer().isDown || owner->target != photoTarget_ ||
                       owner->page != photoPageIndex_ || !photoPage_->IsActive())) {
    EndPhoto();
  }
}

void CardListSpinnerSwing::OnDisabled() {
  if (owner) {
    owner->targetForswing = 0;
  }
  EndPhoto();
}

void CardListSpinnerSwing::OnDestroyed() {
  EndPhoto();
}

// Photographs the page that faces the viewer, at rest, at the size at which the screen shows it.
bool CardListSpinnerSwing::TakePhoto() {
  if (!photograph || !owner || ShowsPhoto() || owner->page < 0 ||
      owner->page >= owner->PageCount() || !owner->Settled()) {
    return false;
  }
  const Ref<Node>& page = owner->pages[owner->page];
  const Ref<UiElement> frame = page ? page->Get<UiElement>() : nullptr;
  if (!frame || !page->IsActive()) {
    return false;
  }
  const int layer = page->Layer();
  const Ref<Camera> screen = Camera::Seeing(layer);
  if (!screen || screen->perspective) {
    return false;
  }
  // Something on another layer than the page's could not be put back where it was.
  bool oneLayer = true;
  VisitTree(*page, [&](Node& node) { oneLayer = oneLayer && node.Layer() == layer; });
  if (!oneLayer) {
    return false;
  }
  const Rect rect = frame->LocalRect();
  const Vec3 low = page->ToWorld({rect.Min(), 0});
  const Vec3 high = page->ToWorld({rect.Max(), 0});
  const Vec2 pixels = glm::abs(screen->WorldToScreen(high) - screen->WorldToScreen(low));
  const glm::ivec2 size = glm::round(pixels);
  if (size.x <= 0 || size.y <= 0) {
    return false;
  }
  picture_ = Texture::Blank("Page photo", size.x, size.y);
  AimPagePhotoCamera(camera_, node(), *screen, low, high);
  camera_->target = picture_;
  PutOnPhotoLayer(*page);
  pageLayer_ = layer;
  // The other pages' backs stand behind this one and show only a little through it: the picture
  // holds them as they stand at rest, rather than the swing drawing them under it on every frame.
  photoBacks_ =
      BacksWithin(*screen, glm::min(screen->WorldToScreen(low), screen->WorldToScreen(high)),
                  glm::max(screen->WorldToScreen(low), screen->WorldToScreen(high)));
  for (const Ref<Node>& back : photoBacks_) {
    PutOnPhotoLayer(*back);
  }
  camera_->Render();
  photoPage_ = page;
  photoTarget_ = owner->target;
  photoPageIndex_ = owner->page;

  ShowPhoto(*frame);
  return true;
}

// The backs of the other pages that show, all on the page's layer, when every one lies within the
// page on the screen; else none, since the picture could not hold what lies beyond it.
std::vector<Ref<Node>> CardListSpinnerSwing::BacksWithin(const Camera& screen, Vec2 low,
                                                         Vec2 high) const {
  std::vector<Ref<Node>> within;
  for (size_t i = 0; i < owner->backs.size(); ++i) {
    const Ref<Node>& back = owner->backs[i];
    if (static_cast<int>(i) == owner->page || !back || !back->IsActive()) {
      continue;
    }
    const Ref<UiElement> face = back->Get<UiElement>();
    bool inside = face != nullptr;
    VisitTree(*back, [&](Node& node) { inside = inside && node.Layer() == pageLayer_; });
    const Rect rect = face ? face->LocalRect() : Rect{};
    for (const Vec2 corner :
         {rect.Min(), rect.Max(), Vec2(rect.x, rect.Max().y), Vec2(rect.Max().x, rect.y)}) {
      const Vec2 seen = screen.WorldToScreen(back->ToWorld({corner, 0}));
      inside = inside && glm::all(glm::greaterThanEqual(seen, low)) &&
               glm::all(glm::lessThanEqual(seen, high));
    }
    if (!inside) {
      return {};
    }
    within.push_back(back);
  }
  return within;
}

// The picture, first on the page, so that it comes where the page's own layers came.
void CardListSpinnerSwing::ShowPhoto(const UiElement& page) {
  const Rect rect = page.LocalRect();
  const Ref<Node> shown = Node::Create("Photo", page.node());
  shown->SetLayer(pageLayer_);
  shown->SetSiblingIndex(0);
  shown->SetLocalPosition({rect.Center(), 0});
  photo_ = shown->Add<Picture>();
  photo_->oneSided = page.oneSided;
  photo_->texture = picture_;
  photo_->SetSize(rect.Size());
}

void CardListSpinnerSwing::EndPhoto() {
  if (!photoPage_) {
    return;
  }
  if (photo_) {
    photo_->node().Destroy();
    photo_ = nullptr;
  }
  const auto live = [this](Node& node) {
    if (node.Layer() == PhotoLayer()) {
      node.SetLayer(pageLayer_);
    }
  };
  VisitTree(*photoPage_, live);
  for (const Ref<Node>& back : std::exchange(photoBacks_, {})) {
    VisitTree(*back, live);
  }
  photoPage_ = nullptr;
  // The swing comes once each time the list is shown, so its picture is not kept.
  if (camera_) {
    camera_->target = nullptr;
  }
  picture_ = nullptr;
}

}  // namespace orvalen
