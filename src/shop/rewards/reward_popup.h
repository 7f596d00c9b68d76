#pragma once

#include <string>

#include "app/ui/noti_popup_view.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/value.h"

namespace orvalen {

class Image;
class ItemBox;
class MenuCardViewer;
struct MasterDungeon;

// Tells the player what one reward brought. The hub shows it for
// GameManager::ShowGenericRewardPopup; a dungeon's panel has one of its own for Preview, which
// needs only `rewardIcon` and `rewardText`.
class RewardPopUp : public NotiPopupView {
 public:
  // `data` is the reward's Dict. The texts are keys, and the actions are never run.
  void SetData(const Text& text, Action yesAct, Action noAct, std::any data) override;
  void SetData(const std::string& title, const Text& text, Action yesAct, Action noAct,
               std::any data) override;
  // Opens the popup if there is anything to show. A GeneralReward's dictionary is rewritten in
  // place into the keyed form.
  void Apply(Dict dic);
  void Open() { SetActive(true); }
  // The dungeon's three-star reward.
  void Preview(const MasterDungeon& md) const;

  void OnEnabled() override;

  Ref<Image> rewardIcon;
  Ref<Node> threeStarImg;
  Ref<Label> rewardTitle;
  Ref<Label> rewardText;
  Ref<Label> rewardMainDescText;
  Ref<MenuCardViewer> rewardcard;
  Ref<ItemBox> itemBox;
  AudioClipPtr fanfare;

 private:
  enum class Subject { Words, Item, Card };

  void ApplyEntry(const std::string& key, const Value& value);
  void Present(Subject subject, std::string description = "");
};

}  // namespace orvalen
