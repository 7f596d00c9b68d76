// What a skill does to cards and to the dungeon.

#include <algorithm>
#include <utility>

#include "battle/engine/game_master.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

// The card's own copy of the skill, with its values fixed as they are now.
const Skill& AttachCopy(BattleSnapShot& battle, const Skill& skill, CardInfoInBattle& card) {
  static const Keyword<ParamMod> kNoMod("None");
  // The copy starts as a duplicate of the skill and then becomes the card's own, with a fresh id.
  // Each parameter is read before its modifier is set to None: reading has to come first, or the
  // modifier would be gone by the time the value is fixed.
  const auto copy = MakePooled<Skill>(skill);
  copy->OwnerCardID = card.ID;
  copy->ID = battle.GetNextID();
  copy->Param2 = copy->GetParam2(battle);
  copy->Param2Mod = kNoMod;
  copy->Param1 = copy->GetParam1(battle);
  copy->Param1Mod = kNoMod;
  // A card seldom carries more than a few, and room for them at once spares growing one at a time.
  constexpr size_t kUsualSkills = 4;
  if (card.skills.size() == card.skills.capacity() && card.skills.capacity() < kUsualSkills) {
    card.skills.reserve(kUsualSkills);
  }
  // The reference is to the skill itself, not to the vector's element, so it stays good when
  // card.skills grows later.
  return *card.skills.emplace_back(copy);
}

// Adds a share of the stat and then a flat amount. With a stat of 200, Param1 0.5 and Param2 30,
// the result is 200 + 100 + 30 = 330.
void Increase(double& stat, const Skill& skill, const BattleSnapShot& battle) {
  const double share = skill.GetParam1(battle);
  stat += stat * share + skill.GetParam2(battle);
}

// The source is emptied after it has been added, so the order of the two lines counts. From 80 at
// rate 1.5 onto 100 gives 220 and leaves 0.
void Convert(double& from, double& to, double rate) {
  to += from * rate;
  from = 0;
}

// Returns the message that now hangs under the parent, so that a caller can go on to fill in its
// Params.
GameMessage& Announce(GameMaster& master, MessageType type, const CardInfoInBattle& card,
                      GameMessage& parent) {
  GameMessage& m = parent.Add(master.NewMessage(type));
  m.CardID = card.ID;
  return m;
}

// The most recent card of the used pile is meant to be the one that is being played. A card that is
// replaced at any other moment goes there too, or it would be in no pile at all.
void ReplaceFromUsed(GameMaster& master, const Skill& skill, const CardInfoInBattle& card,
                     GameMessage& m) {
  const Timing timing = skill.ActivateTiming.kind();
  // Relies on the order of the Timing values: both ends count, and so does whatever lies between
  // them.
  const bool beingPlayed = card.ID == skill.CasterCardID && timing >= Timing::BeforeGoTrash &&
                           timing <= Timing::AfterGoTrash;
  // The pick comes first because it does the replacing, and the other tests matter after it has
  // succeeded. The last one keeps a card from being listed twice in the used pile.
  if (master.PickOneFromUsed(master.GetFieldIndex(card), 2, m) && !beingPlayed &&
      !Contains(master.battle().used, card.ID)) {
    master.battle().AddUsed(card.ID);
  }
}

