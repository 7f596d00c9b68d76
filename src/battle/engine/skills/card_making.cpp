// Cards that come into being during a battle.

#include "battle/engine/game_master.h"
#include "data/player/user_info.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// A count that follows the number of cards rises with every card that is made.
constexpr int kMaxBatch = 100;

using NewCards = std::vector<CardInfoInBattle*>;

// Cuts off fractions and caps the count: 3.9 makes 3 cards and 250 makes 100. Zero or less makes
// none.
int BatchSize(const Skill& skill, const BattleSnapShot& battle) {
  return std::min(kMaxBatch, TruncateToInt(skill.GetParam1(battle)));
}

// The size is worked out again before each card, so it can rise while the batch is being made. A
// step is taken from the limits only when the batch still lacks a card, and a refusal ends the
// batch early.
bool NeedsAnother(GameMaster& master, const Skill& skill, const NewCards& batch) {
  return CountOf(batch) < BatchSize(skill, master.battle()) && master.limits.TakeStep();
}

GameMessage& AnnounceCard(GameMaster& master, MessageType type, const Skill& skill, int depth,
                          GameMessage& parent) {
  GameMessage& m = parent.Add(master.NewMessage(type));
  m.Param1 = BatchSize(skill, master.battle());
  m.Params.Set("Depth", depth);
  // Depth counts from 0, so in a batch of 3 the card at depth 2 carries the pause and the screen
  // waits once for the batch, not for each card.
  if (depth == m.Param1 - 1) {
    m.Params.Set("Delay", GameMaster::kPause);
  }
  return m;
}

// The words inside the effect's name decide what happens. CloneAttackNoSkillToDeck holds both
// Attack and ToDeck, so that card strikes first and then goes into the deck. A card without ToDeck
// is used up at once.
void SendOff(GameMaster& master, CardInfoInBattle& card, const Skill& skill, GameMessage& m) {
  if (skill.CardMagic.Contains("Attack")) {
    m.Add(master.CardAttack(card.ID));
  }
  m.Add(skill.CardMagic.Contains("ToDeck") ? master.InsertIntoDeck(card, -1)
                                           : master.UseCard(card, true));
}

// Each stat is truncated by itself: 75 at a share of 0.5 becomes 37.
void ScaleStats(CardInfoInBattle& card, double share) {
  for (double* stat : {&card.AtkOrigin, &card.RcvOrigin, &card.AtkCurrent, &card.RcvCurrent}) {
    *stat = TruncateToInt(*stat * share);
  }
  card.HthOrigin = TruncateToInt(card.HthOrigin * share);
}

// Such a card only carries values for its own skills to use.
void MakeInert(CardInfoInBattle& card) {
  card.Hlh = 0;
  card.HthOrigin = 0;
  card.RcvCntOrigin = 0;
  card.AtkCntOrigin = 0;
}

// Several branches can apply to one effect, and the later one wins. SetAtkAsParam2 also contains
// SetAtk: with a maker's attack of 200 and Param2 50, the first branch sets 10000 and the next
// replaces it with 50, so their order must stay.
void InheritStats(CardInfoInBattle& made, const CardInfoInBattle& maker, const Skill& skill,
                  const BattleSnapShot& battle) {
  const double share = skill.GetParam2(battle);
  if (skill.CardMagic.Contains("CopyStat")) {
    const double multiplier = battle.currentMultiplier();
    // The running multiplier is built into the new card's stats. An attack of 200 at 1.5 with a
    // share of 0.5 gives 150.
    made.AtkOrigin = TruncateToInt(multiplier * maker.GetAtk(battle) * share);
    made.RcvOrigin = TruncateToInt(multiplier * maker.GetRcv(battle) * share);
    made.attribute = maker.GetAtb(battle);
    MakeInert(made);
  }
  if (skill.CardMagic.Contains("SetAtk")) {
    made.AtkOrigin = TruncateToInt(maker.GetAtk(battle) * share);
  }
  if (skill.CardMagic.Contains("SetAtkAsParam2")) {
    made.AtkOrigin = share;
  }
  if (skill.CardMagic.Contains("SetSkillExtraValue")) {
    made.SkillExtraValue = share;
    MakeInert(made);
  }
  // The branches above write the origin values, so the current ones are reset from them at the
  // end.
  made.ResetCurrentStats();
}

}  // namespace

