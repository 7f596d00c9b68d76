#include "battle/view/arena/arena_draft.h"

#include "battle/view/cards/card_viewer.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"
#include "platform/core/scoped_value.h"
#include "platform/input/collider.h"
#include "platform/motion/spring_mover.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(SelectableCardController);
COMPONENT(CandidateCardPlace, FIELD(center), FIELD(cursorCard), FIELD(index));
COMPONENT(ArenaCardSelectArea, FIELD(acs), OPTIONAL(hint));
COMPONENT(ArenaCardsSelector, FIELD(candidates), FIELD(battleDeckPos), FIELD(deckArea),
          FIELD(tierCount), FIELD(cardCount), FIELD(labelMulliganCnt), FIELD(btnMulligan),
          FIELD(totalAtk), FIELD(totalRcv), FIELD(totalHlh), FIELD(numEffectTemplate),
          OPTIONAL(cardShowPos), HANDLER(Mulligan));

using ClientUtil::GetLocalStr;

namespace {

constexpr float kHeldScale = 1.1f;
constexpr float kBeforeCandidates = 0.2f;
constexpr float kAddedScale = 0.7f;
constexpr float kAddedLifetime = 2;
// What a card would add rises between these heights over its total: clear of the total below and
// of the deck's count above.
constexpr float kAddedFrom = 28;
constexpr float kAddedTo = 58;

const DeckOverideInfo& Draft() {
  return GameView::State().DeckOverideInfo;
}

// After the last pick the rules have dealt the deck into the battle, while the panel still plays
// the pick out; what it counts then is no longer the draft's.
bool DraftIsOver() {
  return FindComponent(GameView::State().DungeonInfo.ExtraComponents, ComponentType::kCandidates) ==
         nullptr;
}

// The draft's cards ease into place over their last pixels for some time after they seem to have
// come to rest; shown in whole pixels, they change the picture only where they cross one.
void ComesToRestInWholePixels(const Ref<CardViewer>& card) {
  if (const Ref<SpringMover> flight = card->Get<SpringMover>()) {
    flight->wholePixels = true;
  }
}

}  // namespace

void CandidateCardPlace::OnPress(bool pressed) {
  if (center && (cardddd || !pressed)) {
    center->CandidatePressed(*this, pressed);
  }
}

bool ArenaCardSelectArea::Hover(bool bOn, CardController& cc) {
  if (!cc.Get<SelectableCardController>()) {
    return true;
  }
  if (bOn && hovering) {
    return false;
  }
  hovering = bOn;
  if (hint) {
    hint->SetActive(bOn);
  }
  if (bOn && cc.cardViewer && cc.cardViewer->cib) {
    acs->CalcStat(*cc.cardViewer->cib);
  } else {
    acs->CalcStat(0, 0, 0);
  }
  // Over the deck, the card's skills would hide where it goes.
  GameView::gv->ToggleLeaderCardView(!bOn);
  return true;
}

bool ArenaCardSelectArea::Drop(CardController& cc) {
  if (!cc.Get<SelectableCardController>() || !cc.cardViewer) {
    return false;
  }
  hovering = false;
  if (hint) {
    hint->SetActive(false);
  }
  return acs->Pick(cc.cardViewer->fieldIndex);
}

void ArenaCardsSelector::OnWake() {
  ListenUntilDestroyed(RadioStation::OnBlockGameCardInput, [this] { BlockInput(true); });
  ListenUntilDestroyed(RadioStation::OnUnblockGameCardInput, [this] { BlockInput(false); });
  btnMulligan->SetEnabled(false);
}

void ArenaCardsSelector::BlockInput(bool blocked) {
  btnMulligan->SetEnabled(!blocked && mulliganCnt > 0);
}

void ArenaCardsSelector::UpdateCardCount() const {
  const int total = Draft().TotalCardCount();
  cardCount->SetText(
      Format("{0:N0} / {1:N0}", DraftIsOver() ? total : CountOf(GameView::State().used), total));
}

void ArenaCardsSelector::UpdateTierIndicator(int tier) const {
  const DeckOverideInfo& draft = Draft();
  const int presets = CountOf(draft.PresetDeck);
  int picked = 0;
  for (const int id : GameView::State().used) {
    if (id >= presets && GameView::master->Card(id).GetMasterCard().Tier == tier) {
      ++picked;
    }
  }
  const int total = tier < CountOf(draft.ExtraCardTier) ? draft.ExtraCardTier[tier] : 0;
  tierCount->SetText(
      Format(GetLocalStr(fmt::format("ARENA_SELECT_CARD_TIER_{}", tier)), picked, total));
}

