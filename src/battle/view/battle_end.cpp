// How a battle ends, is reported to the server and is left.

#include "app/hub/game_manager.h"
#include "app/ui/noti_popup_view.h"
#include "app/ui/popup_manager.h"
#include "backend/game_server.h"
#include "battle/view/battle_result_screen.h"
#include "battle/view/cards/card_faces.h"
#include "battle/view/cards/card_viewer.h"
#include "battle/view/cards/swap_chance_view.h"
#include "battle/view/effects/num_effect.h"
#include "battle/view/game_view.h"
#include "battle/view/hud/user_info_viewer.h"
#include "battle/view/message_handlers.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "social/achievements/achievement_manager.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

MESSAGE_HANDLER(BattleEnd);
MESSAGE_HANDLER(CheatClearDungeon);
MESSAGE_HANDLER(CheatClearStage);
MESSAGE_HANDLER(Resurrect);

// The report travels by value, so a resend after a failure sends the same request with the same
// callbacks, whatever the battle state has become by then.
struct GameView::EndReport {
  Dict request;
  Action onSuccess;
  Action onFail;
};

namespace {

using ClientUtil::GetLocalStr;

// Passed as the cleared stage count by Quit. It makes the request's Quit entry true and is also
// sent on as ClearedStage, so a player who gives up reports -1 stages.
constexpr int kGaveUp = -1;
constexpr int kRaidTries = 5;
// Serves twice: as the ErrNo value the server's reply is compared with, and as the key of the text
// that is toasted.
constexpr char kNotAMember[] = "NOT_DOUBLE_MEMBERSHIP";

bool IsMode(std::string_view mode) {
  return GameView::State().GameMod() == mode;
}

// Any other mode's report waits until the player claims on the dungeon result.
bool ReportsAtOnce() {
  return IsMode(BattleMode::kArena) || IsMode(BattleMode::kMine) || IsMode(BattleMode::kRaid);
}

// Empty while no result scene is loaded, so callers test it before use.
Ref<BattleResultScreen> ResultScreen() {
  return World::Current().FindFirst<BattleResultScreen>();
}

// One battle can pass through here several times: a player who gives up gets here from Quit, from
// OnBattleEndLose and again from GoToMainMenu. Whatever is added must bear being repeated.
void ForgetBattle() {
  Hub().ClearBattleProgress();
  Hub().ResetOneBattleProgress();
  Hub().user.ClearBattleData();
}

void ToastHealQuest() {
  if (GameView::State().TotalHeal > 0) {
    Hub().ShowAccHealQuestToast();
  }
}

// Quest items are left out of the list, so the server hears only of the other items the player
// picked up.
List TakenRewards(const BattleUser& user) {
  List rewards;
  for (const DroppedItem& item : user.takenItems) {
    if (!item.IsQuestItem) {
      rewards.push_back(item.Reward.ToDictionary());
    }
  }
  return rewards;
}

}  // namespace

// The scene is added on top, so the battle view lives on and can still handle the server's reply.
// A scene that does not exist is passed over without an error; OnBattleEndComplete then finds no
// screen and goes to the menu.
Routine GameView::LoadResultScene() {
  const std::string scene = ReportsAtOnce() ? State().GameMod() + "Result" : "DungeonResult";
  if (SceneExists(scene)) {
    co_await LoadScene(scene, LoadMode::Additive);
  }
}

Routine GameView::BattleEnd(MessagePtr gm) {
  // A victory that was shown when its last monster fell has nothing left to do in its turn.
  if (gm != victoryShown_) {
    co_await FinishBattle(std::move(gm));
  }
}

