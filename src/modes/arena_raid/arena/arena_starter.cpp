#include "modes/arena_raid/arena/arena_starter.h"

#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/deck_previewer.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(ArenaStarter, FIELD(title), FIELD(previewer), FIELD(nextBtn), HANDLER(OnNext));

namespace {

constexpr float kBeforeTitle = 1;
constexpr float kTitleShown = 3;
constexpr float kPreviewShown = 2;
// As long as the sheet's own fade takes: the draft goes on as soon as it has gone.
constexpr float kPreviewFades = 0.3f;
// Just under the preview, where the name stood.
const Vec3 kNoticeAt(0, -60, 0);

// Forward from the start; in reverse from where each stands, so that what has shown fades out.
void PlayTweens(const Ref<Node>& node, bool forward) {
  for (const Ref<Tweener>& tween : node->GetAllInChildren<Tweener>()) {
    if (forward) {
      tween->ResetToBeginning();
      tween->PlayForward();
    } else {
      tween->PlayReverse();
    }
  }
}

}  // namespace

Routine ArenaStarter::Show() {
  GameView& view = *GameView::gv;
  nextBtn->SetActive(false);
  title->SetActive(false);
  co_await Seconds(kBeforeTitle);
  title->SetText(MasterTable::Instance().MasterDungeon[GameView::State().DungeonID()].GetName());
  title->SetActive(true);
  PlayTweens(title->node(), true);
  co_await Seconds(kTitleShown);

  std::vector<Ref<CardViewer>> cards;
  for (const auto& [id, card] : view.cardMap) {
    card->UpdateInfo(*GameView::master);
    cards.push_back(card);
  }
  previewer->node().SetActive(true);
  PlayTweens(previewer->node(), true);
  previewer->StartRoutine(previewer->ShowDeckPreview2(std::move(cards)));
  // The player looks at the deck meanwhile.
  view.ForeseeTheBattleNow();
  co_await Seconds(kPreviewShown);

  title->node().SetLocalPosition(kNoticeAt);
  title->SetText(ClientUtil::GetLocalStr("ARENA_START_SELECTED_CARD_NOTI"));
  PlayTweens(title->node(), true);
  nextBtn->SetActive(true);
  co_await Until([this] { return next_; });

  title->SetActive(false);
  co_await view.FlyPresetsToDraft();
  PlayTweens(previewer->node(), false);
  co_await Seconds(kPreviewFades);
  previewer->node().SetActive(false);
}

void ArenaStarter::OnNext() {
  next_ = true;
  nextBtn->SetActive(false);
}

}  // namespace orvalen
