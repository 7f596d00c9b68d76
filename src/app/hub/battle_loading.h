#pragma once

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
class Camera;
class Label;
class Picture;
class Tweener;
struct MasterDungeon;
struct MasterLoadingTip;

// Covers the screen with a tip while a battle loads.
class BattleLoading : public Behaviour {
 public:
  struct BLInfo {
    BLInfo() = default;
    explicit BLInfo(const MasterLoadingTip& row);

    std::string title;
    std::string desc;
    std::string img;
    float titleY = 0;
    float descY = 0;
    float imgY = 0;
    float imgSizeY = 0;
    float minShowSec = 0;
    bool monsterImage = false;
  };

  // Chooses a tip for the dungeon, which may be null.
  void Apply(const MasterDungeon* md);
  void Apply(const MasterLoadingTip& loadingTip) { Apply(BLInfo(loadingTip)); }
  void Apply(const BLInfo& tip);
  // Closes the screen once the tip has had its time.
  void OnLoadingFinished();
  void Close();
  // There will be no battle: fades out, and brings the music back.
  void Abandon();

  // Fades the page in or out. What lies beneath keeps its ambient motion still meanwhile, and as it
  // fades in, every other motion of the screens it covers; and unless something shows in front of
  // the page, those screens show as the last frame drew them, from a picture of it, until the page
  // fades out, so that what changes there as the battle is set up draws nothing. From its first
  // fade until it goes, or shows another tip, its still layers at the back are drawn as one picture
  // of them, and what comes from the first that moves by itself (the rays) on stays live over that
  // picture.
  void Fade(bool in);
  // Whether the page is shown from its picture now.
  bool ShowsPhoto() const { return photo_ != nullptr; }

  // Starts decoding the page's large table on a thread, while a popup that leads to a battle
  // shows, so that the page's first frame need not wait for it; held already, it stays held until
  // the page has shown, though nothing draws it meanwhile.
  void Foresee() const;
  // Keeps the tip's figure held over the change to the battle's scene beneath the page, though no
  // frame draws it meanwhile: the page shows it again once the battle has taken over.
  void HoldOverTheChangeOfScene() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  Ref<Picture> table;
  Ref<Label> title;
  Ref<Label> text;
  Ref<Picture> image;
  Ref<Node> closeBtn;
  Ref<BlackBlocker> blocker;
  Ref<Tweener> tweenAlpha;
  DateTime startTime;
  float minShowSec = 0;

 private:
  bool ShowDungeonTip(const MasterDungeon& md);
  void ForeseeBeneath() const;
  static std::vector<BLInfo> Candidates(const MasterDungeon* md);
  void ShowPicture(TexturePtr texture, float y, float height);
  Routine CloseInTime();
  void OnServerCommFail();
  void TakePhoto();
  void Photograph(const Camera& screen, Vec3 low, Vec3 high, glm::ivec2 size);
  void EndPhoto();
  void HoldBeneath();
  void EndBeneath();

  RoutineHandle closeCheck_;
  // The picture of the page's still layers, with the camera that took it and the nodes that it
  // stands for, which no camera draws meanwhile.
  Ref<Picture> photo_;
  Ref<Camera> photoCamera_;
  TexturePtr photoPicture_;
  std::vector<Ref<Node>> photographed_;
  int pageLayer_ = 0;
  // The last picture of the still layers, packed, with what it was taken of: they look the same at
  // every showing, and taking it again decoded the table, 1440 x 2400 pixels, beside the screen
  // that the page came over, the highest resident size of a player's way into a battle.
  struct KeptPhoto {
    glm::ivec2 size = {0, 0};
    std::string shows;
    // Packed on a thread of its own, off the frame on which the page first shows.
    std::shared_future<std::string> pixels;
    bool opaque = false;
  };
  std::optional<KeptPhoto> keptPhoto_;
  bool unkept_ = false;  // The picture shown is yet to be kept.
  // The last frame before the page faded in, just beneath the page, which hides all that it covers.
  Ref<Node> beneath_;
};

}  // namespace orvalen
