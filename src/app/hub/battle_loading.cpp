#include "app/hub/battle_loading.h"

#include <algorithm>
#include <functional>
#include <future>
#include <utility>

#include "app/hub/game_manager.h"
#include "app/ui/black_blocker.h"
#include "app/ui/open_close.h"
#include "app/ui/page_photo.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "platform/core/lists.h"
#include "platform/core/random.h"
#include "platform/core/strings.h"
#include "platform/input/collider.h"
#include "platform/motion/clip_player.h"
#include "platform/motion/tweener.h"
#include "platform/render/camera.h"
#include "platform/render/compositor.h"
#include "platform/render/particles.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/back_key_stack.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/widget.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

using BLInfo = BattleLoading::BLInfo;
using Util::IsNullOrEmptyOrNone;

constexpr int kDungeonTipShowings = 2;
constexpr int kFramesBeforeForeseeingBeneath = 6;
constexpr std::string_view kPortraitFolder = "CharImg/";
constexpr std::string_view kGuidePortrait = "CharImg/PipChar";
constexpr float kMonsterScale = 2.25f;
// What fits between the top of the page and the text.
constexpr float kTallestMonster = 320;

BLInfo MonsterTip(const MasterMonster& monster) {
  BLInfo tip;
  tip.monsterImage = true;
  tip.img = monster.Img;
  tip.desc = monster.Tip;
  tip.descY = -152;
  tip.imgY = 120;
  tip.imgSizeY = 200;
  tip.minShowSec = 2;
  return tip;
}

template <class Predicate>
std::vector<BLInfo> TipsWhere(Predicate matches) {
  std::vector<BLInfo> tips;
  for (const MasterLoadingTip& row : MasterTable::Instance().LoadingTip) {
    if (matches(row)) {
      tips.emplace_back(row);
    }
  }
  return tips;
}

const BLInfo& AnyOf(const std::vector<BLInfo>& tips) {
  return tips.at(Random::Range(0, static_cast<int>(tips.size())));
}

// Whether a node is drawn in front of a page: by a camera that draws after the page's, or by the
// same camera on a panel that comes after the page's.
std::function<bool(const Node&)> InFrontOf(Node& page) {
  const Ref<Panel> own = page.Get<Panel>();
  const int layer = page.Layer();
  const Ref<Camera> camera = Camera::Seeing(layer);
  const float cameraDepth = camera ? camera->depth : 0;
  const auto rank = [](const Panel& panel) {
    return std::pair(panel.sortingLayer.Rank(), panel.depth);
  };
  return [layer, cameraDepth, rank, mine = own ? rank(*own) : std::pair(0, 0)](const Node& node) {
    if (node.Layer() != layer) {
      const Ref<Camera> other = Camera::Seeing(node.Layer());
      return other && other->depth > cameraDepth;
    }
    for (const Node* up = &node; up != nullptr; up = up->ParentPtr()) {
      if (const Ref<Panel> panel = up->Get<Panel>()) {
        return rank(*panel) > mine;
      }
    }
    return false;
  };
}

// Whether anything in the tree goes on moving by itself.
bool MovesByItself(const Node& node) {
  const bool moves = std::ranges::any_of(node.ComponentList(), [](const auto& component) {
    const Component* each = component.get();
    return each->IsEnabled() && (dynamic_cast<const Tweener*>(each) != nullptr ||
                                 dynamic_cast<const ClipPlayer*>(each) != nullptr ||
                                 dynamic_cast<const Particles*>(each) != nullptr);
  });
  return moves || std::ranges::any_of(node.ChildList(),
                                      [](const auto& child) { return MovesByItself(*child); });
}

void PutOnPhotoLayer(Node& node, int layer, std::vector<Ref<Node>>& moved) {
  if (node.Layer() == layer) {
    node.SetLayer(PhotoLayer());
    moved.emplace_back(&node);
  }
  for (const auto& child : node.ChildList()) {
    PutOnPhotoLayer(*child, layer, moved);
  }
}

bool OnWholePixels(Vec2 point) {
  constexpr float kNear = 0.01f;
  return glm::all(glm::lessThan(glm::abs(point - glm::round(point)), Vec2(kNear)));
}

std::string TextOf(std::string_view key) {
  return IsNullOrEmptyOrNone(key) ? "" : EventScene::ConvertStr(key);
}

}  // namespace