void ArenaCardsSelector::CalcStat(int atk, int rcv, int hlh) {
  const BattleSnapShot& state = GameView::State();
  const auto show = [](const Ref<Count>& total, double value) {
    if (total) {
      total->SetGauge(value, value, false);
    }
  };
  // Once the deck is whole, the rules have dealt it into the battle: its attack and recovery are
  // those of the cards drafted before the last, as the draft counted them, with the last pick's
  // own, and its health is what the battle starts with, which the skills that work at the start
  // may raise further still.
  if (DraftIsOver()) {
    show(totalAtk, static_cast<double>(draftedAtk_ + lastPickAtk_));
    show(totalRcv, static_cast<double>(draftedRcv_ + lastPickRcv_));
    show(totalHlh, state.User.maxHP);
    ShowDraftedHealth();
    return;
  }
  int64_t attack = 0;
  int64_t recovery = 0;
  int64_t health = hlh;
  for (const int id : state.used) {
    const CardInfoInBattle& card = GameView::master->Card(id);
    attack += TruncateToInt(card.GetAtk(state));
    recovery += TruncateToInt(card.GetRcv(state));
    health += card.Hlh;
  }
  draftedAtk_ = attack;
  draftedRcv_ = recovery;
  attack += atk;
  recovery += rcv;
  // The health that the battle will start with, as the buffs held at its start raise it.
  const auto starting = [&state](int64_t deckHealth) {
    return state.User.StartingMaxHP(
        TruncateToInt(static_cast<double>(deckHealth) * state.User.MaxHPRatio));
  };
  show(totalAtk, static_cast<double>(attack));
  show(totalRcv, static_cast<double>(recovery));
  show(totalHlh, starting(health));
  ShowDraftedHealth();
  AddNumEff(totalAtk, atk);
  AddNumEff(totalRcv, rcv);
  AddNumEff(totalHlh, starting(health) - starting(health - hlh));
}

// The rules count the deck's health once it is whole; until then the gauge below holds what the
// cards drafted so far bring, as the totals do without the card held over the deck.
void ArenaCardsSelector::ShowDraftedHealth() const {
  const BattleSnapShot& state = GameView::State();
  int64_t health = 0;
  // As the rules will count it when the deck is whole, from each card's own health.
  for (const int id : state.used) {
    health += GameView::master->Card(id).HthOrigin;
  }
  // Once the deck is whole, the rules have counted its health themselves.
  const int drafted = DraftIsOver() ? state.User.maxHP
                                    : state.User.StartingMaxHP(TruncateToInt(
                                          static_cast<double>(health) * state.User.MaxHPRatio));
  UserInfoViewer& gauges = *GameView::gv->userInfo;
  gauges.UpdateHealthShieldBar(drafted, 0, drafted, true);
  for (const Ref<Label>& label : {gauges.hpText, gauges.manaBar->text}) {
    label->node().SetLocalScale(Vec3(1, 1, 1));
  }
}

void ArenaCardsSelector::CalcStat(const CardInfoInBattle& candidate) {
  const BattleSnapShot& state = GameView::State();
  CalcStat(TruncateToInt(candidate.GetAtk(state)), TruncateToInt(candidate.GetRcv(state)),
           candidate.Hlh);
}

void ArenaCardsSelector::AddNumEff(const Ref<Count>& total, int value) const {
  if (value == 0 || !total || !numEffectTemplate) {
    return;
  }
  const Ref<NumEffect> number = Instantiate(numEffectTemplate, total->node())->Get<NumEffect>();
  ClientUtil::InitTransform(number->node());
  number->SetPrefix(value > 0 ? "+" : "");
  number->SetValue(value);
  number->SetFontColor(Color::White());
  number->SetFontScale(kAddedScale);
  number->rise->from.y = kAddedFrom;
  number->rise->to.y = kAddedTo;
  number->node().Destroy(kAddedLifetime);
}