// Works in two passes. The clones are all made and announced before the first one attacks or goes
// to a pile, so what one clone sets off cannot change the source in the middle of the copying.
void GameMaster::CloneCards(CardInfoInBattle& source, const Skill& skill, GameMessage& m) {
  const bool attacks = skill.CardMagic.Contains("Attack");
  NewCards clones;
  while (NeedsAnother(*this, skill, clones)) {
    CardInfoInBattle& clone = CloneCard2(source, skill);
    // Scaling and stripping come before the message, which is given the clone as it then stands.
    ScaleStats(clone, skill.GetParam2(battle()));
    if (skill.CardMagic.Contains("NoSkill")) {
      clone.RemoveAllSkills();
    }
    GameMessage& shown = AnnounceCard(*this, "CloneCard", skill, CountOf(clones), m);
    shown.Params.Set("SourceID", source.ID);
    shown.Params.Set("Multiplier", attacks ? battle().currentMultiplier() : 1.0);
    shown.Params.Set("ClonedCardInfo", clone);
    if (attacks) {
      shown.Params.Set("Attack", true);
    }
    clones.push_back(&clone);
  }
  for (CardInfoInBattle* clone : clones) {
    SendOff(*this, *clone, skill, m);
    // Given after the clone has been sent off, so a clone that attacks does so without this skill.
    // A Param3 of zero means that there is none to give.
    if (skill.Param3 > 0) {
      GiveCardSkill(clone, TruncateToInt(skill.Param3), skill.level, &m);
    }
  }
}

// Param1 is the number of cards, Param3 the design they are made from, and Param2 the share or
// value that InheritStats uses. As in CloneCards, the whole batch exists before any card of it is
// sent off.
void GameMaster::CreateCards(const CardInfoInBattle& maker, const Skill& skill, GameMessage& m) {
  NewCards batch;
  while (NeedsAnother(*this, skill, batch)) {
    CardInfoInBattle& made = CreateCardDuringBattle(TruncateToInt(skill.Param3));
    InheritStats(made, maker, skill, battle());
    GameMessage& shown = AnnounceCard(*this, "MakeCard", skill, CountOf(batch), m);
    shown.Params.Set("MakerID", maker.ID);
    shown.Params.Set("CardInfo", made);
    batch.push_back(&made);
  }
  for (CardInfoInBattle* made : batch) {
    SendOff(*this, *made, skill, m);
  }
}

// Registers the copy among the battle's cards but puts it in no pile; SendOff does that later. The
// reference survives further additions, because the list holds pointers.
CardInfoInBattle& GameMaster::CloneCard2(const CardInfoInBattle& source, const Skill& skill) {
  CardInfoInBattle& clone =
      *battle().cardinfos.emplace_back(std::make_shared<CardInfoInBattle>(source));
  // Until this line the copy still has the source's id. MakeOwnedCard draws from the same counter,
  // so clones and created cards cannot share an id.
  clone.ID = battle().cardIndexToClone++;
  clone.ClonedBy = skill.masterSkillID;
  clone.ClonedIn = battle().turn;
  clone.AdditionalSkillWhenCloned = TruncateToInt(skill.Param3);
  // It is given that skill afresh, at the cloning skill's level.
  if (skill.Param3 > 0) {
    clone.RemoveSkill(clone.AdditionalSkillWhenCloned);
  }
  return clone;
}

std::shared_ptr<CardInfo> GameMaster::MakeOwnedCard(int masterCardID) {
  return CardInfo::CreateMockCardInfo(battle().cardIndexToClone++, masterCardID, -1, 0, true);
}

CardInfoInBattle& GameMaster::CreateCardDuringBattle(int masterCardID) {
  const OwnedCards owned{MakeOwnedCard(masterCardID)};
  if (user().UseRune) {
    // The abilities are copied because their targets are about to be pointed at this one card, and
    // the player's own list must keep what it has.
    std::vector<PreApplySkill> abilities(user().runeAbilities.begin(), user().runeAbilities.end());
    for (PreApplySkill& ability : abilities) {
      ability.targetCards = UserInfo::GetTargetCardList(ability.RuneAbilityTarget, owned);
    }
    user().ApplyPreApplySkills(abilities, true);
  }
  // The runes have been applied to the owned card by now, and the battle card is built from that
  // result.
  return AddCard(*owned.front());
}

CardInfoInBattle& GameMaster::AddCard(const CardInfo& owned) {
  CardInfoInBattle& card = *battle().cardinfos.emplace_back(MakePooled<CardInfoInBattle>(owned));
  card.CardBackID = user().CardBackID;
  return card;
}

}  // namespace orvalen
