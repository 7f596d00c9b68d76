#pragma once

#include <memory>
#include <vector>

#include "foundations/sound/sound_manager.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Image;
class Label;
class PopupController;
class SelectedCardManagePanel;
class Slider;
struct CardInfo;
struct UserInfo;

// The card panel's enchant page: the card drinks the whole stock of exp elixir, or one choco
// elixir, gains twice as much for gems of its element when the player asks, and shows the level it
// will reach. The rules of what it gains and pays are `Prices::EnchantCard`, which the server also
// follows.
class EnchantMenu : public Behaviour {
 public:
  void UpdateInfo();
  void UpdateElixirInfo(const UserInfo& user);
  void UpdateResultExp();
  void OnChangeElixir();
  void ToggleElixir();
  void OnExtraGemAdded();
  void UpdateExtraGemUI() const;
  void EnchantNOW();
  void OnEnchantComplete(bool success, const Dict& data);
  Routine ApplyEnchant(bool success, Dict data);
  void PlayEnchant() const;
  void OnFillElixir();
  void OnFillElixirAck(bool success, const Dict& data);
  void InvisibleBlockOn();
  Routine OnClose();

  bool useChocoElixir() const;

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<PopupController> pop;
  Ref<SelectedCardManagePanel> mom;
  Ref<Image> elixirIcon;
  Ref<Label> expElixir;
  Ref<Label> totalExpText;
  Ref<Node> doubleExpGroup;
  Ref<Label> doubleExpText;
  Ref<Label> enchantLevelText;
  Ref<Label> enchantCost;
  // Brass only while the card can be enchanted as chosen.
  Ref<Button> enchantNow;
  Ref<Label> oldLv;
  Ref<Label> newLv;
  int currElixir = 0;
  int maxElixir = 0;
  int totalExp = 0;
  int bonusExp = 0;
  Ref<Slider> selectElixir;
  Ref<Image> chocoElixirIcon;
  Ref<Label> chocoElixirCount;
  Ref<Node> extraGemDisable;
  Ref<Node> extraGemEnable;
  std::vector<Ref<Image>> extraGemImg;
  Ref<Label> extraGemCnt;
  // The whole double-experience control, which a wild card, whose gain cannot be doubled, hides.
  Ref<Node> extraGemButton;
  std::shared_ptr<CardInfo> ci;
  int level = 0;
  AudioClipPtr soundEnchant;
  AudioClipPtr soundLevelUp;
  AudioClipPtr soundComplete;
  bool extraGem = false;
};

}  // namespace orvalen
