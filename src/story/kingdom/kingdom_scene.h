#pragma once

#include <optional>
#include <span>
#include <vector>

#include "story/script/event_scene.h"

namespace orvalen {

class KingdomCharacter;
class KingdomPanel;
class Label;
struct UserInfo;

// One place of the town: a story stage showing a kingdom's picture and name, a closed look while
// the kingdom is shut, and its open townspeople. Collapsed in the stack, it grows to full height
// while the town focuses it and a story plays there.
class KingdomScene : public EventScene {
 public:
  static constexpr float TEXTURE_POS_Y = 0.1f;

  void Apply(const MasterKingdom& row, const Ref<KingdomPanel>& panel);
  void UpdateOpen(UserInfo& user);
  void UpdateChar(UserInfo& user);
  void OnLocalize();
  void OnCloseClick();
  // Grows to full height or collapses, and gives how much taller the picture became.
  float SceneHeight(bool fullSize, float time);
  // Puts the close button in the top right corner of what shows of the whole picture, which
  // reaches `shown` above the foot of the place, or the picture's own top if that is lower.
  void PlaceCloseButton(float shown);
  // Makes the collapsed strip `growth` taller than the template's, showing more of the picture
  // above its street rather than stretching it; its name rises with its top edge.
  void Grow(float growth);
  Vec2 GetBackgroundSize() const override;
  void SceneEnable(bool enable, float time, bool final, float firstAlpha) override;
  void SetScouter(bool show);
  void ShowCharacter(bool show);
  void HideFuncBox();
  Ref<KingdomCharacter> GetCharacter(int npcID) const;
  void ClearChars() override;
  const MasterKingdom* Kingdom() const;
  int KingdomID() const { return kingdomID_; }

  void OnWake() override;
  void OnEnabled() override;

  Ref<KingdomPanel> mom;
  Ref<Node> closeBtn;
  Ref<Node> empty;
  Ref<Node> scouterPanel;
  Ref<Label> scouterLabel;
  // The plate under the scouter's text; a place with nothing under way shows none.
  Ref<Node> scouterBack;
  Ref<Label> placeName;
  float oriTextureHeight = 0;
  std::vector<int> createdNpcs;

 protected:
  std::span<const StoryCommand<EventScene>> Commands() const override;
  bool IsKingdomStage() const override { return true; }
  Routine AddChar(EventSceneData row) override;

 private:
  friend struct KingdomSceneCommands;

  Routine WaitGameObjectClose(Ref<Node> obj);
  Routine WaitRewardPopup(EventSceneData row);
  Routine WaitPopupClose(EventSceneData row);
  Routine KingdomSceneSpring(EventSceneData row);
  void ApplyHeight(float textureHeight, float pictureHeight);
  void TintCharacters(float value);

  int kingdomID_ = -1;
  std::optional<float> namePlateX_;
  // The height of the whole picture, above the foot of the place.
  float fullHeight_ = 0;
  float growth_ = 0;
};

}  // namespace orvalen