Routine ArenaCardsSelector::Open() {
  node().SetActive(true);
  UpdateCardCount();
  CalcStat(0, 0, 0);
  labelMulliganCnt->SetText(Format("{0:N0} / {1:N0}", mulliganCnt,
                                   MasterTable::Instance().Constants().ArenaMulliganCount));
  // The panel is up already as the deck flies to it: a beat before the first candidates are dealt.
  co_await Seconds(kBeforeCandidates);
}

Routine ArenaCardsSelector::OnCandidate(std::vector<int> candidateIds, int tier, int mulligans) {
  mulliganCnt = mulligans;
  if (lastTier == -1) {
    lastTier = tier;
  }
  UpdateTierIndicator(lastTier);
  labelMulliganCnt->SetText(Format("{0:N0} / {1:N0}", mulliganCnt,
                                   MasterTable::Instance().Constants().ArenaMulliganCount));
  candidateList_ = candidateIds;
  // A card picked before the others are dealt would take them out of the battle before they show.
  const ScopedValue dealing(dealing_, true);
  GameView& view = *GameView::gv;
  for (int i = 0; i < CountOf(candidateIds) && i < CountOf(candidates); ++i) {
    const Ref<CardViewer> card = view.CreateCard(GameView::master->Card(candidateIds[i]));
    CandidateCardPlace& place = *candidates[i];
    card->fieldIndex = i;
    view.MoveCard(card, place.node(), Vec3(), ARENA_SELECTED_CARD_DEPTH, 10);
    ComesToRestInWholePixels(card);
    card->ScaleTo(1, 0.1f);
    card->FrontFlip(false, 0.3f, 0.1f);
    card->ShowAnimViewer();
    PlaySound(view.soundField);
    place.cardddd = card;
    co_await Seconds(0.1);
  }
  UpdateTierIndicator(tier);
  UpdateCardCount();
  lastTier = tier;
  co_await Seconds(0.5);
  btnMulligan->SetEnabled(mulliganCnt > 0);
}

void ArenaCardsSelector::CandidatePressed(CandidateCardPlace& place, bool pressed) {
  const Ref<CardViewer> cursor = place.cursorCard;
  if (pressed && dealing_) {
    return;
  }
  if (pressed) {
    cursor->cib = place.cardddd->cib;
    cursor->fieldIndex = place.index;
    CardController::RemoveFrom(cursor->node());
    cursor->node().SetActive(true);
    cursor->Init();
    cursor->UpdateInfo(*GameView::master);
    cursor->ChangeAlpha(1, 0);
    cursor->ScaleTo(kHeldScale, 0.08f);
    place.cardddd->ChangeAlpha(0.5f, 0.2f);
    place.selected = true;
    deckArea->Get<BoxCollider>()->SetEnabled(true);
    cursor->node().Add<SelectableCardController>();
    ShowCandidateSkills(*cursor->cib);
    return;
  }
  if (!place.selected) {
    return;
  }
  place.selected = false;
  const int picksBefore = picks_;
  if (const Ref<SelectableCardController> controller = cursor->Get<SelectableCardController>()) {
    controller->DragEnd();
  }
  // A card let go over the deck joins it, even where the deck's outline was not hit.
  if (picks_ == picksBefore && IsOverDeck(cursor->node().Position())) {
    Pick(place.index);
  }
  CardController::RemoveFrom(cursor->node());
  if (place.cardddd) {
    place.cardddd->ChangeAlpha(1, 0.2f);
  }
  deckArea->Get<BoxCollider>()->SetEnabled(false);
  GameView::gv->ToggleLeaderCardView(false);
  cursor->node().SetLocalPosition(Vec3());
  cursor->node().SetActive(false);
}

// What the card can grow into: its skills at its highest grade and level, over the held card.
void ArenaCardsSelector::ShowCandidateSkills(const CardInfoInBattle& candidate) const {
  const std::shared_ptr<CardInfo> best =
      CardInfo::CreateMockCardInfo(candidate.ID, candidate.MasterCardID, -1, -1, true);
  best->Init(nullptr);
  GameView::gv->UpdateLeaderCardView(CardInfoInBattle(*best), *GameView::master, {});
}

