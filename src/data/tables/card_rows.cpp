/*
 * Derives from the card rows what they do not store outright: stats at a level and grade, unlocked
 * skills, level caps and sound paths, and likewise a puppet's kind and skin. The three stat
 * getters share StatOnCurve, which takes its position from GetGrowth, and the three sound getters
 * share Voice. The skill getters look rows up in MasterTable, so its skills have to be loaded
 * first.
 */
#include "data/tables/card_rows.h"

#include <algorithm>
#include <utility>

#include "data/game_context.h"
#include "data/tables/master_table.h"
#include "platform/core/numeric.h"
#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT(MasterCard, BASE(MasterData), FIELD(Tier), FIELD(Cost), FIELD(Sort), FIELD(Element),
        FIELD(Job), FIELD(Type), FIELD(MaxLv), FIELD(TotalExp), FIELD(MinSTR), FIELD(AtkRatio),
        FIELD(HthRatio), FIELD(RcvRatio), FIELD(STR), FIELD(LvLimit), FIELD(ActiveSkill),
        FIELD(EvolveConditions), FIELD(BaseSkillLv), FIELD(PlusStat), FIELD(Skill1), FIELD(Skill2),
        FIELD(Skill3), FIELD(Skill1ReqGrade), FIELD(Skill2ReqGrade), FIELD(Skill3ReqGrade),
        FIELD(ImageScale), FIELD(GrowthType), FIELD(GrowthRatio), FIELD(GrowthBase),
        FIELD(isEnabled), FIELD(ShowArena), FIELD(OkayToBeInHand), FIELD(CharacterID),
        FIELD(SoundType), FIELD(Craftable), FIELD(Gachable), FIELD(CraftFireGem),
        FIELD(CraftWaterGem), FIELD(CraftEarthGem), FIELD(CraftSuperGem), FIELD(CraftDoctorNote),
        FIELD(PieceCount));

REFLECT(MasterCardBack, BASE(MasterData));

REFLECT(EvolveCondition, BASE(MasterData), FIELD(EarthGem), FIELD(FireGem), FIELD(WaterGem),
        FIELD(SuperGem), FIELD(DoctorNote));

REFLECT(CharacterData, BASE(MasterData), FIELD(IsMonster), FIELD(PartsData), FIELD(Image));

namespace {

struct SkillPlace {
  int skillID;
  int reqGrade;
};

std::array<SkillPlace, 3> SkillPlaces(const MasterCard& card) {
  return {{{card.Skill1, card.Skill1ReqGrade},
           {card.Skill2, card.Skill2ReqGrade},
           {card.Skill3, card.Skill3ReqGrade}}};
}

// Interpolates in a straight line from ratio * MinSTR at level 1 to ratio * STR[grade] at MaxLv,
// and rounds only the final result. The grade moves the top alone, so a level 1 card has the same
// stats at each grade unless MaxLv is 1. With ratio 2, MinSTR 10, STR[grade] 50 and growth 0.5,
// base is 20, top is 100 and the stat is 60.
int StatOnCurve(const MasterCard& card, double ratio, int level, int grade) {
  const double base = ratio * card.MinSTR;
  const double top = ratio * RowEntry(card.STR, grade, "MasterCard.STR", card.ID);
  return RoundHalfAwayToInt(base + (top - base) * card.GetGrowth(level));
}

// Monsters choose among sounds 1 to 2 and heroes among 1 to 5, so a new voice set needs files for
// its whole range.
std::string Voice(const MasterCard& card, std::string_view asMonster, std::string_view asHero) {
  return card.IsMonsterSound() ? card.GetSoundPath(asMonster, 1, 2)
                               : card.GetSoundPath(asHero, 1, 5);
}

}  // namespace

std::string MasterCard::GetName() const {
  return WithTierColor(MasterData::GetName(), Tier);
}

std::array<const MasterSkill*, 3> MasterCard::GetSkills() const {
  // An empty place is negative, and the clamp turns it into row 0, so the result keeps its three
  // positions and holds no gap.
  const auto row = [](int id) { return &MasterTable::Instance().MasterSkill[std::max(id, 0)]; };
  return {row(Skill1), row(Skill2), row(Skill3)};
}

