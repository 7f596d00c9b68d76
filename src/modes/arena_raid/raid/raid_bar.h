#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class EnterRaid;
class Gauge;
class Image;
class Label;
class Picture;
class TooltipBtn;
class Widget;
struct UserRaid;

// One raid: its boss, summoner, health, fighters and time left. A row of the raid list, and the
// head of the raid's detail and of its card selection. It keeps itself up to date while enabled.
class RaidBar : public Behaviour {
 public:
  void OnEnabled() override;

  void Apply(std::shared_ptr<UserRaid> raid);
  void RaidInfoChanged(const std::shared_ptr<UserRaid>& raid);
  // The row's button.
  void ShowRaidDetail();
  // The tag after "#" in grey.
  static std::string AppendTagColor(std::string_view nickname);

  Ref<Image> back;
  Ref<Image> rightAcc;
  Ref<Picture> img;
  Ref<Picture> shadow;
  Ref<Image> atb;
  Ref<Label> ownerName;
  Ref<Label> stamina;
  Ref<Label> monsterName;
  Ref<Label> raidLevel;
  Ref<Label> remainTime;
  Ref<Label> userCount;
  Ref<Gauge> hpGauge;
  Ref<Image> rewardIcon;
  Ref<TooltipBtn> flavorText;
  std::vector<Ref<Widget>> grayWhenFinish;
  Ref<Node> attackMark;
  Ref<Node> successFlag;
  Ref<EnterRaid> mom;
  std::shared_ptr<UserRaid> raidInfo;

 private:
  void ShowHealth(bool finished) const;
  void TintWhenDisabled() const;
  Routine UpdateRemainTime();
};

}  // namespace orvalen
