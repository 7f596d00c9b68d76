#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battle/engine/game_master.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"

namespace orvalen {

class Gauge;
class Grid;
class Label;
class Tweener;
class UserBuffIcon;
class UserbuffTooltip;
struct Pointer;

// The player's side of the battle screen: health and shield, mana, buffs, and the warning that the
// monsters' next attacks will kill. It shows what it is told, which lags behind the live state.
class UserInfoViewer : public Behaviour {
 public:
  void UpdateInfo(const BattleUser& user);
  // Without `guide`, the bar behind the health keeps showing what there was.
  void UpdateHealthShieldBar(int newHP, int newShield, int newMaxHP, bool guide);
  void UpdateUserShieldInfo() { UpdateHealthShieldBar(currentHP, shield, maxHP, true); }
  Routine OnDamaged(int newHP, int newMaxHP, int newShield);
  Routine OnRecover(int recover);
  Routine UpdateGaugeCoroutine(int newMax, int newCurr, float animFrame);
  void previewingRecover(int recover);

  void UpdateHPWarning() { UpdateHPWarning(currentHP, maxHP, shield, userInfo.userBuffList); }
  void UpdateHPWarning(int hp, int max, int expectedShield, std::span<const UserBuff> buffList);
  void HPWaringOnOff(bool on);

  // Without an origin, the ball starts in the middle of the board.
  Routine AddManaCoroutine(Ref<Node> origin, MessagePtr m);
  void OnManaballFin(const GameMessage& m);
  void OnManaballFinFull();
  // For a jump in time: balls in flight carry old values, and messages may be numbered afresh.
  void ForgetManaballs();

  void UpdateSkillIcons(std::span<const SkillPtr> skills);
  void ClearSkillIcons();
  void AddUserBuffIcon(const UserBuff& buff);
  void UpdateUserMagicIcon(std::span<const UserBuff> userMagics);
  void HandleTouch(const Pointer& touch);
  void UpdateHoveredIcon(int buffID, bool on);

  // The scouter lists the monsters' skills, and spells out health and shield.
  void ToggleScouter();
  void StartScouter();
  void EndScouter();

  Ref<Gauge> hpBar;
  Ref<Gauge> hpGuideBar;
  Ref<Gauge> shieldBar;
  Ref<Gauge> manaBar;
  Ref<Label> hpText;
  Ref<Label> hpTextForScouter;
  // They shrink with the maximum health.
  std::vector<Ref<Node>> barImgs;
  Ref<Tweener> shake;
  Ref<Node> dangerRed;
  Ref<Grid> userActivatedSkillIcons;
  Ref<Node> skillIconPrefab;
  Ref<Grid> userBuffTable;
  Ref<UserBuffIcon> userBuffPrefab;
  Ref<UserbuffTooltip> userBuffTooltip;
  // For a light hit, a heavy one, and one that leaves less than it took.
  std::vector<AudioClipPtr> soundDamaged;
  AudioClipPtr soundWarning;
  AudioClipPtr soundMana;

  BattleUser userInfo;
  int currentHP = 0;
  int maxHP = 0;
  int shield = 0;
  std::map<int, Ref<UserBuffIcon>> dicBuffIcon;

 private:
  void WriteHealth(int hp);
  void OnDamagedSound(int damage);
  void StartShake();
  void EndShake();
  void PlayWarning();
  void SetScouter(bool show);

  int expectedHP = 0;
  int expectedMaxHP = 0;
  int hoveredIconID = -1;
  int lastTreatedMsgID = -1;
  std::map<std::string, Ref<Node>> skillIcons;
};

}  // namespace orvalen