// Param1 is 1 for a victory, and Param2 is the cleared stage count that an arena battle reports. A
// replay stops at once, and a battle run by an event scene hands over to that scene without any
// report to the server.
Routine GameView::FinishBattle(MessagePtr gm) {
  if (replaying) {
    co_return;
  }
  // Input is blocked before the first wait, because loading the scene and sending the result take
  // time in which cards could still be played.
  RadioStation::BlockGameCardInput();
  SoundManager::Instance()->BGMFadeOut();
  if (eventSceneBattle) {
    EventSceneController::Instance()->OnEvent("EndDungeon");
    // If the event scene has nothing to play after the event, nobody else would leave the battle,
    // so this does.
    if (!EventSceneController::Instance()->IsPlaying()) {
      GoToMainMenu();
    }
    co_return;
  }
  const bool win = gm->Param1 == 1;
  if (!win) {
    OffAllCombinationEffect();
  }
  userInfo->HPWaringOnOff(false);
  chooseContinue->SetActive(false);
  PopupManager::Instance()->PopAll();
  // An empty function rather than none, so that a call to it does nothing while the battle is
  // ending.
  showExitFunc = [] {};
  // Taken before the scene loads, so the half second is a minimum for the whole step and not an
  // extra wait. A load of 0.3 seconds leaves 0.2 to wait, one of 0.8 leaves none.
  const double endTime = Clock::Time() + 0.5;

  // A normal defeat skips this block, as Defeated has already reported it. A victory in the lab or
  // a normal dungeon loads its screen but sends nothing here. Mine and raid are reported with Win
  // true whatever the outcome, which sends their reply down the path that shows a result.
  if (win || ReportsAtOnce() || IsMode(BattleMode::kDoctorsLab)) {
    co_await LoadResultScene();
    if (IsMode(BattleMode::kRaid)) {
      co_await SendRaidEnd();
    } else if (IsMode(BattleMode::kMine)) {
      SendBattleEnd(true, 0);
    } else if (IsMode(BattleMode::kArena)) {
      SendBattleEnd(win, gm->Param2);
    } else if (!win) {
      SendBattleEnd(false, 0);
    }
  }
  co_await Until([endTime] { return Clock::Time() >= endTime; });
}

// Sends the raid result up to five times and waits for the answer each time. SendReport makes no
// offer to resend in a raid, so this loop is the only one that asks. A second failure shows
// "(2/5)" and tries again once confirmed; after the fifth, the box that quits the app follows.
Routine GameView::SendRaidEnd() {
  for (int attempt = 1; attempt <= kRaidTries; ++attempt) {
    // Empty means no answer yet. The flag is shared between the callbacks and the wait, and is new
    // for each attempt, so a late answer to an earlier one cannot settle this one.
    const auto accepted = std::make_shared<std::optional<bool>>();
    SendBattleEnd(
        true, 0, {}, [accepted] { *accepted = true; }, false, [accepted] { *accepted = false; });
    co_await Until([accepted] { return accepted->has_value(); });
    if (**accepted) {
      co_return;
    }
    const auto confirmed = std::make_shared<bool>(false);
    Hub().ShowPopUpBox(fmt::format("{} ({}/{})", GetLocalStr("UNABLE_TO_CONNECT_CHECK_RETRY"),
                                   attempt, kRaidTries),
                       {}, [confirmed] { *confirmed = true; });
    co_await Until([confirmed] { return *confirmed; });
  }
  Hub().ShowPopUpBox(GetLocalStr("UNABLE_TO_CONNECT_QUIT"), {}, ClientUtil::AppQuit);
}

// The result scene is loaded before the report goes out, so that the reply finds a screen to show
// itself on. All stages of the dungeon count as cleared.
Routine GameView::CheatClearDungeon(MessagePtr gm) {
  if (!replaying) {
    co_await LoadResultScene();
    SendBattleEnd(gm->Param1 == 1, CountOf(State().DungeonInfo.Stages));
  }
}

Routine GameView::CheatClearStage(MessagePtr) {
  ForceUpdateBattleScene();
  co_return;
}

// Gathers the battle into one request at the moment of the call and leaves the sending to
// SendReport. A replay quits instead, and then neither callback runs. Without a discard list,
// Rejected is sent as an empty value.
void GameView::SendBattleEnd(bool win, int clearedStageCnt,
                             std::optional<std::vector<int>> discardIndex, Action onSuccess,
                             bool freeMulligan, Action onFail) {
  if (replaying) {
    OnQuit();
    return;
  }
  const BattleSnapShot& battle = State();
  if (win) {
    AchievementManager::Instance()->OnEvent("WinHP", battle.User.currentHP);
  }
  const Dict request{
      {"Win", win},
      {"Quit", clearedStageCnt == kGaveUp},
      {"ClearedStage", clearedStageCnt},
      {"CurrentStage", battle.DungeonInfo.currentStage},
      {"Turn", battle.turn},
      {"UserActions", Util::SerializeJson(battle.userActions)},
      {"LastHP", battle.User.currentHP},
      {"MasterTableStamp", MasterTable::Instance().TimeStamp},
      {"PlayStatus", Hub().user.PlayStatus},
      {"TakenRewards", TakenRewards(battle.User)},
      {"PlayTime", master->playTime},
      {"FreeMulligan", freeMulligan},
      {"Rejected", discardIndex ? Value(*discardIndex) : Value()},
      {"TotalDamage", master->GetTotalDamage(IsMode(BattleMode::kRaid))},
      {"LastStatusStat", Util::SerializeJson(master->GetLastStatusStat())},
  };
  StartRoutine(SendReport({request, std::move(onSuccess), std::move(onFail)}));
}

