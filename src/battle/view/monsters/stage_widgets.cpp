/*
 * Shows a battle's counters and its stage banner. The counters share Show, which restarts the
 * pulse only when the text really differs. The banner gathers its tweeners once on waking and
 * replays them at each enabling, so stageNum has to be set before the banner is switched on.
 */
#include "battle/view/monsters/stage_widgets.h"

#include "battle/engine/game_master.h"
#include "battle/view/game_view.h"
#include "foundations/core/localization.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(StageCounter, FIELD(turnCnt), FIELD(resetTweener));
COMPONENT(TurnLimitUI, BASE(StageCounter));
COMPONENT(GasDamageUI, BASE(StageCounter));
COMPONENT(StageIndicator, FIELD(label), HANDLER(Close));

void StageCounter::Show(int number) {
  SetActive(true);
  if (std::string text = std::to_string(number); text != turnCnt->Text()) {
    turnCnt->SetText(std::move(text));
    resetTweener->Reset();
  }
}

void StageIndicator::OnWake() {
  tweeners = GetAllInChildren<Tweener>(Include::Inactive);
}

void StageIndicator::OnEnabled() {
  for (const Ref<Tweener>& tweener : tweeners) {
    tweener->Restart();
  }
  const DungeonInfo& dungeon = GameView::State().DungeonInfo;
  // With five stages, stageNum 4 is the last, since 4 + 1 equals the count, while stageNum 3 gets
  // the numbered title with a 4.
  const bool isLast = stageNum + 1 == std::ssize(dungeon.Stages);
  if (isLast) {
    label->SetKey(dungeon.isBossDungeon ? "LABEL_BOSS_STAGE" : "LABEL_FINAL_STAGE");
  } else {
    label->SetText(Format(ClientUtil::GetLocalStr("LABEL_STAGE"), stageNum + 1));
  }
  PlaySound(isLast && dungeon.isBossDungeon ? "Boss" : "Turn");
}

}  // namespace orvalen
