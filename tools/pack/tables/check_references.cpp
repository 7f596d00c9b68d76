/*
 * Checks that the IDs stored in one table lead to rows in another. CheckReferences goes through
 * the tables in three groups, whose helpers pass the name of a field or a short label to the
 * report. References that may be missing go through RowExistsIfSet, after other marks for "none",
 * such as 0, have been turned into -1. Rewards come last and work differently: rows are turned
 * into generic values and searched by field name, so a table with the usual reward fields needs no
 * code of its own.
 */
#include "data/player/rune_info.h"
#include "data/player/user_info.h"
#include "pack/tables/table_check.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

// What `value` means depends on `type`: a row ID for cards, card backs, runes and draws, a tier
// for RandomCard. For the remaining kinds it is not checked.
void CheckReward(TableCheck& check, const std::string& type, int value) {
  const MasterTable& tables = check.tables;
  if (type == "Card") {
    check.RowExists("a reward", tables.MasterCard, value);
  } else if (type == "CardBack") {
    check.RowExists("a reward", tables.MasterCardBack, value);
  } else if (type == "Rune" || type == "PosedRune") {
    // A PosedRune packs the rune and its place on the board into one number, and the division
    // brings back the rune ID. If the board had 6 positions, the value 45 would belong to rune 7.
    // A plain Rune uses the value as it stands.
    check.RowExists("a reward", tables.MasterRune,
                    type == "Rune" ? value : value / RuneInfo::kBoardPositions);
  } else if (type == "GachaTicket") {
    check.RowExists("a reward", tables.GachaTable, value);
  } else if (type == "RandomCard") {
    // One card that is Gachable and of this tier is enough.
    check.Require(tables.MasterCard.Find(
                      [&](const MasterCard& card) { return card.Gachable && card.Tier == value; }),
                  fmt::format("no card of tier {} can be drawn", value));
  } else {
    // These kinds lead to no row and pass by name or prefix. Anything else must be the name of a
    // UserInfo field, so renaming a field there makes the rewards that use the old name fail here.
    const bool isItem = type.empty() || type == "None" || type == "CustomEvent" ||
                        type.starts_with("RandomRune") || type.starts_with("Quest") ||
                        type == "WantedPosterDropItem";
    check.Require(isItem || FieldsOf<UserInfo>().FindField(type),
                  "there is no reward of the kind " + type);
  }
}

// Finds the rewards anywhere in a row by their field names.
void CheckRewardsIn(TableCheck& check, const Value& value) {
  // Lists and dicts are followed to any depth, and a plain value ends the search. A reward inside
  // a list of drops is found like one at the top of the row.
  if (value.IsList()) {
    for (const Value& item : value.AsList()) {
      CheckRewardsIn(check, item);
    }
  } else if (value.IsDict()) {
    const Dict& record = value.AsDict();
    // Any dict is tried as a reward, also one that has nothing to do with rewards; this is why
    // CheckReward accepts an empty type.
    CheckReward(check, record["RewardType"].ToString(), record["RewardValue"].ToInt());
    for (const auto& [name, field] : record) {
      CheckRewardsIn(check, field);
    }
  }
}

// Takes the interface, so that normal and true-clear dungeons share the same check.
void CheckStages(TableCheck& check, const IDungeon& dungeon) {
  check.RowExists("ChapterID", check.tables.MasterChapter, dungeon.GetChapterID());
  for (const std::vector<int>& stage : dungeon.GetStages()) {
    // An empty stage needs its own report, because an empty list gives RowsExist nothing to look
    // up.
    check.Require(!stage.empty(), "a stage has no monsters");
    check.RowsExist("Stage", check.tables.MasterMonster, stage);
  }
}

// The three ties are independent: a drop may have several of them or none. Its reward is not
// looked at here, as CheckRewardsIn finds it in the row.
void CheckDrop(TableCheck& check, const MaterMonsterDropInfo& drop) {
  check.RowExistsIfSet("a drop", check.tables.MasterMonster, drop.MonsterID);
  check.RowExistsIfSet("a drop", check.tables.MasterChapter, drop.ChapterID);
  check.RowExistsIfSet("a drop", check.tables.MasterDungeon, drop.DungeonID);
}