COMPONENT(BattleLoading, FIELD(table), FIELD(title), FIELD(text), FIELD(image), FIELD(closeBtn),
          FIELD(blocker), FIELD(tweenAlpha), HANDLER(Close));

BattleLoading::BLInfo::BLInfo(const MasterLoadingTip& row)
    : title(row.Name),
      desc(row.Desc),
      img(row.Img),
      titleY(row.TitleY),
      descY(row.DescY),
      imgY(row.ImgPosY),
      imgSizeY(row.ImgSizeY),
      minShowSec(row.MinShowSec),
      monsterImage(row.IsMonster) {}

void BattleLoading::Apply(const MasterDungeon* md) {
  closeCheck_.Stop();
  startTime = Util::GetServerTime();
  closeBtn->SetActive(false);
  if (md && ShowDungeonTip(*md)) {
    return;
  }
  const std::vector<BLInfo> candidates = Candidates(md);
  Apply(candidates.empty() ? BLInfo() : AnyOf(candidates));
}

bool BattleLoading::ShowDungeonTip(const MasterDungeon& md) {
  const std::string counter = "DungeonTipDisplayed_" + md.Tip;
  const int shown = Preferences::GetInt(counter);
  if (IsNullOrEmptyOrNone(md.Tip) || shown >= kDungeonTipShowings) {
    return false;
  }
  Preferences::SetInt(counter, shown + 1);
  title->SetText("");
  text->SetText(ClientUtil::GetLocalStr(md.Tip));
  ShowPicture(Texture::Find(kGuidePortrait), 178, 222);
  return true;
}

std::vector<BLInfo> BattleLoading::Candidates(const MasterDungeon* md) {
  const UserInfo& user = Hub().user;
  if (md && user.GetDungeonStarRecord(md->ID) == 0) {
    std::vector<BLInfo> firstVisit =
        TipsWhere([md](const MasterLoadingTip& row) { return Contains(row.ShowDungeons, md->ID); });
    if (!firstVisit.empty()) {
      return firstVisit;
    }
  }
  if (md && md->GameMod == "DoctorsLab") {
    std::vector<BLInfo> lab = TipsWhere([&](const MasterLoadingTip& row) {
      return row.GameMod == "DoctorsLab" && row.ShowLevelMin <= user.PlayingLabID &&
             user.PlayingLabID < row.ShowLevelMax;
    });
    lab.resize(std::min<size_t>(lab.size(), 1));
    return lab;
  }

  std::vector<BLInfo> candidates;
  if (md) {
    for (const std::vector<int>& stage : md->Stage) {
      for (const int id : stage) {
        if (const MasterMonster& monster = MasterTable::Instance().MasterMonster[id];
            !IsNullOrEmptyOrNone(monster.Tip)) {
          candidates.push_back(MonsterTip(monster));
        }
      }
    }
  }
  const std::vector<BLInfo> general = TipsWhere([&](const MasterLoadingTip& row) {
    return row.GameMod == "Normal" && row.ShowLevelMin <= user.Level &&
           user.Level <= row.ShowLevelMax;
  });
  if (!general.empty()) {
    candidates.push_back(AnyOf(general));
  }
  return candidates;
}

void BattleLoading::Apply(const BLInfo& tip) {
  EndPhoto();
  std::vector<std::string> lines = Split(tip.desc, ',');
  std::ranges::transform(lines, lines.begin(), TextOf);
  title->SetText(TextOf(tip.title));
  text->SetText(Join(lines, "\n"));
  title->node().SetLocalPosition({0, tip.titleY, 0});
  text->node().SetLocalPosition({0, tip.descY, 0});
  minShowSec = tip.minShowSec;

  if (!tip.monsterImage) {
    ShowPicture(Texture::Find(tip.img), tip.imgY, tip.imgSizeY);
    return;
  }
  const bool hasFolder =
      EqualsIgnoreCase(tip.img.substr(0, kPortraitFolder.size()), kPortraitFolder);
  TexturePtr portrait = Texture::Find(std::string(kPortraitFolder) +
                                      tip.img.substr(hasFolder ? kPortraitFolder.size() : 0));
  const float height = portrait ? std::min(portrait->Size().y * kMonsterScale, kTallestMonster) : 0;
  ShowPicture(std::move(portrait), tip.imgY, height);
}

void BattleLoading::ShowPicture(TexturePtr texture, float y, float height) {
  image->SetActive(texture != nullptr);
  if (texture) {
    image->SetSize(texture->Size() * (std::trunc(height) / texture->Size().y));
    image->node().SetLocalPosition({0, y, 0});
    image->texture = std::move(texture);
  }
}