// The part of an effect that happens once. For all other effects, the attached copy is everything.
// NOLINTNEXTLINE(readability-function-size): the whole vocabulary, a line or two for each word.
void ActOnCard(GameMaster& master, const Skill& skill, CardInfoInBattle& card, GameMessage& m) {
  using enum CardEffect;
  const BattleSnapShot& battle = master.battle();
  switch (skill.CardMagic.kind()) {
    case IncreaseAtk:
      return Increase(card.AtkCurrent, skill, battle);
    case IncreaseRcv:
      return Increase(card.RcvCurrent, skill, battle);
    case ChangeAtk:
      card.AtkCurrent *= skill.GetParam1(battle);
      return;
    case ChangeRcv:
      card.RcvCurrent *= skill.GetParam1(battle);
      return;
    case RcvToAtk:
      return Convert(card.RcvCurrent, card.AtkCurrent, skill.GetParam1(battle));
    case AtkToRcv:
      return Convert(card.AtkCurrent, card.RcvCurrent, skill.GetParam1(battle));
    case IncreaseAtkCntPersist:
      // The fraction is dropped, so 1.9 adds 1.
      card.AtkCntOrigin += TruncateToInt(skill.GetParam1(battle));
      return;

    case ChangeAtb:
    case ChangeAtbToMine:
    case ChangeAtbPersist:
    case ChangeAtbToMinePersist:
      // Nothing is changed here, the message just reports. ApplyToCard attaches the copy before it
      // calls this, so the card is asked with the skill already on it.
      return Announce(master, "ChangeAtb", card, m).Params.Set("Atb", card.GetAtb(battle));
    case ChangeJob:
      return Announce(master, "ChangeJob", card, m).Params.Set("Job", card.GetJob());

    case RecoverHP:
      // A share of the player's maximum, not of what is missing: 0.25 of 2000 heals 500.
      m.Add(master.Heal(&card, TruncateToInt(battle.User.maxHP * skill.GetParam1(battle))));
      return;
    case Recover:
      m.Add(master.Heal(&card, card.GetRcv(battle)));
      return;
    case Explorsion: {
      bool kill = false;
      m.Add(master.MassAttack(nullptr, skill.CasterCardID, kill, false));
      return;
    }
    case TimeTravel: {
      GameMessage& travel = m.Add(master.NewMessage("TimeTravel"));
      travel.Param1 = TruncateToInt(skill.GetParam1(battle));
      travel.Param2 = skill.masterSkillID;
      return;
    }

    case Discard:
      // A card that is not on the field has nothing to leave, and the effect passes it by.
      if (master.GetFieldIndex(card) != -1) {
        m.Add(master.UseCard(card, true));
      }
      return;
    case DestroyCard:
      m.Add(master.KillCard(card.ID, skill.masterSkillID));
      return;
    case NextCardFromUsed:
      return ReplaceFromUsed(master, skill, card, m);
    case FindCardInDeck:
      // Tested again for each target, since the card before may have taken the last empty slot.
      // Targets beyond the free slots stay in the deck.
      if (Contains(battle.field, kEmptySlot) && Contains(battle.deck, card.ID)) {
        m.Add(master.PickOne(IndexOf(battle.field, kEmptySlot), card.ID));
      }
      return;

    case Clone:
    case CloneNoSkill:
    case CloneToDeck:
    case CloneNoSkillToDeck:
    case CloneAttackNoSkillToDeck:
      return master.CloneCards(card, skill, m);
    case CreateCard:
    case CreateCardToDeck:
    case CreateCardCopyStat:
    case CreateCardCopyStatToDeck:
    case CreateCardSetAtkToDeck:
    case CreateCardSetAtkAsParam2ToDeck:
    case CreateCardSetSkillExtraValueToDeck:
      return master.CreateCards(card, skill, m);
    default:
      return;
  }
}

// Compares the skill's number in the tables, so the same skill from another caster or at another
// level counts as carried.
bool CarriesSkill(const CardInfoInBattle& card, int masterSkillID) {
  return std::ranges::find(card.skills, masterSkillID, &Skill::masterSkillID) != card.skills.end();
}

// False when the card carries the skill already, and the skill does not stack.
bool ApplyToCard(GameMaster& master, Skill& skill, CardInfoInBattle& card, GameMessage& m) {
  if (!skill.ReactivateOnActivated && CarriesSkill(card, skill.masterSkillID)) {
    return false;
  }
  // Both flags are set before the copy is made, so that the copy has them too. They are switched
  // on here but never off, and a skill that lasts until the next appearance is permanent as well.
  skill.whileNextAppar |= skill.CardMagic.Contains("WhileNextAppear");
  skill.permanent |= skill.whileNextAppar || skill.CardMagic.Contains("Persist");
  const Skill& copy = AttachCopy(master.battle(), skill, card);
  if (skill.CardMagic == CardEffect::SpiritBomb) {
    // The skill remembers the copy that each lender received, by the id that AttachCopy gave it.
    skill.childrenCardMagics.push_back(copy.ID);
  }
  // Works from the original skill and not from the copy, and runs after the copy is attached, so
  // what it reads from the card can include the new skill.
  ActOnCard(master, skill, card, m);
  return true;
}

}  // namespace

