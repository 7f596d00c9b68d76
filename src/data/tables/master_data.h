#pragma once

#include <string>
#include <string_view>

namespace orvalen {

// The base of every design row. `Name` and `Desc` are localization keys.
struct MasterData {
  virtual ~MasterData() = default;

  virtual int level() const { return ID + 1; }
  virtual std::string GetName() const;
  virtual std::string GetDesc() const;

  // Called as the row enters a table, to resolve its keys once.
  virtual void OnLoaded() {}

  int ID = 0;
  std::string Name;
  std::string Desc;
  bool Enabled = false;
  std::string Img;
};

inline constexpr std::string_view kMonsterIdleSound = "Sound/Monster/SE_MONS_{0}_IDLE_{1}";
inline constexpr std::string_view kMonsterAttackSound = "Sound/Monster/SE_MONS_{0}_ATK_{1}";

// One of a sound set's takes, drawn from the cosmetic random source; empty without a sound set.
std::string PickSoundPath(std::string_view format, const std::string& soundType, int min, int max);

}  // namespace orvalen
