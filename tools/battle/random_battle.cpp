/*
 * Makes up players, battles and moves by drawing from one SimpleRNG that is handed from step to
 * step. Dice turns a seed into that generator, RandomPlayer draws the player, PrepareRandomBattle
 * the battle, and PlayOut, RandomMove or RandomNonsense what is done in it. A seed gives the same
 * battle again only while the order of the draws and the rows of the tables stay the same; an
 * extra draw shifts those that follow.
 */
#include "battle/random_battle.h"

#include <cmath>

#include "battle/engine/modes/battle_setup.h"
#include "battle/engine/sim/popups.h"
#include "data/tables/master_table.h"

namespace orvalen {
namespace {

// Returns a reference into the table, to one of the rows that pass the test. It throws when none
// does, so the draw has at least one row to choose from.
template <class Rows, class Test>
const auto& PickRow(const Rows& rows, SimpleRNG& dice, Test test) {
  std::vector<const typename Rows::Row*> fitting;
  for (const auto& row : rows) {
    if (test(row)) {
      fitting.push_back(&row);
    }
  }
  if (fitting.empty()) {
    throw Error("{} has no row to make up a battle from", rows.name());
  }
  return *fitting[dice.Range(0, CountOf(fitting))];
}

template <class Rows>
const auto& PickRow(const Rows& rows, SimpleRNG& dice) {
  return PickRow(rows, dice, [](const auto& row) { return row.Enabled; });
}

std::shared_ptr<CardInfo> RandomCard(int id, SimpleRNG& dice) {
  const MasterCard& row = PickRow(MasterTable::Instance().MasterCard, dice);
  // The grade comes first, because the highest level depends on it. Range leaves out its upper
  // bound, hence the + 1 below.
  const int grade = dice.Range(0, CountOf(row.STR));
  std::shared_ptr<CardInfo> card =
      CardInfo::CreateMockCardInfo(id, row.ID, dice.Range(1, row.GetMaxLv(grade) + 1), grade, true);
  card->IsMockCard = false;
  card->objectId = fmt::format("card{}", id);
  return card;
}

int RandomLevel(std::string_view type, const auto& table, SimpleRNG& dice) {
  // Disabled rows count here as well, for the test looks at Type alone. The table passed must hold
  // MasterUserSkill rows.
  return PickRow(table, dice, [&](const MasterUserSkill& row) { return row.Type == type; }).Level;
}

void GiveSkills(UserInfo& player, SimpleRNG& dice) {
  const MasterTable& tables = MasterTable::Instance();
  player.SubSlotLevel = RandomLevel("SubSlot", tables.MasterUserSkill, dice);
  player.SuperSwapLevel = RandomLevel("SuperSwap", tables.MasterUserSkill, dice);
  player.HealthBonusLevel = RandomLevel("HealthBonus", tables.MasterUserSkill, dice);
  std::vector<int>& page = player.MasteryPage.emplace_back();
  // A level's place in the page is the value of its CombinationType, so the loop starts at 0 and
  // leaves out none up to Earth.
  for (int kind = 0; kind <= static_cast<int>(CombinationType::Earth); ++kind) {
    page.push_back(
        RandomLevel(EnumName(static_cast<CombinationType>(kind)), tables.CombinationSkill, dice));
  }
}

void GiveRunes(UserInfo& player, SimpleRNG& dice) {
  const MasterTable& tables = MasterTable::Instance();
  const std::vector<int>& set = PickRow(tables.MasterRuneCombination, dice).Combination;
  // The dice come first, so a number is drawn even when the set is empty. An empty set must not
  // get through, as the modulo below would divide by 0.
  const bool wearsSet = dice.Range(0, 2) == 0 && !set.empty();
  std::vector<std::string>& page = player.RuneSetting.emplace_back();
  for (int position = 0; position < RuneInfo::kBoardPositions; ++position) {
    const int masterID =
        wearsSet ? set[position % set.size()] : PickRow(tables.MasterRune, dice).ID;
    page.push_back(fmt::format("rune{}", position));
    // Now and then the page names a rune that has been sold.
    if (dice.Range(0, 10) != 0) {
      player.allRunes.push_back(
          std::make_shared<RuneInfo>(RuneInfo{page.back(), masterID, position}));
    }
  }
}

int RandomDungeon(std::string_view mode, SimpleRNG& dice) {
  return PickRow(MasterTable::Instance().MasterDungeon, dice,
                 [&](const MasterDungeon& row) { return row.Enabled && row.GameMod == mode; })
      .ID;
}

// A player who answers the battle's questions at random.
Simulator::Answers RandomAnswers(SimpleRNG& dice) {
  return {
      .draft =
          [&dice](const BattleSnapShot&, const ExtraComponent& offer) {
            // The dice are thrown for a redraw only if Param2 allows one, and then it comes one
            // time in four.
            const bool redraw = offer.Param2 >= 1 && dice.Range(0, 4) == 0;
            return redraw ? UserAction("ExtraCardMulligan")
                          : UserAction("PickExtraCard", dice.Range(0, 3), 0);
          },
      .potion =
          [&dice](const BattleSnapShot&, const ExtraComponent& box) {
            const int choice = dice.Range(0, CountOf(box.Params));
            return UserAction("Dopping", box.Params[choice], choice);
          },
      .goOn = [](const BattleSnapShot&) { return UserAction("ArenaAnswer", 1); },
  };
}

}  // namespace

SimpleRNG Dice(int seed) {
  SimpleRNG dice;
  // Spread over both words, so that neighbouring seeds have nothing in common.
  dice.SetSeed(static_cast<uint32_t>(seed) * 2654435761u, static_cast<uint32_t>(seed) * 40503u + 1);
  dice.GetUint();
  return dice;
}

UserInfo RandomPlayer(SimpleRNG& dice) {
  UserInfo player;
  player.Level = dice.Range(1, 40);
  player.Nickname = "Tester#1";
  std::vector<int>& deck = player.CardSlotPresets.emplace_back();
  for (int id = 0; id < kDeckSlotCount; ++id) {
    deck.push_back(id);
    player.allCards.push_back(RandomCard(id, dice));
  }
  for (const auto& card : player.allCards) {
    card->Init(&player);
  }
  player.CardStatLoaded();
  if (dice.Range(0, 2) == 0) {
    player.UsingFriendCard = RandomCard(0, dice);
  }
  GiveSkills(player, dice);
  GiveRunes(player, dice);
  for (const MasterQuest& quest : MasterTable::Instance().MasterQuest) {
    // The dice come last, so a quest that fails the first two tests uses up no number.
    if (quest.CheckType == "TakeItem" && quest.Type != "Daily" && dice.Range(0, 2) == 0) {
      player.AcceptedQuests.push_back(quest.ID);
    }
  }
  return player;
}

void PrepareRandomBattle(UserInfo& player, std::string_view mode, SimpleRNG& dice) {
  const MasterTable& tables = MasterTable::Instance();
  const int seed = static_cast<int>(dice.GetUint());
  if (mode == BattleMode::kArena) {
    const int id = RandomDungeon(mode, dice);
    // One reward of 100 Gold for each stage of the dungeon drawn, which is why the ID is drawn
    // first.
    BattleSetup::Arena(player, id, seed,
                       std::vector(BattleSetup::ArenaStageCount(id), GeneralReward("Gold", 100)));
  } else if (mode == BattleMode::kMine) {
    BattleSetup::Mine(player, RandomDungeon(mode, dice), seed);
  } else if (mode == BattleMode::kDoctorsLab) {
    BattleSetup::DoctorsLab(player, PickRow(tables.MasterDoctorsLab, dice).ID, seed);
  } else if (mode == BattleMode::kTrueClear) {
    BattleSetup::TrueClear(player, PickRow(tables.MasterTrueClearDungeon, dice).ID, seed);
  } else if (mode == BattleMode::kRaid) {
    const std::vector<int>& bosses = PickRow(tables.MasterRaidSeason, dice).BossMonsters;
    const int boss = bosses.at(dice.Range(0, CountOf(bosses)));
    player.AdditionalCards = {RandomCard(0, dice), RandomCard(0, dice)};
    // The level follows from the row's ID: a row with ID 4 gives level 5.
    BattleSetup::Raid(
        player,
        {.key = "raid", .monsterID = boss, .level = PickRow(tables.MasterRaid, dice).ID + 1}, seed);
  } else {
    // Any other mode ends here, and RandomDungeon still looks for dungeons of the mode asked for.
    BattleSetup::Normal(player, RandomDungeon(mode, dice), seed);
  }
}

// Sees first to what holds up ordinary play: a dead player is revived, then an open question is
// answered, and only then is a move drawn.
UserAction RandomMove(const BattleSnapShot& battle, SimpleRNG& dice) {
  if (battle.Started && battle.User.currentHP < 1) {
    return UserAction("Resurrect", 0.5f);
  }
  if (const std::optional<UserAction> answer = Simulator::Answer(battle, RandomAnswers(dice))) {
    return *answer;
  }
  const int slot = dice.Range(0, GameMaster::FIELD_SIZE);
  const int handSlot = dice.Range(0, CountOf(battle.hand));
  const auto& line = battle.DungeonInfo.GetCurrentStage()->Monsters;
  // Goes one beyond the monsters: with 3 in line, a 3 stands for no monster and becomes -1 below.
  const int target = dice.Range(0, CountOf(line) + 1);
  const UserAction moves[] = {
      {"Discard", slot, 0},          {"SwapCard", slot, handSlot},
      {"SwapCard", slot, handSlot},  {"SwapCardInField", slot, (slot + 1) % GameMaster::FIELD_SIZE},
      {"SuperSwap", handSlot, slot}, {"SuperDiscard", slot, 0},
      {"ThreeDiscardTrick", 0, 0},   {"FlipTop", 0, 0},
  };
  // The 8 entries above take numbers 0 to 7 and an attack takes 8 to 15, so half the numbers mean
  // an attack. SwapCard is listed twice, which doubles its chance against the other entries.
  const size_t choice = dice.Range(0, 2 * std::size(moves));
  UserAction move =
      choice < std::size(moves)
          ? moves[choice]
          : UserAction("Attack", slot, target < CountOf(line) ? line[target]->ID : -1);
  move.ExtraBool = dice.Range(0, 2) == 0;
  return move;
}

UserAction RandomNonsense(const BattleSnapShot& battle, SimpleRNG& dice) {
  // The last four lie outside the range of int or are no number at all; converting such a float to
  // int unchecked is undefined behaviour.
  constexpr float kNumbers[] = {-99, -1, -0.5f, 0, 1, 1.7f, 2, 3, 7, 1e10f, -1e30f, NAN, INFINITY};
  std::vector<std::string_view> names = GameMaster::ActionNames();
  // The engine takes these at any time, and they deal the battle afresh over the old cards.
  std::erase(names, "GameStart");
  std::erase(names, "ArenaStart");
  if (battle.DungeonInfo.currentStage < 0) {
    std::erase(names, "Resurrect");
    std::erase(names, "GameResume");
  }
  // Among these are an empty name and one that differs from "Attack" in case alone.
  names.insert(names.end(), {"", "attack", "Shuffle"});

  UserAction action(names[dice.Range(0, CountOf(names))]);
  action.Param1 = kNumbers[dice.Range(0, std::size(kNumbers))];
  action.Param2 = kNumbers[dice.Range(0, std::size(kNumbers))];
  return action;
}

// The callers run GameInit first. Questions are answered by the dice, while Simulator::Smart picks
// the moves.
void PlayOut(GameMaster& master, SimpleRNG& dice) {
  Simulator::PlayOut(master, RandomAnswers(dice), Simulator::Smart, dice);
}

}  // namespace orvalen
