// What the screen shows between a touch and an action. Rules are tried out on copies only.
#include "app/hub/game_manager.h"
#include "battle/engine/game_master.h"
#include "battle/view/arena/arena_draft.h"
#include "battle/view/cards/card_controll_center.h"
#include "battle/view/cards/card_faces.h"
#include "battle/view/cards/card_place.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/monsters/monster_viewer.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "platform/core/lists.h"
#include "platform/core/numeric.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"

namespace orvalen {
namespace {

// The offset is taken from the parent's origin and not from where the card is now, so nudging
// twice does not carry it further.
void Nudge(const CardViewer& card, float up) {
  const Node& node = card.node();
  card.SlideTo(node.Parent()->ToWorld({0, up, 0}), 0.07f);
}

// Undoes what a preview did to the card of one slot: its place, its opacity and its numbers. An
// empty slot is passed over.
void ReturnToSlot(const CardPlace& place, float seconds, double multiplier) {
  if (place.realCard) {
    place.realCard->SlideTo(place.node().Position(), seconds);
    place.realCard->ChangeAlpha(1, 0.1f);
    place.realCard->UpdateStat(multiplier, StatAniType::None);
  }
}

// False when the battle no longer has the card.
bool ShowSkillsOn(CardViewer& card, const std::vector<SkillPtr>& skills, const GameMaster& master,
                  StatAniType kind, bool updateIcon) {
  // A card without cib, or one whose ID the battle does not find, keeps its face as it was.
  const CardInfoInBattle* state = card.cib ? master.GetBCB(card.cib->ID) : nullptr;
  if (state == nullptr) {
    return false;
  }
  card.ApplyCardInfoInBattle(master, *state, kind);
  if (updateIcon) {
    // The skills cover many casters, so a copy is cut down to those this card casts. UpdateSkill
    // then lights these icons and dims the rest.
    std::vector<SkillPtr> own = skills;
    std::erase_if(own, [&](const SkillPtr& skill) { return skill->CasterCardID != state->ID; });
    card.UpdateSkill(own);
  }
  return true;
}

bool IsHelpedByLeader(int cardID, const std::vector<SkillPtr>& skills) {
  return std::ranges::any_of(skills, [&](const SkillPtr& skill) {
    return skill->LeaderSkill && Contains(skill->affectedCardIds, cardID);
  });
}

}  // namespace

void GameView::SwapPreview(int moverIndex, int targetIndex) {
  // Field and hand share one numbering, with the hand from kFirstHandSlot on. Dragging hand slot
  // kFirstHandSlot + 2 onto field slot 1, or the reverse, gives fieldIndex 1 and handIndex 2 both
  // times. One index must be of the field and the other of the hand.
  const bool fromHand = moverIndex >= CardPlace::kFirstHandSlot;
  const int fieldIndex = fromHand ? targetIndex : moverIndex;
  const int handIndex = (fromHand ? moverIndex : targetIndex) - CardPlace::kFirstHandSlot;
  const Ref<CardViewer> inHand = FindViewOf(State().hand.at(handIndex));
  const Ref<CardViewer> onField = FindViewOf(State().field.at(fieldIndex));
  // A finger resting on the same pair would otherwise replay the sound and the trial again and
  // again.
  if (!inHand || !onField || (inHand == previewingHand && onField == previewingField)) {
    return;
  }
  ccc->SwapPreviewStarted(fieldIndex, handIndex);
  if (!onField->cib->OkayToBeInHand) {
    return;
  }
  PlaySound(soundCardSnap);

  // The swap is carried out on a copy, so the real battle keeps its cards and combinations
  // whatever the trial yields.
  GameMaster preview = master->Preview();
  preview.testfunc(handIndex, fieldIndex);
  preview.RecomputeCombinations();
  const double multiplier = preview.battle().currentMultiplier();
  UpdateCombination(StatAniType::SwapPreview, static_cast<float>(multiplier),
                    &preview.battle().combos);
  // This must follow UpdateCombination, which has just put the trial multiplier on the cards in
  // the field slots. The one that would leave goes back to its bare numbers, and the one that
  // would come in gets the multiplier.
  onField->UpdateStat(1, StatAniType::None);
  inHand->UpdateStat(multiplier, StatAniType::None);
  // The cursor card is the copy of the card being dragged, so it shows the numbers of the place it
  // is heading for: multiplied on the field, bare in the hand. The card it would replace leans out
  // of its slot.
  if (fromHand) {
    ccc->cursorCard->UpdateStat(multiplier, StatAniType::SwapPreview);
    Nudge(*onField, -50);
  } else {
    ccc->cursorCard->UpdateStat(1, StatAniType::None);
    Nudge(*inHand, 50);
  }
  previewingHand = inHand;
  previewingField = onField;
}

void GameView::DiscardPreview(int fieldIndex) {
  const Ref<CardViewer> card = FindViewOf(State().field.at(fieldIndex));
  if (!card || card == previewingField) {
    return;
  }
  // A tenth of the way from the slot to the discard area: with the slot at x 0 and the area at x
  // 400, the card goes to x 40. It is measured from the slot, so an earlier shift does not add up.
  card->SlideTo(
      Lerp(fieldPlaces.at(fieldIndex)->node().Position(), discardAreaPos->Position(), 0.1f), 0.1f);
  previewingField = card;
  PlaySound(soundField);
  ccc->DiscardPreviewStarted(fieldIndex);
}

void GameView::CancelPreview(float moveTime) {
  for (const Ref<HandCardPlace>& place : handPlaces) {
    // Hand cards go back to a multiplier of 1 and field cards to that of the real battle. The
    // titles and the total are not touched here, so a caller that needs them restored must call
    // UpdateCombination too.
    ReturnToSlot(*place, moveTime, 1);
    place->cursorCard->UpdateStat(1, StatAniType::None);
  }
  ccc->SwapPreviewEnded();
  for (const Ref<FieldCardPlace>& place : fieldPlaces) {
    ReturnToSlot(*place, moveTime, static_cast<float>(State().currentMultiplier()));
  }
  // Forgetting the pair lets the same two cards be previewed again.
  PreviewClear();
}

void GameView::PreviewClear() {
  previewingHand = nullptr;
  previewingField = nullptr;
}

void GameView::SwapCard(int cardIndexA, int cardIndexB, bool fromField) {
  // The preview is undone before the action is sent, so that the cards set out from their own
  // slots.
  CancelPreview(0.15f);
  UserAction swap("SwapCard", cardIndexA, cardIndexB);
  swap.ExtraBool = fromField;
  if (Send(swap)) {
    PauseFieldAnimViewer();
  } else {
    // On refusal the cards are put in their slots with no slide time, and -1 brings back the
    // current multiplier with the battle's own combinations.
    CancelPreview(0);
    UpdateCombination(StatAniType::None, -1);
  }
}

void GameView::Discard(int cardIndex) {
  // Only the card that DiscardPreview has drawn out may be discarded, and cardIndex is compared
  // with its field slot.
  if (!previewingField || previewingField->fieldIndex != cardIndex) {
    return;
  }
  if (!Send({"Discard", cardIndex, 0})) {
    CancelPreview(0.15f);
    return;
  }
  Hub().OnQuestEvent("AfterDiscard", 1, State().combos);
  // The preview is forgotten without sliding the card back, unlike after a refusal.
  PreviewClear();
  PauseFieldAnimViewer();
}

void GameView::PreviewingRecover(const GameMaster& _master, bool view) const {
  const BattleSnapShot& battle = _master.battle();
  const auto multiplier = static_cast<float>(battle.currentMultiplier());
  const auto ratio = static_cast<float>(GameMaster::GetRecoverRatio(battle.User.userBuffList));
  int sum = 0;
  for (const int cardID : battle.field) {
    const CardInfoInBattle* card = battle.GetBCB(cardID);
    if (view && card != nullptr && !card->noHeal()) {
      const auto recover = static_cast<float>(card->GetRcv(battle) * card->GetRcvCnt(battle));
      // Rounded down twice for each card. A recovery of 33 at multiplier 1.5 gives 49.5, so 49; a
      // ratio of 1.1 makes that 53.9, so 53. Rounding once at the end would give 54. The sum wraps
      // on overflow. With `view` false it stays 0, which is still passed on.
      sum = WrappingAdd(sum, FloorToInt(ratio * std::floor(multiplier * recover)));
    }
  }
  userInfo->previewingRecover(sum);
}

void GameView::UpdateDefaultSkill(bool immidiate, bool updateIcon) {
  GameMaster preview = master->Preview();
  // With no leader set, the copy shows what the cards' base skills do by themselves. The real
  // battle's leader is not changed.
  preview.currentLeaderCardID = kEmptySlot;
  preview.ApplyCardBaseSkill();
  UpdateAppliedSkills(preview.GetActivatableSkills(-1), preview, immidiate, updateIcon);
  if (updateIcon) {
    userInfo->UpdateUserMagicIcon(preview.user().userBuffList);
    userInfo->UpdateInfo(preview.user());
    if (arenaCardSelector && arenaCardSelector->IsActiveSelf()) {
      arenaCardSelector->ShowDraftedHealth();
    }
  }
}

void GameView::UpdateAppliedSkills(const std::vector<SkillPtr>& skills, const GameMaster& master_,
                                   bool immidiate, bool updateIcon) {
  if (updateIcon) {
    userInfo->UpdateSkillIcons(skills);
  }
  const StatAniType kind = immidiate ? StatAniType::None : StatAniType::GoToBetter;
  for (size_t index = 0; index < cardPlaces.size(); ++index) {
    const CardPlace& place = *cardPlaces[index];
    const Ref<CardViewer>& card = place.realCard;
    // The cursor card is updated first, and if the battle lacks its card the real one is not
    // tried. A true result also means that `card` and its cib exist, which the tag below relies
    // on.
    const bool shown = ShowSkillsOn(*place.cursorCard, skills, master_, kind, updateIcon) && card &&
                       ShowSkillsOn(*card, skills, master_, kind, updateIcon);
    // Cards in the hand are no part of the combination.
    if (shown && index >= fieldPlaces.size()) {
      // Has to come after ShowSkillsOn, which has just shown the numbers with the battle's
      // multiplier.
      card->UpdateStat(1, StatAniType::None);
    }
    Node& tag = *effLeaderSkillTag.at(index);
    tag.SetActive(shown && IsHelpedByLeader(card->cib->ID, skills));
    if (tag.IsActiveSelf()) {
      // The tag hangs on the card and not on the slot, so it moves along with it.
      tag.SetParent(card);
      ClientUtil::InitTransform(tag);
    }
  }
}

void GameView::UpdateLeaderCardView(const CardInfoInBattle& ci, const GameMaster& master_,
                                    const std::vector<SkillPtr>& skills) const {
  leaderView->SetActive(true);
  leaderCardViewInBattle->Apply(ci, master_, skills, ViewOf(ci.ID));
}

void GameView::ToggleLeaderCardView(bool t) const {
  leaderView->SetActive(t);
}

void GameView::SetFirstTarget(const Ref<MonsterViewer>& mv) {
  // While the battle is being processed no monster can be picked, but a null one still clears the
  // target.
  if (mv && waitingForProcess) {
    return;
  }
  // Choosing the marked monster again takes the mark off. The mark then goes back to uiRoot, so it
  // does not stay under that monster.
  if (!mv || mv->monsterInfoDepricated.ID == firstTargetID) {
    firstTargetMark->SetActive(false);
    firstTargetMark->SetParent(uiRoot, Keep::Local);
    firstTargetID = -1;
    return;
  }
  firstTargetID = mv->monsterInfoDepricated.ID;
  ShowFirstTarget(firstTargetID);
  StageInfo* stage = master->battle().DungeonInfo.GetCurrentStage();
  // Only a notice: the target chosen above stays set even when another monster taunts.
  if (stage != nullptr && stage->GetTauntMonster() != nullptr &&
      !mv->monsterInfoDepricated.IsTaunt()) {
    Hub().Toast(ClientUtil::GetLocalStr("TAUNT_MON_ATK_FIRST"), ToastHeightUnderMonsters());
  }
}

void GameView::ShowFirstTarget(int monsterID) const {
  // A recorded attack may aim at a monster that is not there.
  if (const Ref<MonsterViewer>* monster = monsterMap.Find(monsterID)) {
    firstTargetMark->SetParent(*monster);
    ClientUtil::InitTransform(firstTargetMark);
    firstTargetMark->SetActive(true);
  }
}

void GameView::UpdateSwapChanceText() const {
  const int chances = master->user().CurrentSwapChance;
  swapChanceText->SetText(fmt::format("SwapChance : {}", chances));
  swapChanceText->SetColor(chances != 0 ? Color::White() : Theme::GetColor("danger"));
}

Routine GameView::RollbackColor(Ref<CardViewer> cv, CardAttribute atb) {
  // Waits until the front is out of sight, so the colour does not change before the player's eyes.
  // The card may be gone by then, which ends the wait and is checked again after it.
  co_await While([cv] { return cv && cv->frontSide->IsActive(); });
  if (cv) {
    cv->UpdateColor(atb);
  }
}

}  // namespace orvalen
