/*
 * Sets up a battle's state, either by checking and copying an existing snapshot or by building it
 * from the player's record. Building goes from seed to dungeon, then to cards, pre-battle skills,
 * health and the best possible multiplier. The order matters, since the skills are applied to the
 * user before MaxHPRatio is read and before the buffs are numbered.
 */
#include <algorithm>

#include "battle/engine/game_master.h"
#include "battle/engine/state/state_check.h"
#include "data/player/user_info.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

constexpr int kFirstManaGauge = 5;

OwnedCards MakePresetCards(const DeckOverideInfo& preset) {
  OwnedCards cards;
  for (const int masterCardID : preset.PresetDeck) {
    // The ID is the card's position, because the count is taken before the card is added: 0, 1, 2
    // and so on.
    cards.push_back(CardInfo::CreateMockCardInfo(CountOf(cards), masterCardID, preset.CardLevel,
                                                 preset.CardGrade, preset.CardSkillLevelMax));
  }
  return cards;
}

// The set-up changes the cards it works on, so it takes copies and the player's stay as they are.
OwnedCards CopyPlayersCards(const UserInfo& player) {
  UserInfo deck;
  for (const auto& card : player.CurrentDeck()) {
    deck.allCards.push_back(std::make_shared<CardInfo>(*card));
  }
  deck.ClearPreApplySkills();
  OwnedCards cards = std::move(deck.allCards);

  // Adds a copy of a card from outside the deck under a reserved ID, with the team bonus worked
  // out from the real player. It runs after ClearPreApplySkills, which therefore does not touch
  // borrowed cards.
  const auto borrow = [&](const CardInfo& lent, int id) {
    CardInfo& card = *cards.emplace_back(std::make_shared<CardInfo>(lent));
    card.ID = id;
    card.Init(nullptr);
    player.CalcTeamBonus(&card);
  };
  if (player.IsUsingFriend()) {
    borrow(*player.UsingFriendCard, UserInfo::kFriendCardID);
  }
  int nextID = UserInfo::kFirstAdditionalCardID;
  // IDs count downwards, so the first additional card gets kFirstAdditionalCardID and the next one
  // less.
  for (const auto& card : player.AdditionalCards) {
    borrow(*card, nextID--);
  }
  return cards;
}

void ApplyPreBattleSkills(BattleUser& user, const UserInfo& player, const OwnedCards& cards) {
  user.ApplyPreApplySkills(UserInfo::GetPreApplySkills(cards), false);
  if (user.UseRune) {
    user.runeAbilities = player.GetPreApplySkillFromRune(
        RunePage(user.RuneInfos.begin(), user.RuneInfos.end()), cards);
    user.ApplyPreApplySkills(user.runeAbilities, false);
    // The targets are emptied only after the abilities have been applied; the list that stays with
    // the user names no cards.
    for (PreApplySkill& ability : user.runeAbilities.Edit()) {
      ability.targetCards.clear();
    }
  }
}

// The best job combination plus the best element combination.
double MaximumMultiplier(const BattleUser& user) {
  double bestOfJobs = 0;
  double bestOfElements = 0;
  for (int kind = 0; kind < CountOf(user.MasteryLevel); ++kind) {
    const auto type = static_cast<CombinationType>(kind);
    // Relies on the enum's order: kinds up to Straight are job combinations and those after it
    // element ones. With job values 2 and 3 and an element value of 1.5, the result is 4.5.
    double& best = type <= CombinationType::Straight ? bestOfJobs : bestOfElements;
    best = std::max(best, GameMaster::GetCardCombination(type, user.MasteryLevel[kind], &user,
                                                         Job::None, JobCategory::None)
                              .ValueToMul);
  }
  return bestOfJobs + bestOfElements;
}

}  // namespace

// An origin takes precedence over the player's record. With neither an origin nor a PlayStatus,
// nothing is set up.
void GameMaster::GameInit(const UserInfo& player, const BattleSnapShot* origin) {
  if (origin != nullptr) {
    CheckState(*origin);
    battleStatus = std::make_shared<BattleSnapShot>(*origin);
  } else if (!player.PlayStatus.empty()) {
    SetUpFromPlayer(player);
  } else {
    return;
  }
  battleOrigin = battleStatus;
}

void GameMaster::SetUpFromPlayer(const UserInfo& player) {
  if (!player.BattleInfo) {
    throw Error("the player is in the battle \"{}\" but has no BattleInfo", player.PlayStatus);
  }
  battleStatus = player.BattleInfo;
  BattleSnapShot& state = battle();
  state.InitRandomState(player.Seed);
  // No stage has been entered yet; GameStart moves this to 0.
  state.DungeonInfo.currentStage = -1;
  state.PlayStatus = player.PlayStatus;
  state.playingLabID = player.PlayingLabID;
  GenerateDungeon(player);
  // The slots start out empty and are filled when GameStart calls GiveField.
  state.field.insert(state.field.end(), FIELD_SIZE, EMPTY_ID);

  BattleUser& side = state.User;
  side.Nickname = player.Nickname;
  std::ranges::copy(player.GetRuneInfos(player.RuneIndex), std::back_inserter(side.RuneInfos));
  side.reservedRewards = player.ReservedRewards;
  side.currentMP = 0;
  side.maxMP = kFirstManaGauge;
  if (side.CardBackID == -1) {
    side.CardBackID = player.CurCardBackID();
  }

  const OwnedCards cards = state.DeckOverideInfo.PresetDeck.empty()
                               ? CopyPlayersCards(player)
                               : MakePresetCards(state.DeckOverideInfo);
  ApplyPreBattleSkills(side, player, cards);
  int health = 0;
  for (const auto& card : cards) {
    health += card->health();
    state.AddUsed(AddCard(*card).ID);
  }
  // The fraction is cut off, so health 301 at a ratio of 1.5 gives 451. The minimum of 1 keeps an
  // empty or healthless deck from starting dead.
  side.maxHP = std::max(1, TruncateToInt(health * side.MaxHPRatio));
  side.initHP = side.maxHP;
  side.currentHP = side.maxHP;

  // Done after the pre-battle skills, so that buffs they bring also get an ID from the battle's
  // counter.
  for (UserBuff& buff : side.userBuffList.Edit()) {
    buff.ID = state.GetNextID();
  }
  state.maximumMultiplier = MaximumMultiplier(side);
}

}  // namespace orvalen
