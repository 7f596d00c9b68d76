// The player's own timed skills, which come from runes.

#include "battle/engine/game_master.h"

namespace orvalen {

MessagePtr GameMaster::Do(const PreApplySkill& skill) {
  MessagePtr m = skill.FromRune ? NewMessage("RuneSkill") : NewMessage("General");
  m->Params.Set("Effect", skill.ActivateEff);
  m->Params.Set("SkillName", skill.Name);
  // "HardCode" only announces itself.
  if (skill.Magic != "HardCode") {
    ApplyUserMagic(Skill(battle(), skill), *m);
  }
  return m;
}

void GameMaster::FireUserSkills(Timing timing, GameMessage& parent) {
  const std::string_view moment = Vocabulary::Of<Timing>().Spelling(static_cast<int>(timing));
  for (const PreApplySkill& skill : user().userSkills) {
    if (skill.ActivateTiming == moment) {
      parent.Add(Do(skill));
    }
  }
}

}  // namespace orvalen