// Sorts the reports into three kinds. A win or an arena result needs the server's reply for its
// screen, and so does a lab defeat. Any other defeat, and giving up, go on without one: a normal
// loss has both flags false, so OnBattleEndLose runs even if the call fails.
Routine GameView::SendReport(EndReport report) {
  const bool giveUp = report.request["Quit"].ToBool();
  const bool showsResult =
      !giveUp && (report.request["Win"].ToBool() || IsMode(BattleMode::kArena));
  // Any other loss leads back to the menu, whatever the server says.
  const bool needsReply = showsResult || (!giveUp && IsMode(BattleMode::kDoctorsLab));

  // Runs for a real reply and, below, for a call that ended without one. On a failed report that
  // needs its reply, the view changes nothing by itself except for a refused membership, and the
  // battle stays known for another try.
  const auto onReply = [=, this](bool success, const Dict& data) {
    if (showsResult) {
      OnBattleEnd(success, data);
    } else if (success || !needsReply) {
      OnBattleEndLose(success, giveUp, data);
    }
    const std::string error = data["ErrNo"].ToString();
    // Either callback may be empty. With resends, onFail can run once for each failed try.
    if (const Action& next = success ? report.onSuccess : report.onFail) {
      next();
    }
    // A refused membership would be refused again, so OnBattleEnd deals with it. A raid has its
    // own loop in SendRaidEnd.
    if (!success && needsReply && error != kNotAMember && !IsMode(BattleMode::kRaid)) {
      OfferToResend(report, error);
    }
  };
  // The call gets its own copy, so the report keeps its request for a resend.
  const CloudCall call = GameServer::Instance()->CallCloudFunc(
      State().GameMod() + "End", IfAlive(onReply), report.request.Copy());
  co_await call;
  // The call can end without having run its handler. Treating that as a failure keeps SendRaidEnd
  // from waiting for ever on its flag.
  if (!call.HandlerRan()) {
    onReply(false, Dict());
  }
}

// Accepting starts SendReport over with the same report, which may lead back here, without a limit
// on the tries. Declining leaves for the menu. The error key is also the key of the text shown; an
// empty one gives the general connection message.
void GameView::OfferToResend(EndReport report, std::string errorKey) {
  const std::string reason = GetLocalStr(errorKey.empty() ? "UNABLE_TO_CONNECT" : errorKey);
  Hub().ShowYesNoPopUpBox(fmt::format("{}\n{}", reason, GetLocalStr("BATTLE_END_RESEND")),
                          IfAlive([this, report] { StartRoutine(SendReport(report)); }),
                          IfAlive(&GameView::LeaveSoon));
}

// The battle is forgotten only once the server has accepted it. After any other failure its data
// stays, as the player may still resend.
void GameView::OnBattleEnd(bool success, const Dict& data) {
  if (success) {
    ToastHealQuest();
    OnBattleEndComplete(data);
    ForgetBattle();
  } else if (data["ErrNo"].ToString() == kNotAMember) {
    Hub().Toast(GetLocalStr(kNotAMember));
    if (const Ref<BattleResultScreen> screen = ResultScreen()) {
      screen->OnMembershipRefused();
    }
  }
}

// As SendReport calls it, a lab defeat that was not given up gets here only with an accepted
// reply, so its data can be shown. Other defeats may come with an empty reply, which is not read.
void GameView::OnBattleEndLose(bool success, bool giveUp, const Dict& data) {
  if (success) {
    ToastHealQuest();
  }
  if (giveUp || !IsMode(BattleMode::kDoctorsLab)) {
    LeaveSoon();
  } else {
    OnBattleEndComplete(data);
  }
  ForgetBattle();
}

// The order matters: rewardData is filled first because the screen relies on it, and the cards are
// updated before the listeners hear that the user data changed.
void GameView::OnBattleEndComplete(const Dict& data) {
  rewardData.Apply(data);
  for (const std::shared_ptr<CardInfo>& card : rewardData.expCards) {
    Hub().ApplyUpdatedCard(card);
  }
  RadioStation::UserDataUpdated(Hub().user);
  if (const Ref<BattleResultScreen> screen = ResultScreen()) {
    screen->StartRoutine(screen->ShowResult(data));
  } else {
    LeaveSoon();
  }
}