void BattleLoading::OnLoadingFinished() {
  RestartRoutine(closeCheck_, CloseInTime());
}

Routine BattleLoading::CloseInTime() {
  // A story that plays over the battle needs no tip to be read first.
  const double delay = EventSceneController::Instance()->IsPlaying() ? 0 : minShowSec;
  // Once the battle's own first frames beneath the page have passed, which are busy enough.
  co_await Frames(kFramesBeforeForeseeingBeneath);
  ForeseeBeneath();
  co_await Until(
      [this, delay] { return (Util::GetServerTime() - startTime).TotalSeconds() >= delay; });
  Close();
}

void BattleLoading::Close() {
  closeBtn->SetActive(false);
  Fade(false);
  Hub().BattleLoadingOffed();
}

void BattleLoading::Abandon() {
  SoundManager::Instance()->BGMPlayer->Play();
  Fade(false);
}

void BattleLoading::Fade(bool in) {
  // Unless the page is already partly shown, as when a fade out turns back, in which case the
  // last frame holds it too.
  const Ref<Panel> page = Get<Panel>();
  const bool unseen = page && page->Alpha() == 0;
  in ? blocker->On() : blocker->Off();
  if (in && unseen) {
    HoldBeneath();
  } else if (!in) {
    EndBeneath();
  }
  // Each frame of the fade would otherwise fill every layer of the page again, the table and the
  // parchment, at its new alpha.
  TakePhoto();
  World::Current().HoldAmbientBeneath(node(), blocker->time);
  // The screens that it comes over are going: a window still opening or closing there, or the back
  // button sliding away, would make every frame of the fade draw them whole again. What is drawn in
  // front of it moves on, and so does the battle that it leaves for.
  if (in) {
    World::Current().HoldMotionBeneath(node(), blocker->time, InFrontOf(node()));
  }
}

void BattleLoading::Foresee() const {
  // Held over the change of scene, as the page is: the menu's table often holds this picture
  // already, hidden under the map, and would otherwise let it go as the window that leads here
  // decodes its own pictures, only to decode it again as the page first shows.
  if (IsActiveSelf()) {
    return;
  }
  // Unless the page has a picture of its still layers from its last showing.
  if (table->texture && !(keptPhoto_ && keptPhoto_->pixels.valid())) {
    Compositor::Get().Foresee(table->texture, true);
  }
  // And what it draws over the table at the sizes at which it shows them, so that its first frame
  // decodes none of them: the rays, shown smaller elsewhere, and the elements that hop beneath the
  // tip. The tip's figure is chosen as the page shows. Like the page, they outlast the screens
  // beneath it, which let go of what they foresaw for themselves as the page shows.
  const std::function<void(const Node&)> foresee = [&](const Node& under) {
    for (const auto& child : under.ChildList()) {
      if (child->IsActiveSelf()) {
        if (const Ref<Image> shown = child->Get<Image>()) {
          shown->Foresee(true);
        }
        foresee(*child);
      }
    }
  };
  foresee(node());
}

// The pictures of the battle set up beneath the page, at the sizes at which it shows them, such as
// its hud's: hidden by the page, none is drawn until it fades out, and its first frame decoded
// them all.
void BattleLoading::ForeseeBeneath() const {
  const auto beneath = [this](const Widget& shown) {
    return shown.IsActive() && !shown.node().IsWithin(node());
  };
  for (const Ref<Image>& shown : World::Current().FindAll<Image>()) {
    if (beneath(*shown)) {
      shown->Foresee();
    }
  }
  for (const Ref<Picture>& shown : World::Current().FindAll<Picture>()) {
    if (beneath(*shown)) {
      shown->Foresee();
    }
  }
}

void BattleLoading::HoldOverTheChangeOfScene() const {
  if (IsActiveSelf() && image->IsActive()) {
    image->Foresee(true);
  }
}

void BattleLoading::OnEnabled() {
  // While it shows, back closes it once the battle is ready, and does nothing before.
  BackKeyStack::Join(*this, BackKeyStack::kOverlay, [loading = Ref<BattleLoading>(this)] {
    if (loading->closeBtn->IsActive()) {
      loading->Close();
    }
    return true;
  });
  if (!EventSceneController::Instance()->IsSoundControl()) {
    SoundManager::Instance()->BGMPlayer->Stop();
  }
  ListenWhileEnabled(RadioStation::OnServerCommFail, &BattleLoading::OnServerCommFail);
}

