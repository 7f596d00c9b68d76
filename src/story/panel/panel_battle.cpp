// A battle within a story: the loading screen raised above it, a local battle that starts and
// ends with no server call, the player revived after each fall, and the way back to the menus.
#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/content_blocker.h"
#include "battle/engine/game_master.h"
#include "battle/view/game_view.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "platform/core/strings.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/widget.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene.h"
#include "story/script/event_scene_shared_func.h"

namespace orvalen {
namespace {

constexpr std::string_view kUserDie = "UserDie";
constexpr float kLoadingSettle = 0.5f;
constexpr float kLoadedReport = 1;
constexpr float kBlackFade = 0.5f;
constexpr float kClear = 0.01f;

bool IsShow(std::string_view param) {
  return ToLower(param) == "show";
}

}  // namespace

Routine EventScenePanel::BattleLoading(EventSceneData row) {
  const Ref<orvalen::BattleLoading> loading = Hub().battleLoading;
  if (oriBattleLoadingLayer == -1) {
    oriBattleLoadingLayer = loading->node().Layer();
  }
  mainScene->Pause();
  if (IsShow(row.Param1)) {
    ClientUtil::SetLayerRecursive(loading, LayerByName("temp2"), true);
    Hub().ShowBattleLoading(nullptr);
    if (const MasterLoadingTip* tip = MasterTable::Instance().LoadingTip.Find(
            [&](const MasterLoadingTip& each) { return each.GameMod == row.Param2; })) {
      loading->Apply(*tip);
    }
    co_await Seconds(kLoadingSettle);
  } else {
    loading->OnLoadingFinished();
    co_await While([loading] { return loading && loading->IsActive(); });
    ClientUtil::SetLayerRecursive(loading, oriBattleLoadingLayer, true);
  }
  if (mainScene) {
    mainScene->Resume();
  }
}

// The script goes on over the battle as soon as its view exists, while the loading screen still
// covers it, and hears "CompleteBattleLoad" a second after the screen has gone.
Routine EventScenePanel::BattleStart(EventSceneData row) {
  TweenWidgetAlpha(blockerObj, 1, 0, 0);
  RollbackHelpers();
  mainScene->Pause();
  const MasterDungeon& dungeon = MasterTable::Instance().MasterDungeon[ParseInt(row.Param1)];
  GameManager& hub = Hub();
  hub.ClearBattleProgress();
  hub.ResetOneBattleProgress();
  hub.user.SetBattleSnapshotForLocalBattle(dungeon.ID);
  co_await hub.LoadBattleScene();
  co_await Until([] { return static_cast<bool>(GameView::gv); });
  GameView::gv->eventSceneBattle = true;
  InitForBattle();
  mainScene->Resume();
  co_await While([] {
    return (Hub().battleLoading && Hub().battleLoading->IsActive()) || Hub().WaitBoxShowing();
  });
  if (oriBattleLoadingLayer != -1) {
    ClientUtil::SetLayerRecursive(Hub().battleLoading, oriBattleLoadingLayer, true);
  }
  EventScene::Show(battleBackgroundCover->node(), true, 0);
  co_await Seconds(kLoadedReport);
  OnEvent("CompleteBattleLoad");
  co_await NextFrame();
  TweenWidgetAlpha(blockerObj, kClear, 0, 0);
}

Routine EventScenePanel::GoMainMenu(EventSceneData /*row*/) {
  RollbackHelpers();
  mainScene->Pause();
  if (GameView::gv) {
    if (blackObj) {
      EventScene::Show(blackObj, true, kBlackFade);
    }
    co_await Seconds(kBlackFade);
    Hub().ClearBattleProgress();
    Hub().ResetOneBattleProgress();
    Hub().user.ClearBattleData();
    if (!MainMenuController::obj) {
      LoadScene("MainMenu");
    }
  } else if (!MainMenuController::obj) {
    LoadScene("MainMenu");
  }
  co_await Until([] { return static_cast<bool>(MainMenuController::obj); });
  if (mainScene) {
    mainScene->Resume();
  }
}

Routine EventScenePanel::CheckBattleSkip(EventSceneData /*row*/) {
  skipMsg = "POPUP_BATTLE_SKIP";
  skipBtn->SetActive(!ContentBlocker::CheckBlocking("SkipTutorial"));
  co_return;
}

Routine EventScenePanel::BattleUI(EventSceneData row) {
  if (GameView::gv) {
    GameView::gv->ShowBattleUI(IsShow(row.Param1));
  }
  co_return;
}

// Revives the player after every fall until the end event comes. The fall it waits for is taken
// out of the awaited events at the end, so that a later guided wait is not held by it.
Routine EventScenePanel::Resurrection(EventSceneData row) {
  mainScene->Pause();
  const std::vector<std::string> said = EventScene::Split(row.Param2);
  const std::string endEvent(Trim(row.Param1));
  waitEvents.insert(std::string(kUserDie));
  if (!waitEvents.contains(row.Param1)) {
    waitEvents.insert(endEvent);
  }
  while (true) {
    if (waitEvents.contains(kUserDie)) {
      if (waitEvents.size() == 1) {
        break;
      }
      co_await NextFrame();
      continue;
    }
    if (said.size() >= 3) {
      co_await sharedFunc->TalkLine(
          EventSceneData().Apply("TalkBoxOther", said[0] + "," + said[1], said[2], 0, 0));
    }
    mainScene->Pause();
    waitEvents.insert(std::string(kUserDie));
    if (GameView::master && GameView::gv) {
      GameView::gv->PushHistory(GameView::master->Action(UserAction("Resurrect", 1), true));
    }
    blockerWidget->SetAlpha(0);
    TweenWidgetAlpha(blockerObj, 0, 0, 0);
  }
  waitEvents.erase(std::string(kUserDie));
  if (mainScene) {
    mainScene->Resume();
  }
}

Routine EventScenePanel::SetCardDeck(EventSceneData row) {
  overrideCardDeck.clear();
  for (const std::string& piece : EventScene::Split(row.Param1)) {
    overrideCardDeck.push_back(ParseInt(piece));
  }
  co_return;
}

}  // namespace orvalen