void GameView::ShowContinue() {
  // The last turn's numbers and the name of the monster's last move would otherwise float on over
  // the popup's title and text while it fades in.
  for (const Ref<NumEffect>& number : overlayLayer->GetAllInChildren<NumEffect>()) {
    number->node().Destroy();
  }
  Hub().toast->Close();
  (IsMode(BattleMode::kMine) ? chooseContinueMine : chooseContinue)->SetActive(true);
}

// Brings the board back after a continue. The pile lists come from the message, while the user's
// figures come from the state.
Routine GameView::Resurrect(MessagePtr re) {
  chooseContinue->SetActive(false);
  chooseContinueMine->SetActive(false);
  PlaySound("Revive");
  for (const auto& [id, card] : cardMap) {
    card->Revive();
  }
  userInfo->UpdateInfo(State().User);
  // What runes gave at the player's death was never played.
  swapChanceView->Set(State().User.CurrentSwapChance);
  UpdateTurnText(-1);
  // The index counts each entry, empty slots included. A hand of card 7, an empty slot and card 9
  // puts 7 in slot 0 and 9 in slot 2, as GoToHand passes over the empty one but the count goes on.
  const auto layOut = [&](std::string_view pile, auto place) {
    int index = 0;
    for (const int cardID : re->Params.List<int>(pile)) {
      place(cardID, index++);
    }
  };
  layOut("used", [this](int id, int depth) { GoToUsed(id, depth, 0, 10); });
  layOut("hand", [this](int id, int slot) { GoToHand(id, slot, true); });
  layOut("deck", [this](int id, int depth) { GoToDeck(id, depth, false); });
  layOut("field", [this](int id, int slot) { GoToField(id, slot, true); });
  co_await Act(re->children);
}

// The four modes left out below are those whose defeat FinishBattle reports itself. A mode handled
// in both places would be reported twice, one in neither not at all.
void GameView::Defeated() {
  chooseContinue->SetActive(false);
  Send(UserAction("ActBattleEnd"));
  // These report once their result scene is there.
  if (!IsMode(BattleMode::kMine) && !IsMode(BattleMode::kDoctorsLab) &&
      !IsMode(BattleMode::kArena) && !IsMode(BattleMode::kRaid)) {
    SendBattleEnd(false, 0);
  }
}

// A replay leaves without a report. The arena ends through a player action, so its result is sent
// by FinishBattle; other modes report at once that the player gave up, and then leave whether or
// not the server answers.
void GameView::Quit() {
  if (replaying) {
    LeaveSoon();
    return;
  }
  ForgetBattle();
  if (IsMode(BattleMode::kArena)) {
    Send(UserAction("ActBattleEnd"));
  } else {
    SendBattleEnd(false, kGaveUp);
  }
  exitOption->SetActive(false);
  if (battleEventSceneGroupID != -1) {
    EventSceneController::Instance()->SkipCurEventScene();
  }
}

void GameView::LeaveSoon() {
  Hub().ShowBattleLoading(nullptr);
  CallAfter(1, &GameView::GoToMainMenu);
}

// The cards' animation viewers and the card back's resource are released while the views are still
// there to reach them through, before the menu scene is loaded.
void GameView::GoToMainMenu() {
  for (const auto& [id, card] : cardMap) {
    card->ReleaseAnimViewer();
  }
  CardBackImgInBattle::ClearResource();
  ForgetBattle();
  LoadScene("MainMenu");
  if (battleEventSceneGroupID != -1) {
    EventSceneController::Instance()->SkipCurEventScene();
  }
}

// Starts no battle itself. It leaves the dungeon's ID in the hub, which outlasts this scene, and
// goes to the menu.
void GameView::Restart() {
  Hub().autoOpenDungeonID = State().DungeonID();
  GoToMainMenu();
}

// Null outside normal mode, for a dungeon without a place in the order, and after the last one.
// From Order 7 it looks for Order 8.
const MasterDungeon* GameView::GetNextDungeon() const {
  if (!IsMode(BattleMode::kNormal)) {
    return nullptr;
  }
  const Table<MasterDungeon>& dungeons = MasterTable::Instance().MasterDungeon;
  const int order = dungeons[State().PlayStatusID()].Order;
  // Without this test, an Order of -1 would lead to the dungeon with Order 0.
  return order == -1
             ? nullptr
             : dungeons.Find([&](const MasterDungeon& row) { return row.Order == order + 1; });
}

// With no next dungeon, this does the same as Restart.
void GameView::ToTheNextDungeon() {
  const MasterDungeon* next = GetNextDungeon();
  Hub().autoOpenDungeonID = next != nullptr ? next->ID : State().DungeonID();
  GoToMainMenu();
}

}  // namespace orvalen
