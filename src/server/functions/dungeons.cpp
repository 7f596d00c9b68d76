// The story's dungeons and true-clear dungeons: who may enter, and what a win pays.

#include <numeric>

#include "battle/engine/modes/battle_setup.h"
#include "data/open_checks.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"
#include "server/functions/battles.h"
#include "server/functions/helpers.h"
#include "server/functions/wanted_posters.h"

namespace orvalen {
namespace {

constexpr size_t kCardsThatLearn = 3;
constexpr int kMostStars = 3;

// A place in the deck that is not among those.
int DrawOtherPosition(Call& call, const std::vector<int>& taken) {
  // Positions are indices into the deck in use. With five cards and 1 and 3 taken, the pick is
  // among 0, 2 and 4.
  std::vector<int> free(call.user.CurrentStartingCards().size());
  std::iota(free.begin(), free.end(), 0);
  std::erase_if(free, [&](int position) { return Contains(taken, position); });
  return call.Pick(free);
}

// Tops the list up to three places. Each draw is told what is already listed, so no deck position
// comes twice, and a list that already holds three is left as it is.
void DrawThreeCards(Call& call) {
  std::vector<int>& positions = call.user.PreDefinedThreeCards;
  while (positions.size() < kCardsThatLearn) {
    positions.push_back(DrawOtherPosition(call, positions));
  }
}

// The three cards in their order, with new ones in the places that the player has rejected.
OwnedCards FinalThreeCards(Call& call) {
  const auto listed = call.Get<std::vector<int>>("Rejected", {});
  // As a set, a place that the client lists twice is redrawn only once.
  const std::set rejected(listed.begin(), listed.end());
  // The price is flat: one rejected card costs as much as three, and rejecting none costs nothing.
  // The free way asks for the membership even when nothing is rejected.
  if (call.Get<bool>("FreeMulligan", false)) {
    Require(call.user.IsDoubleMember(), "NOT_DOUBLE_MEMBERSHIP");
  } else if (!rejected.empty()) {
    call.Charge("FriendPoint", call.tables.Constants().DungeonResultMulliganPrice);
  }
  std::vector<int> positions = call.user.PreDefinedThreeCards;
  // Keeps every position shown so far, the rejected ones too, so a rejected card can't come back.
  // From 4, 0, 7 with places 0 and 2 rejected, the first draw avoids those three; if it gives 2,
  // the second avoids 4, 0, 7 and 2.
  std::vector<int> seen = positions;
  for (const int place : rejected) {
    // A place counts within the three cards, not within the deck.
    Require(place >= 0 && place < std::ssize(positions));
    positions[place] = seen.emplace_back(DrawOtherPosition(call, seen));
  }
  // The end call may bring a new deck along, which did not fight.
  const std::vector<int>& deck = call.player.books.battle->deck;
  OwnedCards cards;
  for (const int position : positions) {
    cards.push_back(call.user.GetCardInfo(deck.at(position)));
  }
  return cards;
}

// The three cards' own combination multiplies what they learn, and the basic rewards.
void PayBasics(Call& call, const GameMaster& battle, const MasterDungeon& rates, int stamina) {
  const OwnedCards cards = FinalThreeCards(call);
  std::vector<const ITallowindable*> hand;
  for (const auto& card : cards) {
    hand.push_back(card.get());
  }
  // The floor of 1 means that a poor hand never pays less than the plain rates.
  const double multiplier = std::max(1.0, battle.GetMultiplier(hand, true));
  const auto multiplied = [multiplier](int amount) {
    // Halves go to the even neighbour: at 1.5, an amount of 25 gives 37.5 and pays 38, while 15
    // gives 22.5 and pays 22.
    return RoundHalfEvenToInt(amount * multiplier);
  };
  for (const auto& card : cards) {
    call.player.AddCardExp(*card, multiplied(rates.CardExp));
  }
  call.reply.Set("ExpUserCard", CardList(cards));
  call.reply.Set("CardExp", multiplied(rates.CardExp));
  call.reply.Set("CardExpMultiplier", multiplier);
  call.Grant({"Gold", multiplied(rates.Gold)}, "BasicReward");
  call.Grant({"ExpElixir", multiplied(rates.ExpElixir)}, "BasicReward");
  call.Grant({"Cash", multiplied(rates.Cash)}, "BasicReward");
  // The player's own exp is the stamina amount passed in, which the multiplier does not touch.
  call.player.AddExp(stamina);
}

// The stars of the chapter's weakest dungeon: above 0 the whole chapter is cleared, at three it is
// perfect. A chapter that lists no dungeons comes out as three.
int FewestStars(const UserInfo& user, const MasterChapter& chapter) {
  int fewest = kMostStars;
  for (const int dungeonID : chapter.Dungeons) {
    fewest = std::min(fewest, user.GetDungeonStarRecord(dungeonID));
  }
  return fewest;
}

void RecordClear(UserInfo& user, int dungeonID, int turns, int stars) {
  // Both records are indexed by dungeon ID, so ID 12 needs 13 entries. Taking the larger size
  // keeps a longer record from being cut; new entries start at -1 turns and 0 stars.
  const size_t needed = dungeonID + 1;
  user.ClearRecord.resize(std::max(user.ClearRecord.size(), needed), -1);
  user.DungeonStarRecord.resize(std::max(user.DungeonStarRecord.size(), needed), 0);
  int& best = user.ClearRecord[dungeonID];
  // Anything below 1 means no clear yet, so the first one is taken as it is. After that only fewer
  // turns replace it: 9 then 7 leaves 7, and 7 then 9 also leaves 7.
  best = best < 1 ? turns : std::min(best, turns);
  user.DungeonStarRecord[dungeonID] = std::max(user.DungeonStarRecord[dungeonID], stars);
}

void PayStars(Call& call, const MasterDungeon& dungeon, int turns) {
  const MasterChapter& chapter = call.tables.MasterChapter[dungeon.ChapterID];
  const int stars = dungeon.GetResultStar(turns);
  // Taken before RecordClear changes the stars, since the chapter rewards depend on the step from
  // before to after.
  const int chapterBefore = FewestStars(call.user, chapter);
  // Also has to read the old record: once RecordClear has run, a first three-star win would look
  // like a repeated one. Dungeons marked for reclaim pay on each three-star win.
  if (stars == kMostStars &&
      (dungeon.ThreeStarRewardReclaim || call.user.GetDungeonStarRecord(dungeon.ID) < stars)) {
    call.Grant(dungeon.ThreeStarReward, "REWARD_THREE_STARS");
  }
  RecordClear(call.user, dungeon.ID, turns, stars);
  const int chapterAfter = FewestStars(call.user, chapter);
  // Each chapter reward is paid on crossing its mark, so a repeated win pays neither. One win can
  // cross both: if the last uncleared dungeon goes from 0 to 3 and the others have 3, both are
  // paid.
  if (chapterBefore == 0 && chapterAfter > 0) {
    call.Grant(chapter.ClearReward, "REWARD_CHAPTER_CLEAR");
  }
  if (chapterBefore < kMostStars && chapterAfter == kMostStars) {
    call.Grant(chapter.PerfectReward, "REWARD_CHAPTER_PERFECT");
  }
}

bool MayEnter(const Call& call, const MasterDungeon& dungeon) {
  const MasterChapter& chapter = call.tables.MasterChapter[dungeon.ChapterID];
  // The chapter must list the dungeon too; that the dungeon's row names the chapter is not enough.
  if (dungeon.GameMod != BattleMode::kNormal || !chapter.Enabled || chapter.IsWeeklyDungeon() ||
      !Contains(chapter.Dungeons, dungeon.ID) || !ClientUtil::CheckOpen(chapter, call.user)) {
    return false;
  }
  // Progress is compared by Order and not by ID, so the dungeons up to and including the player's
  // last one are open.
  return dungeon.Order <= call.tables.MasterDungeon[call.user.GetLastDungeon()].Order;
}

bool HasWon(const UserInfo& user, const MasterTrueClearDungeon& trial) {
  return Contains(user.TrueClearRecord, trial.ID);
}

}  // namespace

CLOUD_FUNCTION(NormalStart) {
  const MasterDungeon& dungeon = call.GetRow(call.tables.MasterDungeon, "DungeonID");
  Require(MayEnter(call, dungeon), "DUNGEON_NOT_OPEN");
  const int seed = Battles::Prepare(call);
  // Charged only after the entry check and Prepare have passed.
  call.Charge("Stamina", dungeon.Stamina);
  Helpers::Borrow(call);
  BattleSetup::Normal(call.user, dungeon.ID, seed, WantedPosters::Hang(call));
  DrawThreeCards(call);
  Battles::Open(call);
  call.LogAction("BattleStart", {{"DungeonID", dungeon.ID}});
}

CLOUD_FUNCTION_PREPARED(NormalEnd, Battles::PlayAgain) {
  // No handler for a loss is given, so a lost battle pays nothing here.
  Battles::Settle(call, BattleMode::kNormal, [&call](const GameMaster& battle) {
    // The dungeon comes from the battle as played again, not from a parameter of the end call.
    const MasterDungeon& dungeon = call.tables.MasterDungeon[battle.battle().DungeonID()];
    PayBasics(call, battle, dungeon, dungeon.Stamina);
    Battles::PayLoot(call, battle.user());
    WantedPosters::CountDrops(call, battle.user());
    for (const RandomReward& find : dungeon.RandomRewardArray) {
      // Each find has its own roll, so one win may pay several of them or none.
      if (call.Chance(find.Chance)) {
        call.Grant(find.Reward, "REWARD_LUCKY_FIND");
      }
    }
    PayStars(call, dungeon, battle.battle().turn);
    call.LogAction("BattleEnd", {{"DungeonID", dungeon.ID}});
  });
}

CLOUD_FUNCTION(TrueClearStart) {
  const MasterTrueClearDungeon& trial = call.GetRow(call.tables.MasterTrueClearDungeon, "TCDID");
  // A trial that has been won can't be started again, which makes its extra rewards a one-time
  // payment.
  Require(call.user.CheckChapterClear(&call.tables.MasterChapter[trial.ChapterID]) &&
              !HasWon(call.user, trial),
          "DUNGEON_NOT_OPEN");
  const int seed = Battles::Prepare(call);
  call.Charge("Stamina", trial.Stamina);
  BattleSetup::TrueClear(call.user, trial.ID, seed, WantedPosters::Hang(call));
  DrawThreeCards(call);
  Battles::Open(call);
  call.LogAction("TrueClearBattleStart", {{"TCDID", trial.ID}});
}

CLOUD_FUNCTION_PREPARED(TrueClearEnd, Battles::PlayAgain) {
  Battles::Settle(call, BattleMode::kTrueClear, [&call](const GameMaster& battle) {
    const MasterTrueClearDungeon& trial =
        call.tables.MasterTrueClearDungeon[battle.battle().PlayStatusID()];
    // It pays at the rates of its chapter's last dungeon.
    const MasterChapter& chapter = call.tables.MasterChapter[trial.ChapterID];
    // Only the rates are borrowed from that dungeon; the player's exp follows the trial's own
    // stamina.
    PayBasics(call, battle,
              call.tables.MasterDungeon[chapter.Dungeons.at(chapter.Dungeons.size() - 1)],
              trial.Stamina);
    Battles::PayLoot(call, battle.user());
    WantedPosters::CountDrops(call, battle.user());
    for (const GeneralReward& reward : trial.ExtraRewards) {
      call.Grant(reward, "REWARD_TRUE_CLEAR");
    }
    // This entry is what HasWon looks for when the trial is started again.
    call.user.TrueClearRecord.push_back(trial.ID);
    call.LogAction("TrueClearBattleEnd", {{"TCDID", trial.ID}});
  });
}

}  // namespace orvalen