// Finds the targets, attaches the skill to each and reports the stats that result. True when at
// least one card took the skill. With no targets it stops before affectedCardIds is touched.
bool GameMaster::ApplyCardSkill(const SkillPtr& skill, GameMessage& m) {
  if (skill->CardMagic == CardEffect::None) {
    return false;
  }
  CardIDs found = GetTargetCards(*skill);
  if (found.empty()) {
    return false;
  }
  skill->affectedCardIds = std::move(found);
  // The targets are settled before the first effect runs. A card that an earlier target's effect
  // has moved still gets its turn.
  const IdsAsTheyWere targets(skill->affectedCardIds);
  // The caster of a spirit bomb carries the skill itself, from before the lenders and after them.
  const bool bomb = skill->CardMagic == CardEffect::SpiritBomb;
  if (bomb) {
    // This is the shared skill and not a frozen copy, so the ids that the loop collects in
    // childrenCardMagics can be seen through the caster too.
    Card(skill->CasterCardID).skills.push_back(skill);
  }
  // A spirit bomb counts as applied even if no lender takes it, because the caster carries it in
  // either case.
  bool reached = bomb;
  for (const int id : targets) {
    // Unlike a short-circuiting or, this still calls ApplyToCard once reached is true, so the
    // later targets are not skipped.
    reached |= ApplyToCard(*this, *skill, Card(id), m);
  }
  if (bomb) {
    Card(skill->CasterCardID).skills.push_back(skill);
    skill->affectedCardIds.push_back(skill->CasterCardID);
  }
  // Comes after the loop, so that the message shows the stats with the effects in them.
  AttachStatMap(m, skill->affectedCardIds);
  return reached;
}

// The stats go out as whole numbers, rounded down after the multiplier: 101 at 1.5 is 151.5 and is
// sent as 151. An id without a card gets no entry, and a repeated id gets one.
void GameMaster::AttachStatMap(GameMessage& m, std::span<const int> cardIDs) const {
  const double multiplier = battle().currentMultiplier();
  StatMap stats;
  stats.reserve(cardIDs.size());
  for (const int id : cardIDs) {
    if (const CardInfoInBattle* card = GetBCB(id)) {
      stats[id] = {FloorToInt(card->GetAtk(battle()) * multiplier),
                   FloorToInt(card->GetRcv(battle()) * multiplier)};
    }
  }
  m.Params.Set("StatMap", std::move(stats));
}

// Puts an extra component on the dungeon or on its current stage. The result tells whether the
// skill has a dungeon magic, not whether a component was added: without a current stage it is
// still true.
bool GameMaster::ApplyDungeonMagic(const Skill& skill, GameMessage& m) {
  if (skill.DungeonMagic == DungeonEffect::None) {
    return false;
  }
  const auto addTo = [&](std::vector<ExtraComponent>& components) {
    // The skill's component serves as a pattern. Its copy gets the parameters as they are at this
    // moment, so later changes in the battle do not reach it.
    ExtraComponent component = skill.ExtraComponent;
    component.Param1 = skill.GetParam1(battle());
    component.Param2 = skill.GetParam2(battle());
    // Must come before the push, which moves the component away.
    m.Add(AnnounceComponent(component));
    components.push_back(std::move(component));
  };
  StageInfo* stage = battle().DungeonInfo.GetCurrentStage();
  if (skill.DungeonMagic == DungeonEffect::AddExtraComponentToDungeon) {
    addTo(battle().DungeonInfo.ExtraComponents);
  } else if (skill.DungeonMagic == DungeonEffect::AddExtraComponentToStage && stage != nullptr) {
    addTo(stage->ExtraComponents);
  }
  return true;
}

// The message type is the component's type with Start behind it. The message gets truncated
// numbers while the component keeps its fractions, so 2.7 is shown as 2.
MessagePtr GameMaster::AnnounceComponent(const ExtraComponent& component) const {
  MessagePtr m = NewMessage(MessageType::Kept(component.Type + "Start"));
  m->Param1 = TruncateToInt(component.Param1);
  m->Param2 = TruncateToInt(component.Param2);
  return m;
}

}  // namespace orvalen