void ArenaCardsSelector::GoToSelectedDeck(const Ref<CardViewer>& cv, int depth,
                                          float strength) const {
  GameView::gv->MoveCard(cv, battleDeckPos, Vec3(0, static_cast<float>(depth), 0),
                         depth + ARENA_SELECTED_CARD_DEPTH, strength);
  ComesToRestInWholePixels(cv);
  cv->ScaleTo(1, 0.1f);
  cv->SetCardInputable(false);
  cv->BackFlip(0, false, 0.225f, 0.075f);
}

Routine ArenaCardsSelector::OnChoose(int cardID, int depth) {
  for (const Ref<CandidateCardPlace>& place : candidates) {
    if (place->cardddd && place->cardddd->cib && place->cardddd->cib->ID == cardID) {
      const Ref<CardViewer> card = std::exchange(place->cardddd, nullptr);
      card->ChangeAlpha(1, 0);
      card->ReleaseAnimViewer();
      PlaySound(GameView::gv->soundField);
      StartRoutine(GoToArenaDeck(card, depth));
    }
  }
  UpdateCardCount();
  CalcStat(0, 0, 0);
  co_await Seconds(0.25);
}

// The pick is shown for a moment before it joins the deck.
Routine ArenaCardsSelector::GoToArenaDeck(Ref<CardViewer> card, int depth) {
  if (cardShowPos) {
    GameView::MoveCard(card, cardShowPos, Vec3(), ARENA_SELECTED_CARD_DEPTH, 10);
    ComesToRestInWholePixels(card);
    co_await Seconds(0.3);
  }
  if (card) {
    GoToSelectedDeck(card, depth, 5);
  }
  co_await Seconds(0.15);
}

Routine ArenaCardsSelector::DropSelectableCards(std::vector<int> cardIDs) {
  GameView& view = *GameView::gv;
  for (const Ref<CandidateCardPlace>& place : candidates) {
    if (place->cardddd && place->cardddd->cib && Contains(cardIDs, place->cardddd->cib->ID)) {
      place->cardddd = nullptr;
    }
  }
  for (const int id : cardIDs) {
    if (const Ref<CardViewer> card = view.FindViewOf(id)) {
      card->ReleaseAnimViewer();
      view.AddEffect_(card, nullptr, "ParticleEffect/CloneDestroyEff", 1);
      card->node().Destroy();
      view.cardMap.erase(id);
    }
  }
  PlaySound(view.soundCloneDie);
  co_await Seconds(0.25);
}

Routine ArenaCardsSelector::Close() {
  const int total = Draft().TotalCardCount();
  if (lastTier >= 0) {
    const int last =
        lastTier < CountOf(Draft().ExtraCardTier) ? Draft().ExtraCardTier[lastTier] : 0;
    tierCount->SetText(
        Format(GetLocalStr(fmt::format("ARENA_SELECT_CARD_TIER_{}", lastTier)), last, last));
  }
  cardCount->SetText(Format("{0:N0} / {1:N0}", total, total));
  co_await Seconds(0.5);
  GameView& view = *GameView::gv;
  int depth = 0;
  for (const int id : GameView::State().used) {
    view.GoToUsed(id, depth++, 0, 10);
    co_await Seconds(0.02);
  }
  node().SetActive(false);
}

bool ArenaCardsSelector::Pick(int index) {
  // Counted before the rules take it: the last pick deals the deck into the battle at once.
  int atk = 0;
  int rcv = 0;
  if (index >= 0 && index < CountOf(candidates) && candidates[index]->cardddd &&
      candidates[index]->cardddd->cib) {
    const BattleSnapShot& state = GameView::State();
    atk = TruncateToInt(candidates[index]->cardddd->cib->GetAtk(state));
    rcv = TruncateToInt(candidates[index]->cardddd->cib->GetRcv(state));
  }
  if (!GameView::gv->Send(UserAction("PickExtraCard", index))) {
    return false;
  }
  lastPickAtk_ = atk;
  lastPickRcv_ = rcv;
  ++picks_;
  return true;
}

bool ArenaCardsSelector::IsOverDeck(const Vec3& worldPosition) const {
  const Vec3 local = deckArea->ToLocal(worldPosition);
  const Vec2 size = deckArea->Get<Widget>()->Size();
  return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

void ArenaCardsSelector::Mulligan() {
  if (!GameView::gv->waitingForProcess && mulliganCnt > 0) {
    GameView::gv->Send(UserAction("ExtraCardMulligan", 0));
  }
}

}  // namespace orvalen
