// The battle screen's side of an arena's draft: the rules' messages, played on the draft panel.

#include "battle/view/arena/arena_draft.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/count.h"
#include "modes/arena_raid/arena/arena_continue_popup.h"
#include "modes/arena_raid/arena/arena_starter.h"
#include "platform/core/numeric.h"
#include "platform/ui/label.h"

namespace orvalen {

MESSAGE_HANDLER(ArenaStart);
MESSAGE_HANDLER(ArenaCardCandidate);
MESSAGE_HANDLER(OnPickExtraCard);
MESSAGE_HANDLER(DropSelectableCards);
MESSAGE_HANDLER(ArenaAskPopupStart);

namespace {

constexpr float kPresetFlight = 8;
constexpr float kRebuilt = 1000;

}  // namespace

// The draft has no field, so the combinations' plaque has nothing to multiply, and until the draft
// opens the gauges have nothing to hold; they go on counting, unseen. The draft shows the gauges'
// figures again with the deck's health so far.
void GameView::HideTextInArenaBegin(bool isTransparent) const {
  const Vec3 scale = isTransparent ? Vec3(0, 0, 0) : Vec3(1, 1, 1);
  totalMulText->node().Parent()->SetLocalScale(scale);
  for (const Ref<Label>& label : {userInfo->hpText, userInfo->manaBar->text}) {
    label->node().SetLocalScale(scale);
  }
}

// A replay goes straight to the draft.
Routine GameView::ArenaStart(MessagePtr m) {
  SoundManager::Instance()->PlayMusic(arenaBgm);
  exitOption->SetActive(false);
  // The back key waits for the panel to open.
  showExitFunc = [] {};
  HideTextInArenaBegin(true);
  if (replaying) {
    co_await FlyPresetsToDraft();
  } else {
    arenaStarter->node().SetActive(true);
    co_await arenaStarter->Show();
    arenaStarter->node().SetActive(false);
  }
  co_await arenaCardSelector->Open();
  showExitFunc = IfAlive(&GameView::ShowExit);
  co_await Act(m->children);
}

Routine GameView::FlyPresetsToDraft() {
  ForeseeTheBattleNow();
  PlaySound(soundShuffle);
  arenaCardSelector->node().SetActive(true);
  int depth = 0;
  for (const int id : State().used) {
    arenaCardSelector->GoToSelectedDeck(ViewOf(id), depth++, kPresetFlight);
    arenaCardSelector->UpdateCardCount();
    co_await Seconds(0.02);
  }
  // A run taken up again comes this way without the panel's opening, which counts the totals.
  arenaCardSelector->CalcStat(0, 0, 0);
}

Routine GameView::ArenaCardCandidate(MessagePtr m) {
  const std::span<const int> candidates = m->Params.List<int>("Candidates");
  co_await arenaCardSelector->OnCandidate({candidates.begin(), candidates.end()}, m->Param1,
                                          m->Param2);
  co_await Act(m->children);
}

Routine GameView::OnPickExtraCard(MessagePtr m) {
  co_await arenaCardSelector->OnChoose(m->Param1, m->Param2);
  co_await Act(m->children);
}

Routine GameView::DropSelectableCards(MessagePtr m) {
  const std::span<const int> dropped = m->Params.List<int>("DroppedCardIDs");
  co_await arenaCardSelector->DropSelectableCards({dropped.begin(), dropped.end()});
  co_await Act(m->children);
}

// The question waits for its answer while the new stage comes in behind it.
Routine GameView::ArenaAskPopupStart(MessagePtr m) {
  arenaContinue->Apply(m->Param1, State().User.reservedRewards);
  co_await Act(m->children);
}

Routine GameView::CloseArenaDraft() {
  if (arenaCardSelector->IsActiveSelf()) {
    co_await arenaCardSelector->Close();
    HideTextInArenaBegin(false);
  }
}

void GameView::RebuildArenaDraft(const ExtraComponent& offer) {
  HideTextInArenaBegin(true);
  arenaCardSelector->node().SetActive(true);
  int depth = 0;
  for (const int id : State().used) {
    const Ref<CardViewer> card = ViewOf(id);
    card->node().SetLocalAngles({0, 180, 0});
    card->node().SetPosition(arenaCardSelector->battleDeckPos->Position());
    arenaCardSelector->GoToSelectedDeck(card, depth++, kRebuilt);
  }
  arenaCardSelector->UpdateCardCount();
  arenaCardSelector->CalcStat(0, 0, 0);
  StartRoutine(arenaCardSelector->OnCandidate(offer.Params, TruncateToInt(offer.Param1),
                                              TruncateToInt(offer.Param2)));
}

}  // namespace orvalen
