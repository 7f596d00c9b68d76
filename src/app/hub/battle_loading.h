#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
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
  // fades in, every other motion of the screens it covers.
  void Fade(bool in);

  // Starts decoding the page's large table on a thread, while a popup that leads to a battle
  // shows, so that the page's first frame need not wait for it.
  void Foresee() const;

  void OnEnabled() override;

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
  static std::vector<BLInfo> Candidates(const MasterDungeon* md);
  void ShowPicture(TexturePtr texture, float y, float height);
  Routine CloseInTime();
  void OnServerCommFail();

  RoutineHandle closeCheck_;
};

}  // namespace orvalen
