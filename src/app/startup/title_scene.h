#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class BlackBlocker;
class Label;
class Picture;
class Tweener;

// The first scene. It sets the process up, shows the splash and the title, and goes on to the
// loader. It stays on screen, with its progress line, until the menu or a battle takes it down.
class TitleScene : public Behaviour {
 public:
  static inline Ref<TitleScene> obj;

  // These do nothing once the title is gone.
  static bool IsOn() { return static_cast<bool>(obj); }
  static void SetProgressText(std::string text);
  static void Off();
  static void OffCardEffect();

  void OnWake() override;
  void OnStart() override { StartRoutine(Begin()); }

  Ref<BlackBlocker> root;
  Ref<BlackBlocker> splash;
  Ref<Tweener> splashImage;
  Ref<Node> titleRoot;
  Ref<Picture> titleCharacter;
  // Its tweeners that stand still are played as the title leaves.
  Ref<Node> titleCard;
  std::vector<Ref<Node>> effects;
  // The player's representative card replaces these two.
  std::string titleCharacterImg;
  float titleCharacterImgScale = 1;
  Ref<Label> processText;
  Ref<Label> versionText;
  // Holds a logo for each language, named after it.
  Ref<Node> localizeTitle;
  AudioClipPtr music;

 private:
  Routine Begin();
  void ShowVersion() const;
  void LoadTitleCharacter();
};

}  // namespace orvalen