void CheckSkill(TableCheck& check, const MasterSkill& skill) {
  const MasterTable& tables = check.tables;
  check.RowsExist("SubSkillIDs", tables.MasterSkill, skill.SubSkillIDs);
  // 0 and anything below mean no child. CheckPlayability stops following the chain at the same
  // limit, so the two must change together.
  check.RowExistsIfSet("ChildSkill", tables.MasterSkill,
                       skill.ChildSkill > 0 ? skill.ChildSkill : -1);
  // Param3 changes its meaning with the magic: for CreateCard it is a card that must exist, for
  // Clone a skill, and there 0 or less means that none is named. The order matters, since a magic
  // that contains CreateCard never reaches the Clone case.
  if (skill.CardMagic.Contains("CreateCard")) {
    check.RowExists("Param3", tables.MasterCard, TruncateToInt(skill.Param3));
  } else if (skill.CardMagic.Contains("Clone") && skill.Param3 > 0) {
    check.RowExists("Param3", tables.MasterSkill, TruncateToInt(skill.Param3));
  }
  if (skill.ActivateCondition.Contains("ExistCard")) {
    check.RowsExist("ActivateConditionParams", tables.MasterCard, skill.ActivateConditionParams);
  }
  if (skill.CardTarget.Contains("ID:")) {
    // The card ID is part of the target's text, so it is taken from the argument and parsed before
    // the lookup.
    check.RowExists("CardTarget", tables.MasterCard, ParseInt(skill.CardTarget.Argument()));
  }
}

void CheckMonsterSkill(TableCheck& check, const MasterMonsterSkill& skill) {
  using enum MasterMonsterSkill::SkillType;
  const auto type = skill.getSkillType();
  // Read before the type is known, but it is an ID only in the cases below: a card for Polymorph,
  // a monster for the summons.
  const int id = TruncateToInt(skill.Param1);
  if (type == Polymorph) {
    check.RowExists("Param1", check.tables.MasterCard, id);
  } else if (type == Summon || type == SummonCall || type == SummonCopy) {
    check.RowExistsIfSet("Param1", check.tables.MasterMonster, id);
    check.RowsExist("ArrayParam", check.tables.MasterMonster, skill.ArrayParam);
    // Param1 and ArrayParam both name monsters to summon, and either may be left out, but not
    // both. Param1 = -1 with the list {12, 15} passes if both monsters exist; -1 with an empty
    // list fails.
    check.Require(id != -1 || !skill.ArrayParam.empty(), "it has no monster to summon");
  }
}

void CheckCardsAndRunes(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterCard, [&](const MasterCard& card) {
    for (const int id : {card.Skill1, card.Skill2, card.Skill3}) {
      // Both 0 and -1 mean an empty slot. Skill 0 stands for no skill, as CheckShapes also
      // demands, and must not be looked up.
      check.RowExistsIfSet("a skill", tables.MasterSkill, id == 0 ? -1 : id);
    }
    check.RowExists("CharacterID", tables.Character, card.CharacterID);
    check.RowsExist("EvolveConditions", tables.EvolveCondition, card.EvolveConditions);
  });
  check.EachRow(tables.MasterSkill, [&](const auto& skill) { CheckSkill(check, skill); });
  check.EachRow(tables.MasterCardBack, [&](const auto& back) {
    // A card back is tied to the card of the same number, so a new back cannot be numbered freely.
    check.RowExists("its ID also", tables.MasterCard, back.ID);
  });
  const auto checkGifts = [&](const auto& row) {
    for (const RuneAbility& ability : row.Ability) {
      // Param1 is a skill ID only under GiveSkill, so other abilities are passed over.
      if (ability.Magic == "GiveSkill") {
        check.RowExists("GiveSkill", tables.MasterSkill, TruncateToInt(ability.Param1));
      }
    }
  };
  check.EachRow(tables.MasterRune, checkGifts);
  check.EachRow(tables.MasterRuneCombination, [&](const auto& set) {
    checkGifts(set);
    check.RowsExist("Combination", tables.MasterRune, set.Combination);
  });
}

