#pragma once

#include <cstdint>
#include <vector>

#include "battle/view/cards/card_controller.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

struct CardInfoInBattle;

class ArenaCardsSelector;
class Button;
class Count;
class Label;

// The held candidate, which looks for the deck under it.
class SelectableCardController : public CardController {
 public:
  void OnFrame() override { UpdateUpdate(); }
};

// One of the three candidates of a draft step. Pressing it lifts a copy that follows the finger.
class CandidateCardPlace : public Behaviour, public PointerListener {
 public:
  void OnPress(bool pressed) override;

  Ref<ArenaCardsSelector> center;
  Ref<CardViewer> cursorCard;
  // The candidate lying here, if any.
  Ref<CardViewer> cardddd;
  int index = 0;
  bool selected = false;
};

// The arena deck: a candidate let go here joins it.
class ArenaCardSelectArea : public Behaviour, public IHover, public IDrop {
 public:
  bool Hover(bool bOn, CardController& cc) override;
  bool Drop(CardController& cc) override;

  Ref<ArenaCardsSelector> acs;
  Ref<Node> hint;
  bool hovering = false;
};

// The draft panel of an arena battle. The rules choose the candidates and take the picks; this
// shows them, and sends what the player does.
class ArenaCardsSelector : public Behaviour {
 public:
  static constexpr int ARENA_SELECTED_CARD_DEPTH = 99;
  static constexpr int ARENA_MAX_TIER = 3;

  // Shows the panel with the deck so far.
  Routine Open();
  Routine OnCandidate(std::vector<int> candidateIds, int tier, int mulligans);
  Routine OnChoose(int cardID, int depth);
  Routine DropSelectableCards(std::vector<int> cardIDs);
  Routine Close();
  void Mulligan();
  // Lays the card face down on the arena deck, at that height.
  void GoToSelectedDeck(const Ref<CardViewer>& cv, int depth, float strength) const;
  void CandidatePressed(CandidateCardPlace& place, bool pressed);
  void ShowCandidateSkills(const CardInfoInBattle& candidate) const;
  // Sends the pick of the candidate in that slot. False when the rules refuse it.
  bool Pick(int index);
  void UpdateCardCount() const;
  // The deck's attack, recovery and health, with what a card held over it would add, which also
  // rises over each total.
  void CalcStat(int atk, int rcv, int hlh);
  // The totals with that candidate added.
  void CalcStat(const CardInfoInBattle& candidate);
  void ShowDraftedHealth() const;

  void OnWake() override;

  std::vector<Ref<CandidateCardPlace>> candidates;
  Ref<Node> battleDeckPos;
  Ref<Node> deckArea;
  Ref<Label> tierCount;
  Ref<Label> cardCount;
  Ref<Label> labelMulliganCnt;
  Ref<Button> btnMulligan;
  Ref<Count> totalAtk;
  Ref<Count> totalRcv;
  Ref<Count> totalHlh;
  Ref<Node> numEffectTemplate;
  // Where a picked card is shown on its way to the deck.
  Ref<Node> cardShowPos;
  int mulliganCnt = 0;
  int lastTier = -1;

 private:
  void UpdateTierIndicator(int tier) const;
  void BlockInput(bool blocked);
  bool IsOverDeck(const Vec3& worldPosition) const;
  void AddNumEff(const Ref<Count>& total, int value) const;
  Routine GoToArenaDeck(Ref<CardViewer> card, int depth);

  std::vector<int> candidateList_;
  bool dealing_ = false;
  int picks_ = 0;
  // The attack and recovery of the cards drafted so far, as last counted during the draft, and
  // those of the last card picked, as it was offered.
  int64_t draftedAtk_ = 0;
  int64_t draftedRcv_ = 0;
  int lastPickAtk_ = 0;
  int lastPickRcv_ = 0;
};

}  // namespace orvalen
