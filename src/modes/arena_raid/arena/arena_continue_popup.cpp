/*
 * Lists the arena prizes won so far and sends the player's choice to the battle. Apply rebuilds
 * the lines from a hidden template; Yes answers at once, while No goes through a confirmation to
 * ReallyNo, and both ways end in Answer.
 */
#include "modes/arena_raid/arena/arena_continue_popup.h"

#include "app/hub/game_manager.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "foundations/client_util.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "shop/rewards/reward_bar.h"

namespace orvalen {

COMPONENT(ArenaContinuePopup, FIELD(arenaStageReward), FIELD(rewardGrid), HANDLER(Yes),
          HANDLER(No));

namespace {

constexpr int kGoOn = 1;
constexpr int kStop = 0;
const Vec3 kConfirmAt(0, 40, 0);

}  // namespace

void ArenaContinuePopup::OnWake() {
  // The template stays hidden, so Apply has to switch each copy on.
  arenaStageReward->SetActive(false);
}

void ArenaContinuePopup::OnDisabled() {
  // The battle view may already be gone when this is disabled.
  if (GameView::gv) {
    GameView::gv->userInfo->EndScouter();
  }
}

void ArenaContinuePopup::Apply(int currentStage, std::span<const GeneralReward> rewardList) {
  node().SetActive(true);
  rewardGrid->node().DestroyChildren();
  // With currentStage 2 and five prizes, stages 0 and 1 get lines numbered 1 and 2, and the
  // template takes number 3. At 5 there are five lines and the template is left as it was.
  for (int stage = 0; stage < currentStage && stage < std::ssize(rewardList); ++stage) {
    const Ref<RewardBar> line = Instantiate(arenaStageReward, rewardGrid);
    line->SetActive(true);
    line->ApplyReserved(stage + 1, rewardList[stage].ToDictionary());
  }
  rewardGrid->Reposition();
  // The coming stage's prize waits on the hidden template; the battle's own line shows it once
  // the stage is under way.
  if (currentStage >= 0 && currentStage < std::ssize(rewardList)) {
    arenaStageReward->ApplyReserved(currentStage + 1, rewardList[currentStage].ToDictionary());
  }
}

void ArenaContinuePopup::Yes() {
  Answer(kGoOn);
}

void ArenaContinuePopup::No() {
  // The popup stays up behind the question, so declining leaves the choice open.
  Hub().ShowYesNoPopUpBox(ClientUtil::GetLocalStr("LABEL_STOP_CONFIRM"),
                          IfAlive(&ArenaContinuePopup::ReallyNo), {}, {}, kConfirmAt,
                          TextAlign::Auto);
}

void ArenaContinuePopup::ReallyNo() {
  Answer(kStop);
}

void ArenaContinuePopup::Answer(int goOn) {
  node().SetActive(false);
  GameView::gv->Send(UserAction("ArenaAnswer", goOn));
}

}  // namespace orvalen
