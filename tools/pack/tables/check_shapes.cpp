/*
 * Checks what the program takes for granted about the form of the tables: rows at fixed IDs, lists
 * of matching length, IDs that follow from other fields, and rows in unbroken order. CheckShapes
 * runs one helper for each area, and none uses the result of another. Checks that concern a table
 * as a whole call At first, to name the place that the following Require speaks of.
 */
#include <algorithm>
#include <initializer_list>

#include "pack/tables/table_check.h"

namespace orvalen {
namespace {

// Card tiers run from 0 to 3. The card IDs are computed from this number, and several lists in
// ConstValue need one entry for each tier.
constexpr int kTiers = 4;
// Potions have tiers of their own, 0 to 4, which are not those of the cards.
constexpr int kPotionTiers = 5;
constexpr int kArenaCandidates = 3;
constexpr int kDaysOfTheWeek = 7;
// Each unit of a drop is an icon that falls on the battle screen.
constexpr int kMostDropIcons = 30;

// For rows that the program names by number. Such a row must keep its ID even if its contents
// change.
template <class Row>
void CheckFixedRows(TableCheck& check, const Table<Row>& table, std::initializer_list<int> ids) {
  check.At(table);
  check.RowsExist("the code", table, ids);
}

void CheckConstants(TableCheck& check) {
  check.At(check.tables.ConstValue);
  check.Require(check.tables.ConstValue.size() == 1, "it has exactly one row");
  check.EachRow(check.tables.ConstValue, [&](const ConstValue& constants) {
    // The fields are looked up by name at run time, so a field renamed in ConstValue must be
    // renamed in these lists by hand.
    for (const char* divisor :
         {"FriendPointPerStamina", "IncMaxFriendCountLevel", "ReqDiaCntToBox",
          "RuneInvenAddingSize", "StaminaChargeTimeByMinute", "MineGoldPerDrop",
          "NormalGoldPerDrop", "ComposeRuneAveScore", "ChocoElixirExp"}) {
      check.Require(GetFieldValue(constants, divisor).ToDouble() > 0,
                    fmt::format("{} is divided by, so it must be above 0", divisor));
    }
    for (const char* byTier : {"SkillEnchantPriceRatioByTier", "ComposeRunePriceFactor",
                               "ComposeRuneScore", "RandomRuneGradeProb"}) {
      check.Require(GetFieldValue(constants, byTier).AsList().size() == kTiers,
                    fmt::format("{} needs an entry for each tier", byTier));
    }
    // With a MaxUserLevel of 50 the table needs at least 51 rows.
    check.Require(check.tables.MasterUserLevel.size() > constants.MaxUserLevel,
                  "MasterUserLevel needs a spare row above MaxUserLevel");
  });
}

void CheckCards(TableCheck& check) {
  const Table<MasterCard>& cards = check.tables.MasterCard;
  // The cards below kTiers x kDeckSlotCount form a grid of tier and slot, which with 27 slots is
  // IDs 0 to 107. Its first and last card are looked up here, along with single cards used by
  // number.
  CheckFixedRows(check, cards, {0, kTiers * kDeckSlotCount - 1, 49, 91, 126, 140});
  check.EachRow(cards, [&](const MasterCard& card) {
    const int slot = DeckSlot(ParseEnum<Job>(card.Job), ParseEnum<CardAttribute>(card.Element));
    // Inside the grid the ID follows from the other fields: tier 2, element 1 and job 4 give 2 x
    // 27 + 1 x 9 + 4 = 67. From 108 on, IDs are free.
    check.Require(
        card.ID >= kTiers * kDeckSlotCount || card.ID == card.Tier * kDeckSlotCount + slot,
        "its ID must be tier x 27 + element x 9 + job");
    // With two entries in LvLimit, STR needs three and EvolveConditions two.
    check.Require(card.STR.size() == card.LvLimit.size() + 1,
                  "STR needs one entry more than LvLimit");
    check.Require(card.EvolveConditions.size() == card.LvLimit.size(),
                  "EvolveConditions needs as many entries as LvLimit");
    check.Require(card.PlusStat.size() == kStatCount, "PlusStat needs three entries");
    check.Require(card.GrowthRatio > 0, "GrowthRatio must be above 0");
  });
  CheckFixedRows(check, check.tables.MasterSkill, {206});
  check.EachRow(check.tables.MasterSkill, [&](const MasterSkill& skill) {
    check.Require(skill.ID != 0, "this row stands for no skill, and must be disabled");
    // MaxLv must be above 0 as well, or a skill without levels would pass with two empty lists.
    check.Require(skill.MaxLv > 0 && std::ssize(skill.Param1) == skill.MaxLv &&
                      std::ssize(skill.Param2) == skill.MaxLv,
                  "Param1 and Param2 need a value for each level");
  });
}

// The next level of a row is the next row.
template <class Row>
void CheckLadders(TableCheck& check, const Table<Row>& table) {
  check.EachRow(table, [&](const Row& row) {
    // Has comes first, because the neighbour of the first or last row may not exist. For row 12 at
    // level 3, row 11 must have the same Type and level 2, and if row 12 is Upgradable, row 13
    // must have level 4. Level 0 starts a ladder and needs nothing below it.
    const auto isLevel = [&](int id, int level) {
      return table.Has(id) && table[id].Type == row.Type && table[id].Level == level;
    };
    check.Require(row.Level == 0 || isLevel(row.ID - 1, row.Level - 1),
                  "it does not follow the level below it");
    check.Require(!row.Upgradable || isLevel(row.ID + 1, row.Level + 1),
                  "it is Upgradable, but the next row is not its next level");
  });
}

void CheckLevels(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterUserLevel, [&](const MasterUserLevel& row) {
    check.Require(row.Level == row.level() && row.Exp > 0,
                  "Level must be its ID + 1, and Exp above 0");
  });
  CheckLadders(check, tables.MasterUserSkill);
  CheckLadders(check, tables.CombinationSkill);
  check.At(tables.CombinationSkill);
  // Takes the kinds declared before Special, so a new kind placed there needs rows at once.
  for (int kind = 0; kind < static_cast<int>(CombinationType::Special); ++kind) {
    const std::string name = EnumName(static_cast<CombinationType>(kind));
    check.Require(tables.CombinationSkill.Find([&](const auto& row) { return row.Type == name; }),
                  name + " has no rows");
  }
}

void CheckDungeons(TableCheck& check) {
  const MasterTable& tables = check.tables;
  CheckFixedRows(check, tables.MasterChapter, {30, 84});
  CheckFixedRows(check, tables.MasterQuest, {133});
  CheckFixedRows(
      check, tables.MasterDungeon,
      {MasterTable::GetDoctorsLabDungeonID(), 483, 484, MasterTable::GetRaidDungeonID(), 541});
  int nextOrder = 0;
  // Goes over the table directly, since dungeons that are disabled or outside the story are
  // checked too and must have -1.
  for (const MasterDungeon& dungeon : tables.MasterDungeon) {
    const bool inStory =
        dungeon.Enabled && tables.MasterChapter.Has(dungeon.ChapterID) &&
        tables.MasterChapter[dungeon.ChapterID].ChapterType == MasterChapter::kStoryType;
    // The counter moves on only for story dungeons, in table order. A story dungeon, a disabled
    // one and another story dungeon must have the orders 0, -1 and 1.
    const int order = inStory ? nextOrder++ : -1;
    check.At(tables.MasterDungeon, dungeon.ID);
    check.Require(dungeon.Order == order,
                  fmt::format("Order must be {}: it runs through the story without gaps", order));
  }
  check.EachRow(tables.MasterChapter, [&](const MasterChapter& chapter) {
    for (const int id : chapter.Dungeons) {
      // A dungeon has a single ChapterID, so one that is listed by two chapters fails in at least
      // one of them.
      check.Require(tables.MasterDungeon[id].ChapterID == chapter.ID,
                    fmt::format("the dungeon {} belongs to another chapter", id));
    }
  });
}

void CheckMines(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.At(tables.MasterChapter);
  for (int day = 0; day < kDaysOfTheWeek; ++day) {
    // Find gives the first match, so a disabled or empty chapter placed before the right one is
    // reported even though a later row would do.
    const MasterChapter* mine =
        tables.MasterChapter.Find([day](const auto& row) { return row.ChapterType == day; });
    check.Require(
        mine && mine->Enabled && !mine->Dungeons.empty(),
        fmt::format("the first chapter of ChapterType {} must be that weekday's mine", day));
  }
  check.EachRow(tables.MasterMine, [&](const MasterMine& seam) {
    // An icon of gold is worth MineGoldPerDrop, and an icon of anything else counts as one. At 100
    // gold for each icon, RewardMax may reach 3000 for gold but only 30 for other rewards.
    const int perIcon = seam.RewardType == "Gold" ? tables.Constants().MineGoldPerDrop : 1;
    check.Require(seam.RewardMin <= seam.RewardMax && seam.RewardMax <= kMostDropIcons * perIcon,
                  fmt::format("its reward must be a range of at most {} icons", kMostDropIcons));
  });
}

void CheckModes(TableCheck& check) {
  const MasterTable& tables = check.tables;
  check.EachRow(tables.MasterDungeonConfig, [&](const MasterDungeonConfig& config) {
    for (int tier = 0; tier < std::ssize(config.ExtraCardTier); ++tier) {
      const auto offered = std::ranges::count_if(tables.MasterCard, [tier](const auto& card) {
        return card.ShowArena && card.Tier == tier;
      });
      // The index in ExtraCardTier is the tier, and an entry of 0 means that the tier is not used
      // and needs no cards.
      check.Require(config.ExtraCardTier[tier] == 0 || offered >= kArenaCandidates,
                    fmt::format("the arena needs three cards of tier {}", tier));
    }
  });
  check.At(tables.MasterLabPotion);
  for (int tier = 0; tier < kPotionTiers; ++tier) {
    // One potion must meet the whole condition. A RandomPotionOnly and a RandomPotionNever potion
    // do not make up for it together.
    const auto isPlain = [tier](const MasterLabPotion& row) {
      return row.Enabled && row.Tier == tier && !row.RandomPotionOnly && !row.RandomPotionNever;
    };
    check.Require(tables.MasterLabPotion.Find(isPlain),
                  fmt::format("tier {} needs a potion that is both offered and mixed", tier));
  }
  check.EachRow(tables.EnchantEvent, [&](const EnchantEvent& event) {
    // A range counts only if its end lies after its beginning, so equal values mean that it is not
    // set. An event with Day 0 and the hours 18 to 22 is reported; with no time of its own, Day 0
    // is accepted as a plain Sunday event.
    const bool hasOwnTime =
        event.SetID > 0 || event.BeginHour < event.EndHour || event.BeginDate < event.EndDate;
    check.Require(event.Day != 0 || !hasOwnTime,
                  "Day 0 makes it run every Sunday as well; write Day=-1");
  });
}

}  // namespace

void CheckShapes(TableCheck& check) {
  CheckConstants(check);
  CheckCards(check);
  CheckLevels(check);
  CheckDungeons(check);
  CheckMines(check);
  CheckModes(check);
}

}  // namespace orvalen