// Unlike the overload without a grade, this drops empty and locked places, so an index in the
// result is not a place number. With required grades 0, 2 and 4, a card of grade 2 gets the first
// two skills.
std::vector<const MasterSkill*> MasterCard::GetSkills(int grade) const {
  std::vector<const MasterSkill*> skills;
  for (const SkillPlace& place : SkillPlaces(*this)) {
    if (place.skillID >= 0 && place.reqGrade <= grade) {
      skills.push_back(&MasterTable::Instance().MasterSkill[place.skillID]);
    }
  }
  return skills;
}

// If two places hold the same skill, the first one decides. A skill that the card does not have
// gives -1.
int MasterCard::GetSkillUnlockGrade(int skillID) const {
  for (const SkillPlace& place : SkillPlaces(*this)) {
    if (place.skillID == skillID) {
      return place.reqGrade;
    }
  }
  return -1;
}

int MasterCard::GetAttack(int level, int grade) const {
  return StatOnCurve(*this, AtkRatio, level, grade);
}

int MasterCard::GetHealth(int level, int grade) const {
  return StatOnCurve(*this, HthRatio, level, grade);
}

int MasterCard::GetRecover(int level, int grade) const {
  return StatOnCurve(*this, RcvRatio, level, grade);
}

double MasterCard::GetGrowth(int level) const {
  // A card with a single level would divide zero by zero, so it sits at the top of its curve. With
  // MaxLv 41, level 21 gives 20 / 40 = 0.5.
  return MaxLv == 1 ? 1 : (level - 1.0) / (MaxLv - 1.0);
}

// Negative grades count as grade 0. With LvLimit {20, 30}, grade 1 stops at 30 and grade 2 or
// higher at MaxLv.
int MasterCard::GetMaxLv(int grade) const {
  const int index = std::max(0, grade);
  return index < std::ssize(LvLimit) ? LvLimit[index] : MaxLv;
}

bool MasterCard::IsAtbWildCard() const {
  return Element == "Wild";
}

bool MasterCard::IsJobWildCard() const {
  // Sword, Magic and Faith count as wild here just as Wild itself does.
  return Job == "Wild" || Job == "Sword" || Job == "Magic" || Job == "Faith";
}

bool MasterCard::IsWildCard() const {
  return IsAtbWildCard() || IsJobWildCard();
}

// Decided by the image path, not by the IsMonster flag of the card's CharacterData.
bool MasterCard::IsMonsterSound() const {
  return Img.starts_with("Monsters");
}

std::string MasterCard::GetSoundPath(std::string_view format, int num) const {
  return GetSoundPath(format, num, num);
}

std::string MasterCard::GetSoundPath(std::string_view format, int min, int max) const {
  return PickSoundPath(format, SoundType, min, max);
}

std::string MasterCard::PickSound() const {
  return Voice(*this, kMonsterIdleSound, "Sound/Character/SE_{0}_PCK_{1}");
}

std::string MasterCard::AttackSound() const {
  return Voice(*this, kMonsterAttackSound, "Sound/Character/SE_{0}_ATK_{1}");
}

std::string MasterCard::SkillSound() const {
  return Voice(*this, kMonsterAttackSound, "Sound/Character/SE_{0}_SKL_{1}");
}

int EvolveCondition::GetGem(int index) const {
  switch (index) {
    case 0:
      return FireGem;
    case 1:
      return WaterGem;
    case 2:
      return EarthGem;
    case 4:
      return DoctorNote;
    default:
      return SuperGem;
  }
}

// For a monster with PartsData "slime,red" this gives mon_slime, and MonsterSkin gives red.
std::string CharacterData::CharType() const {
  return IsMonster ? "mon_" + Split(PartsData, ',')[0] : "char";
}

std::string CharacterData::MonsterSkin() const {
  const std::vector<std::string> parts = Split(PartsData, ',');
  return IsMonster && parts.size() > 1 ? parts[1] : "";
}

}  // namespace orvalen
