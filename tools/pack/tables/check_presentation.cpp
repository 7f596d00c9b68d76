/*
 * Checks that what a row shows or plays can be found: texts, textures, sounds, motions and effect
 * templates. Descriptions are rendered through the getters of the game data, with a throwaway
 * player or monster where one is needed, and the result is searched for keys that were left
 * without a text. CheckPresentation first takes the names and descriptions of the rows in general,
 * then the groups for fighters, places and town add what is particular to a table.
 */
#include <algorithm>

#include "data/battle/monster_info.h"
#include "data/player/user_info.h"
#include "data/reward_names.h"
#include "foundations/core/util.h"
#include "pack/tables/table_check.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

// A key that has no text shows as itself, and the keys composed at run time all hold a '_'.
void CheckRendered(TableCheck& check, const std::string& text) {
  // The separators free a key from the marks around it: "[CARD_X]: 5" gives CARD_X and 5, and the
  // first is reported. Text meant for the player must therefore hold no underscore.
  for (const std::string& word : SplitWords(text, " \n[]().,:")) {
    check.Require(!Contains(word, "_"), "there is no text " + word);
  }
}

// The first two calls look at the stored fields, the last two at what the getters make of them, so
// a key that is composed on the way is covered too.
void CheckTextsOf(TableCheck& check, const MasterData& row) {
  check.Key(row.Name);
  check.Key(row.Desc);
  CheckRendered(check, row.GetName());
  CheckRendered(check, row.GetDesc());
}

void CheckCard(TableCheck& check, const MasterCard& card) {
  check.Texture(card.Img, "CharImg/");
  if (!Util::IsNullOrEmptyOrNone(card.Type)) {
    check.Key("CardType_" + card.Type);
  }
  // The job texts come from CardInfo and not from the card row, so a mock is made to ask for them.
  // The space keeps the last word of one text apart from the first word of the next.
  const auto mock = CardInfo::CreateMockCardInfo(-3, card.ID, -1, -1, true);
  CheckRendered(check, mock->GetJobText() + " " + mock->GetJobCategoryText());
  // A sound set has all of its takes or none, so any one of them will do.
  for (const std::string& sound : {card.PickSound(), card.AttackSound(), card.SkillSound()}) {
    check.Sound(sound);
  }
  for (const MasterSkill* skill : card.GetSkills()) {
    // Clips belong to the character, so a skill shared by cards of several characters is checked
    // against each of them.
    check.Clip(check.tables.Character[card.CharacterID].CharType(), skill->Motion);
  }
}

void CheckSkill(TableCheck& check, const MasterSkill& skill) {
  check.Texture(skill.IconFullName);
  // Levels run from 1 to MaxLv inclusive, which finds a text that breaks at one level only. A
  // MaxLv of 0 skips the loop; CheckShapes reports it.
  for (int level = 1; level <= skill.MaxLv; ++level) {
    CheckRendered(check, skill.GetDesc(level));
  }
  // A Particle with {0} in it stands for four templates, one for each element, and all four are
  // checked. AttackParticle is taken as it is written.
  for (const char* element : {"Fire", "Water", "Earth", "Wild"}) {
    check.Template(ReplaceAll(skill.Particle, "{0}", element));
  }
  check.Template(skill.AttackParticle);
}

void CheckMonster(TableCheck& check, const MasterMonster& monster) {
  check.Key(monster.Tip);
  check.Texture(monster.Img, "CharImg/");
  for (const std::string& sound :
       {monster.AttackSound(), monster.DamageSound(), monster.DieSound(), monster.WaitSound()}) {
    check.Sound(sound);
  }
  // Skill names are rendered for a monster, so one is generated from this row. It lives only as
  // long as this call.
  MonsterInfo specimen;
  specimen.Generate(nullptr, monster.ID, 1, 1, 0);
  for (const int id : monster.Skill) {
    const MasterMonsterSkill& skill = check.tables.MasterMonsterSkill[id];
    CheckRendered(check, skill.GetName(&specimen));
    // A negative CharacterID means that the monster has no character. It must not be used as an
    // index, and there are no clips to look in.
    if (monster.CharacterID >= 0) {
      check.Clip(check.tables.Character[monster.CharacterID].CharType(), skill.Motion);
    }
  }
}

// Only the level of the player is set here, so a description that draws on other fields of
// UserInfo is rendered with their defaults.
void CheckAbilities(TableCheck& check, const std::vector<RuneAbility>& abilities) {
  UserInfo player;
  player.Level = 1;
  for (const RuneAbility& ability : abilities) {
    check.Key(ability.ActivateTiming);
    check.Key(ability.ExtraParam);
    CheckRendered(check, ability.GetDesc(&player));
  }
}

// The same string serves as text key and as file name below DropItem/, so a new item needs both.
void CheckDropItem(TableCheck& check, const std::string& item) {
  check.Key(item);
  check.Texture(item, "DropItem/");
}