void BattleLoading::OnDisabled() {
  EndPhoto();
  EndBeneath();
}

void BattleLoading::OnDestroyed() {
  unkept_ = false;  // The device may be going too.
  EndPhoto();
  EndBeneath();
}

// Photographs the still layers at the back of the page (the table, the parchment, the ribbon), at
// the size at which the screen shows them, as they look once the page has faded in. From the first
// layer that moves by itself on, the page's layers stay live, over the picture, in their order.
void BattleLoading::TakePhoto() {
  const Ref<Panel> page = Get<Panel>();
  if (ShowsPhoto()) {
    return;
  }
  const int layer = node().Layer();
  const Ref<Camera> screen = Camera::Seeing(layer);
  if (!page || !IsActive() || !screen || screen->perspective || screen->target) {
    return;
  }
  const Rect rect = page->LocalRect();
  const Vec3 low = node().ToWorld({rect.Min(), 0});
  const Vec3 high = node().ToWorld({rect.Max(), 0});
  const Vec2 lowOnScreen = screen->WorldToScreen(low);
  const Vec2 highOnScreen = screen->WorldToScreen(high);
  const glm::ivec2 size = glm::round(glm::abs(highOnScreen - lowOnScreen));
  if (size.x <= 0 || size.y <= 0) {
    return;
  }
  pageLayer_ = layer;
  photographed_.clear();
  for (const auto& child : node().ChildList()) {
    // What is hidden draws nothing, such as a picture let go this frame; only a new tip, which
    // ends the picture, shows the page's own picture again.
    if ((photoCamera_ && child.get() == &photoCamera_->node()) || !child->IsActiveSelf()) {
      continue;
    }
    if (MovesByItself(*child)) {
      break;
    }
    PutOnPhotoLayer(*child, layer, photographed_);
  }
  if (photographed_.empty()) {
    return;
  }
  Photograph(*screen, low, high, size);
  // Shown pixel for pixel where the page lies on whole pixels, as it does when it fills the screen,
  // so filtering would give the same colours: the driver fills each step of the fade about a fifth
  // faster without it.
  if (OnWholePixels(lowOnScreen) && OnWholePixels(highOnScreen)) {
    photoPicture_->SetFilter(TextureFilter::Point);
  }

  // First on the page, so that it comes where the page's own layers came, and takes the presses
  // that the table took.
  const Ref<Node> shown = Node::Create("Photo", node());
  shown->SetLayer(pageLayer_);
  shown->SetSiblingIndex(0);
  shown->SetLocalPosition({rect.Center(), 0});
  photo_ = shown->Add<Picture>();
  photo_->texture = photoPicture_;
  photo_->SetSize(rect.Size());
  shown->Add<TouchArea>();
}

// The picture of what `photographed_` shows, kept from the last time that it showed the same, or
// else taken now by the page's own camera, which looks from `low` to `high`.
void BattleLoading::Photograph(const Camera& screen, Vec3 low, Vec3 high, glm::ivec2 size) {
  std::string shows = table && table->IsActive() && table->texture ? table->texture->Name() : "";
  for (const Ref<Node>& each : photographed_) {
    if (const Ref<Label> label = each->Get<Label>()) {
      shows += "\n" + label->Text();
    }
  }
  if (keptPhoto_ && keptPhoto_->pixels.valid() && keptPhoto_->size == size &&
      keptPhoto_->shows == shows) {
    photoPicture_ = Texture::FromBitmap("Loading page photo",
                                        Bitmap::Unpacked(keptPhoto_->pixels.get(), size.x, size.y));
    photoPicture_->KnowOpaque(keptPhoto_->opaque);
    return;
  }
  AimPagePhotoCamera(photoCamera_, node(), screen, low, high);
  photoPicture_ = Texture::Blank("Loading page photo", size.x, size.y);
  photoCamera_->target = photoPicture_;
  // As it looks shown whole, whatever the fade has reached.
  const Ref<Panel> page = Get<Panel>();
  const float alpha = page->Alpha();
  page->SetAlpha(1);
  photoCamera_->Render();
  page->SetAlpha(alpha);
  photoCamera_->target = nullptr;
  // The table fills the page, so once the page has faded in its picture hides all that is beneath
  // and none of that is drawn, as the table hid it.
  const bool opaque =
      table && table->texture && table->texture->IsKnownOpaque() && table->IsActive();
  photoPicture_->KnowOpaque(opaque);
  // Read back once the page goes, when the driver has long drawn it, rather than on this frame.
  keptPhoto_ = KeptPhoto{size, std::move(shows), {}, opaque};
  unkept_ = true;
}

