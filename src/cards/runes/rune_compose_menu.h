#pragma once

#include <vector>

#include "cards/runes/rune_menu.h"

namespace orvalen {

class BlackBlocker;
class BlurControl;
class Button;
class PopupController;
class RuneImg;
class TooltipBtn;
class Tweener;
class UiElement;

// The popup that composes the three runes of a board into one: the board flies into it, with the
// gold it costs, the level the new rune is likely to need and the chance of each tier.
class RuneComposeMenu : public RuneMenuComponent {
 public:
  static constexpr float TWEEN_TIME = 0.33f;

  // False, with a note, while a place of the board is empty.
  bool Open(Ref<RunePanel> rp);
  void Compose();
  void OnCompose(bool success, const Dict& data);
  Routine Close();
  void SetRuneBoardParent(const Ref<RunePanel>& rp, const Ref<Node>& parent) const;
  void ButtonEnable(bool enable) const;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<PopupController> pc;
  Ref<Node> runeBoardPos;
  Ref<BlackBlocker> blocker;
  Ref<Tweener> tweenBoard;
  Ref<Node> composeEffTemplate;
  std::vector<Ref<Node>> composeEndEffTemplates;
  Ref<Label> price;
  Ref<Label> expectLevel;
  std::vector<Ref<Label>> expectChances;
  std::vector<Ref<Button>> buttons;
  Ref<UiElement> runeNamesRoot;
  std::vector<Ref<Label>> runeNames;
  Ref<RuneImg> resultRune;
  Ref<TooltipBtn> tooltip;
  AudioClipPtr soundMoveBoard;
  Ref<BlurControl> blur;
  Ref<RunePanel> selectedRunePanel;
  Ref<Node> oriRuneBoardParent;
  bool closing = false;
  bool composing = false;
  float time_to_compose = 1.5f;
  float time_to_showReward = 1;

 private:
  Routine Composing(Dict data);
  void ShowRunes(const std::vector<std::shared_ptr<RuneInfo>>& runes) const;
  void Blur(bool on) const;
  void MoveBoard(const Ref<Node>& parent) const;
  // Gives back the hub's queued popups and the page's updates, whatever stopped the composing.
  void Release();
  // The runes that the server took, once the popup lets them go from the pouch.
  void DeleteComposedRunes();
  int shownPrice_ = 0;
  std::vector<std::string> composed_;
};

}  // namespace orvalen