void CheckFighters(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterCard, [&](const auto& card) { CheckCard(check, card); });
  check.EachRow(tables.MasterSkill, [&](const auto& skill) { CheckSkill(check, skill); });
  check.EachRow(tables.MasterCardBack, [&](const auto& back) { check.Texture(back.Img); });
  // The one motion asked of each character directly; the others are checked through the skills of
  // cards and monsters.
  check.EachRow(tables.Character,
                [&](const auto& figure) { check.Clip(figure.CharType(), "stand"); });
  check.EachRow(tables.MasterMonster, [&](const auto& monster) { CheckMonster(check, monster); });
  check.EachRow(tables.MasterMonsterSkill, [&](const MasterMonsterSkill& skill) {
    check.Texture(skill.Icon);
    check.Template(skill.Particle);
    check.Template(skill.Particle2);
  });
  check.EachRow(tables.MasterRune, [&](const MasterRune& rune) {
    check.Texture(rune.Img);
    // The stone picture depends on the rune and on its place, so each position from 0 to
    // kBoardPositions - 1 is tried.
    for (int position = 0; position < RuneInfo::kBoardPositions; ++position) {
      check.Texture(RuneInfo{.MasterID = rune.ID, .Position = position}.StoneImg());
    }
    CheckRendered(check, rune.GetTooltip());
    CheckAbilities(check, rune.Ability);
  });
  check.EachRow(tables.MasterRuneCombination, [&](const MasterRuneCombination& set) {
    check.Template(set.RuneBoardParticle, "ParticleEffect/");
    CheckAbilities(check, set.Ability);
  });
  check.EachRow(tables.MasterLabPotion, [&](const MasterLabPotion& potion) {
    check.Sprite(potion.Img);
    check.Sprite(potion.Img2);
  });
  check.EachRow(tables.MasterUserSkill, [&](const MasterUserSkill& skill) {
    check.Key(skill.Type + "Desc");
    check.Texture(skill.Img);
  });
  check.EachRow(tables.CombinationSkill,
                [&](const auto& mastery) { check.Key(mastery.Type + "Desc"); });
}

void CheckPlaces(TableCheck& check) {
  const MasterTable& tables = check.tables;
  // Chapters and dungeon configs use the same field names for picture and effect, so one generic
  // lambda takes both.
  const auto checkBackdrop = [&](const auto& row) {
    check.Texture(row.Img, "Map/");
    check.Template(row.Effect, "MapEffect/");
  };
  check.EachRow(tables.MasterChapter, checkBackdrop);
  check.EachRow(tables.MasterDungeonConfig, checkBackdrop);
  check.EachRow(tables.MasterDungeon, [&](const MasterDungeon& dungeon) {
    check.Key(dungeon.DescInRoom);
    check.Key(dungeon.Tip);
    check.Texture(dungeon.Img, "Map/");
    CheckRendered(check, ClientUtil::GetRewardName(dungeon.ThreeStarReward, true));
  });
  check.EachRow(tables.MasterTrueClearDungeon, [&](const auto& trial) {
    // The condition is put in capitals to form the key: NoHeal would ask for
    // LABEL_TRUE_CLEAR_CNDT_EXTRA_NOHEAL.
    check.Key("LABEL_TRUE_CLEAR_CNDT_EXTRA_" + ToUpper(trial.ExtraCondition));
    check.Texture(trial.Img, "Map/");
  });
  check.EachRow(tables.MasterMine,
                [&](const auto& seam) { CheckDropItem(check, seam.RewardType); });
  // A monster's picture is looked up below CharImg/, while any other tip gets the empty prefix and
  // must give the path itself.
  check.EachRow(tables.LoadingTip,
                [&](const auto& tip) { check.Texture(tip.Img, tip.IsMonster ? "CharImg/" : ""); });
  check.EachRow(tables.WantedPoster, [&](const WantedPoster& poster) {
    check.Texture(poster.Img, "CharImg/");
    for (const MaterMonsterDropInfo& drop : poster.MonsterDropInfo) {
      // The item name is the type with Extra straight behind it, so type Ore and extra 2 need the
      // text and the picture of Ore2.
      CheckDropItem(check, fmt::format("{}{}", drop.RewardType, drop.Extra));
    }
  });
}

void CheckTown(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterQuest, [&](const MasterQuest& quest) {
    // Renders the description at both ends of the quest, with a count of 0 and with the full
    // Repeat, since the two may use different texts.
    CheckRendered(check, quest.GetDesc(0, false) + " " + quest.GetDesc(quest.Repeat, true));
    CheckDropItem(check, quest.DropInfo.RewardType);
  });
  check.EachRow(tables.MasterKingdom, [&](const auto& place) { check.Texture(place.Img, "Map/"); });
  check.EachRow(tables.MasterNPC, [&](const auto& npc) { check.Texture(npc.Img, "CharImg/"); });
  check.EachRow(tables.Package, [&](const auto& package) { check.Texture(package.CharImg); });
  check.EachRow(tables.GachaTable,
                [&](const auto& draw) { check.Key(fmt::format("GachaTicket{}", draw.ID)); });
  check.EachRow(tables.HapticTuples,
                [&](const auto& haptic) { check.Sound("Sound/" + haptic.SoundFile); });
}

}  // namespace

void CheckPresentation(TableCheck& check) {
  // The outer lambda is generic because each table has its own row type. The inner one takes
  // MasterData, so the rows of a table must derive from it.
  check.tables.ForEachTable([&](const auto& table) {
    check.EachRow(table, [&](const MasterData& row) { CheckTextsOf(check, row); });
  });
  CheckFighters(check);
  CheckPlaces(check);
  CheckTown(check);
}

}  // namespace orvalen