void BattleLoading::EndPhoto() {
  if (!photo_) {
    return;
  }
  photo_->node().SetActive(false);
  photo_->node().Destroy();
  photo_ = nullptr;
  for (const Ref<Node>& each : photographed_) {
    if (each && each->Layer() == PhotoLayer()) {
      each->SetLayer(pageLayer_);
    }
  }
  photographed_.clear();
  if (std::exchange(unkept_, false)) {
    keptPhoto_->pixels = std::async(std::launch::async,
                                    [pixels = photoPicture_->Read()] { return pixels.Packed(); });
  }
  photoPicture_ = nullptr;
}

// Shows the screen beneath as the last frame drew it, just under the page and as large as the
// screen: known to be opaque, the picture hides everything drawn before it, so what changes there
// while the page fades in (the account's figures as the start's reply comes, a window closing, the
// map's shade) draws nothing. A picture of the last frame holds whatever showed in front of the
// page too, such as a question closing above it, which would stay behind in it: then the screen
// beneath stays live.
void BattleLoading::HoldBeneath() {
  const Ref<Panel> page = Get<Panel>();
  if (beneath_ || !page || !IsActive() || !node().Parent()) {
    return;
  }
  const int layer = node().Layer();
  const Ref<Camera> screen = Camera::Seeing(layer);
  if (!screen || screen->perspective || screen->target) {
    return;
  }
  const Rect rect = page->LocalRect();
  const glm::ivec2 low = glm::round(screen->WorldToScreen(node().ToWorld({rect.Min(), 0})));
  const glm::ivec2 high = glm::round(screen->WorldToScreen(node().ToWorld({rect.Max(), 0})));
  if (low != glm::ivec2(0) || high != glm::ivec2(glm::round(Screen::Size()))) {
    return;
  }
  const std::function<bool(const Node&)> inFront = InFrontOf(node());
  // A question answered this frame has gone at once, but the last frame showed it.
  for (const Ref<OpenClose>& window : World::Current().FindAll<OpenClose>(Include::Inactive)) {
    if (window->closedOnFrame == Clock::Frame() && inFront(window->node())) {
      return;
    }
  }
  for (const Ref<Drawable>& drawable : World::Current().FindAll<Drawable>()) {
    // A panel, or a plain widget that only lays out what lies below it, draws nothing itself.
    const Drawable& each = *drawable;
    const bool drawsNothing =
        dynamic_cast<const Panel*>(&each) != nullptr || typeid(each) == typeid(Widget);
    if (drawable->IsEnabled() && !drawsNothing && inFront(drawable->node())) {
      return;
    }
  }
  TexturePtr last = Compositor::Get().PictureOfLastFrame("Beneath the loading page");
  if (!last || last->Width() != high.x || last->Height() != high.y) {
    return;
  }
  last->KnowOpaque(true);
  // Shown pixel for pixel, as the photo of the page is.
  last->SetFilter(TextureFilter::Point);
  beneath_ = Node::Create("Beneath", node().Parent());
  beneath_->SetLayer(layer);
  beneath_->SetLocalPosition(node().LocalPosition());
  beneath_->SetSiblingIndex(node().SiblingIndex());
  const Ref<Panel> panel = beneath_->Add<Panel>();
  panel->sortingLayer = page->sortingLayer;
  panel->sortingOrder = page->sortingOrder;
  panel->depth = page->depth - 1;
  const Ref<Node> shown = Node::Create("Picture", beneath_);
  shown->SetLayer(layer);
  shown->SetLocalPosition({rect.Center(), 0});
  const Ref<Picture> picture = shown->Add<Picture>();
  picture->texture = std::move(last);
  picture->SetSize(rect.Size());
}

void BattleLoading::EndBeneath() {
  if (beneath_) {
    beneath_->SetActive(false);
    beneath_->Destroy();
    beneath_ = nullptr;
  }
}

void BattleLoading::OnServerCommFail() {
  SoundManager::Instance()->BGMPlayer->Play();
  SetActive(false);
}

}  // namespace orvalen