void CheckMonstersAndPlaces(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterMonster, [&](const MasterMonster& monster) {
    check.RowsExist("Skill", tables.MasterMonsterSkill, monster.Skill);
    check.RowExistsIfSet("CharacterID", tables.Character, monster.CharacterID);
  });
  check.EachRow(tables.MasterMonsterSkill,
                [&](const auto& skill) { CheckMonsterSkill(check, skill); });
  check.EachRow(tables.MasterDungeon, [&](const auto& dungeon) { CheckStages(check, dungeon); });
  check.EachRow(tables.MasterTrueClearDungeon,
                [&](const auto& dungeon) { CheckStages(check, dungeon); });
  check.EachRow(tables.MasterChapter, [&](const MasterChapter& chapter) {
    // Covers one direction only. That a listed dungeon names this chapter in return is checked by
    // CheckShapes.
    check.RowsExist("Dungeons", tables.MasterDungeon, chapter.Dungeons);
    check.RowsExist("OverrideOpenCondition", tables.OpenCondition, chapter.OverrideOpenCondition);
    check.RowExistsIfSet("BossID", tables.MasterMonster, chapter.BossID);
    check.RowExistsIfSet("TrueClearDungeonID", tables.MasterTrueClearDungeon,
                         chapter.TrueClearDungeonID);
  });
  check.EachRow(tables.MasterDungeonConfig, [&](const auto& config) {
    check.RowExists("DungeonID", tables.MasterDungeon, config.DungeonID);
    check.RowsExist("PresetDeck", tables.MasterCard, config.PresetDeck);
  });
  check.EachRow(tables.ArenaStage, [&](const auto& stage) {
    check.RowExists("DungeonID", tables.MasterDungeon, stage.DungeonID);
    check.RowsExist("Monsters", tables.MasterMonster, stage.Monsters);
  });
  check.EachRow(tables.MasterMine, [&](const auto& seam) {
    check.RowsExist("MonsterList", tables.MasterMonster, seam.MonsterList);
  });
  check.EachRow(tables.MasterDoctorsLab, [&](const auto& lab) {
    // As with the skill slots of a card, 0 and -1 both mean that there is none.
    check.RowExistsIfSet("AdditionalSkillID", tables.MasterMonsterSkill,
                         lab.AdditionalSkillID == 0 ? -1 : lab.AdditionalSkillID);
  });
  check.EachRow(tables.MasterRaidSeason, [&](const auto& season) {
    check.RowsExist("BossMonsters", tables.MasterMonster, season.BossMonsters);
  });
  check.EachRow(tables.LoadingTip, [&](const auto& tip) {
    check.RowsExist("ShowDungeons", tables.MasterDungeon, tip.ShowDungeons);
  });
  check.EachRow(tables.WantedPoster, [&](const WantedPoster& poster) {
    check.RowExists("MonsterID", tables.MasterMonster, poster.MonsterID);
    for (const MaterMonsterDropInfo& drop : poster.MonsterDropInfo) {
      CheckDrop(check, drop);
    }
  });
}

void CheckTownAndShop(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.ConstValue, [&](const auto& constants) {
    check.RowExists("IntroQuestID", tables.MasterQuest, constants.IntroQuestID);
  });
  check.EachRow(tables.MasterQuest, [&](const MasterQuest& quest) {
    // Both IDs go in as one list, so a report speaks of "an NPC" and not of the field.
    check.RowsExist("an NPC", tables.MasterNPC, std::array{quest.StartNpc, quest.EndNpc});
    check.RowsExist("PrevQuest", tables.MasterQuest, quest.PrevQuest);
    check.RowExistsIfSet("ReqCardID", tables.MasterCard, quest.ReqCardID);
    CheckDrop(check, quest.DropInfo);
  });
  check.EachRow(tables.MasterNPC, [&](const MasterNPC& npc) {
    check.RowExists("KingdomID", tables.MasterKingdom, npc.KingdomID);
    check.RowExistsIfSet("ReqCardID", tables.MasterCard, npc.ReqCardID);
    check.RowsExist("a quest", tables.MasterQuest, std::array{npc.ShowQuestID, npc.HideQuestID});
  });
  check.EachRow(tables.MasterKingdom, [&](const auto& place) {
    check.RowExistsIfSet("ShowQuestID", tables.MasterQuest, place.ShowQuestID);
  });
  check.EachRow(tables.Package, [&](const auto& package) {
    check.RowExists("ShopItemID", tables.Shop, package.ShopItemID);
  });
  check.EachRow(tables.Shop, [&](const MasterShopItem& item) {
    check.RowsExist("PaidRequired", tables.Shop, item.PaidRequired);
    // Extra is the ID of a draw only for these products. The match is on part of the text, so any
    // ProductType with Gacha in it is included.
    if (Contains(item.ProductType, "Gacha")) {
      check.RowExists("Extra", tables.GachaTable, item.Extra);
    }
  });
  check.EachRow(tables.GachaTable, [&](const GachaTable& draw) {
    // ChanceType refers to rows by their Type and not by ID, so it takes a search instead of a
    // lookup. One matching row is enough.
    check.Require(tables.GachaChance.Find(
                      [&](const GachaChance& row) { return row.Type == draw.ChanceType; }),
                  "GachaChance has no rows for its ChanceType");
  });
}

}  // namespace

void CheckReferences(TableCheck& check) {
  CheckCardsAndRunes(check);
  CheckMonstersAndPlaces(check);
  CheckTownAndShop(check);
  // Runs over the tables in general, and ToValue gives rows of any type the same form, which lets
  // CheckRewardsIn work without knowing them.
  check.tables.ForEachTable([&](const auto& table) {
    check.EachRow(table, [&](const auto& row) { CheckRewardsIn(check, ToValue(row)); });
  });
}

}  // namespace orvalen
