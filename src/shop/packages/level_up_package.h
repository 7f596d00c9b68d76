#pragma once

#include <optional>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class ItemBox;
class Label;
class PackageItem;
class Picture;
struct MasterLvUPPackageReward;
struct UserInfo;

// One present of a level-up package's ladder: the level that opens it, what it holds, and its
// claim button for the owner of its step.
class VizivLvUpBox : public Behaviour {
 public:
  void Apply(const MasterLvUPPackageReward& data);
  void Req();

  void OnEnabled() override;

  Ref<Label> conditionText;
  Ref<Label> rewardText;
  Ref<ItemBox> rewardIcon;
  Ref<Node> reqBtn;
  Ref<Node> unableBtn;
  Ref<Node> takenBtn;

 private:
  void Reset(UserInfo& user);

  std::optional<int> rowID_;
};

// The additive scene "Package2": one step of the level-up package, with the package row that sells
// it and the ladder of its presents.
class VizivLvUpPackage : public Behaviour {
 public:
  // Set by the main menu before it opens the page.
  static void ShowStep(int shown) { *step = shown; }

  void OnStart() override;

  Ref<Node> boxes;
  Ref<PackageItem> vizivItem;
  Ref<Picture> character;

  static inline WorldLocal<int> step{1};
};

}  // namespace orvalen
