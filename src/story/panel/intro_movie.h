#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class BlackBlocker;
class Image;
class Label;
class ResetTweener;
class Typewriter;
class UiElement;

// One marker of a mode on the intro's map, which goes grey while its chapter lies in the dark.
class IntroMovieDungeonIcon : public Behaviour {
 public:
  // Grey when `curChapter` is above 0 and below the chapter that opens the mode; white otherwise.
  void UpdateEnable(int curChapter);

  std::string UITag;
  Ref<Image> sprite;
};

// One piece of the night that covers the map.
class IntroMovieMapPiece : public Behaviour {
 public:
  void OnWake() override;
  // Puts the enemy marker where the map shows the trial of the chapter of the same name.
  void ShowEnemyIcon();

  Ref<Image> sprite;
  Ref<Node> enemyIcon;
};

// The prologue's film: over black, five typed captions tell how the lamps went out, while the
// night covers the world map piece by piece and the modes' markers go grey.
class IntroMovie : public Behaviour {
 public:
  static constexpr int kMapPieces = 27;

  Routine Play();
  void Init();
  Routine ShowDesc(std::string str);

  void OnWake() override;

  Ref<UiElement> widget;
  Ref<IntroMovieMapPiece> mapPieceTemplate;
  Ref<Node> background;
  Ref<BlackBlocker> bb;
  Ref<BlackBlocker> bbDesc;
  Ref<Label> desc;
  Ref<Typewriter> typeEff;
  AudioClipPtr typeSound;
  Ref<Node> dungeonIcons;
  Ref<Node> lightEff;
  Ref<ResetTweener> lomo;
  Ref<UiElement> widthChecker;
  float oriFontSize = 0;
  int oriTypeEffSpeed = 0;
  std::vector<Handler> oriOnFinished;

 private:
  void PlaceMarkers();
  void MarkEveryMarker(int curChapter);

  // Each caption has its number. A new caption cuts the one before it short, which then ends at
  // once instead of waiting for typing that was finished without it.
  int captionStarted_ = 0;
  int captionTyped_ = 0;
};

}  // namespace orvalen
