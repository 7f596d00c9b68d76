/*
 * Runs the main menu: it loads the scenes around it, opens the other menus, hands drawn cards to
 * the reveal and leads the player through the popups of a new visit. OnWake loads the scenes and
 * starts the two polls, and Begin then plays a due intro or serves what GameManager was asked to
 * open. After the entrance, Begin waits for the migration and for stories to end, and only then
 * starts ShowFirstPopup. The flag veldrithMigration.doing holds back music, intros and admin
 * polling meanwhile. Menus open as additive scenes, so this one stays loaded beneath them.
 */
#include "app/menu/main_menu_controller.h"

#include "app/admin/admin_panels.h"
#include "app/hub/game_manager.h"
#include "app/menu/check_gesture.h"
#include "app/startup/title_scene.h"
#include "app/ui/back_btn.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "app/ui/slide_panel.h"
#include "backend/game_server.h"
#include "backend/user_action_analyzer.h"
#include "cards/deck/preset_slot_selector.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/table/main_card_table.h"
#include "data/player/card_from_reply.h"
#include "data/reward_names.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/tween_helpers.h"
#include "modes/adventure/entry/dungeon_info_panel.h"
#include "modes/adventure/entry/true_clear.h"
#include "modes/adventure/maker/my_dungeon_editor.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "modes/arena_raid/raid/enter_raid.h"
#include "platform/core/strings.h"
#include "platform/render/camera.h"
#include "platform/render/screen_effects.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/ui/back_key_stack.h"
#include "platform/ui/controls/button.h"
#include "shop/gacha/card_gacha_get_view.h"
#include "social/account/account_info_bar.h"
#include "social/friends/friend_manager.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/panel/event_scene_panel.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

// A scene may lack the OPTIONAL parts, which is why scmp, scmp2, mButton and the scouter parts are
// tested before use.
COMPONENT(MainMenuController, FIELD(dungeonMenu), FIELD(dungeonInfoPanel), FIELD(dungeonMap),
          OPTIONAL(kingdomPanel), FIELD(nickNameWindow), FIELD(accountInfo), OPTIONAL(scmp),
          OPTIONAL(scmp2), FIELD(mohumBtn), FIELD(cardListBtn), OPTIONAL(mButton), FIELD(camera),
          FIELD(firstTweens), FIELD(checkGesture), FIELD(mainButtons), FIELD(mainBtnBg),
          OPTIONAL(loopsUnderPages), OPTIONAL(scouterCamera), OPTIONAL(scouterTone),
          FIELD(backBtnOriginalY), FIELD(backBtnEmersiveY), FIELD(menuChangeSound), FIELD(bgm),
          HANDLER(OpenMainMenu), HANDLER(OnMainButtonSelect), HANDLER(OnAdventureButton),
          HANDLER(OpenCardList), HANDLER(OpenMasteryMenu), HANDLER(OpenRuneMenu),
          HANDLER(GoToCardMenu), HANDLER(OnRepCard), HANDLER(OpenFriendMenu),
          HANDLER(OpenGachaMenu), HANDLER(OpenShopMenu), HANDLER(ShowAchievement),
          HANDLER(ShowActionLog), HANDLER(ShowValidateFailReplay), HANDLER(ShowStaminaRecharge),
          HANDLER(ShowQuestList), HANDLER(OpenNotice), HANDLER(Option), OPTIONAL(chainLogin),
          HANDLER(OpenMailBox), HANDLER(ShowPackage1), HANDLER(ShowLevelupPack1),
          HANDLER(ShowLevelupPack2), HANDLER(ShowLevelupPack3), HANDLER(ShowNewUserPresent),
          HANDLER(ShowMemberships), HANDLER(ShowWantedPoster), HANDLER(GotoMyDungeonEditor));

namespace {

constexpr float kFirstPollDelay = 2;
constexpr float kBriefDelay = 0.1f;
constexpr float kTitleLingers = 1;
constexpr float kEntranceSeconds = 1.5f;

// The server gives every chosen name a "#tag".
bool NeedsNickname(const UserInfo& user) {
  // A name without a tag counts as not chosen yet: "Hero" is asked again, "Hero#12" is not.
  return user.GetNickname().empty() || !Contains(user.Nickname, "#");
}

}  // namespace

void MainMenuController::DoVeldrithMigration() {
  // This is called when the menu wakes and again when the app resumes, so a migration still
  // running must not be started a second time.
  if (!veldrithMigration.doing) {
    StartRoutine(veldrithMigration.Do());
  }
}

void MainMenuController::PollServer() {
  CheckUserMail();
  FetchAdminData();
}

void MainMenuController::RestartMailCheck(float delay) {
  // Without the cancel, each restart would add another repeating check beside the old one. The
  // polling of admin data keeps its own timer.
  CancelCall(&MainMenuController::CheckUserMail);
  CallEvery(delay, ADMIN_DATA_REFRESH_TIME, &MainMenuController::CheckUserMail);
}

void MainMenuController::FetchAdminData() {
  // A poll that falls into the migration is skipped; the repeating timer brings the next one.
  if (!veldrithMigration.doing) {
    Hub().FetchAdminData();
  }
}

// Takes the reply for a single card. With cardGachaGetView the cards are collected and go to the
// reveal together, and a failure is delivered there as well; otherwise each card is shown as a
// reward and a failure is passed over.
void MainMenuController::OnGetNewCard(bool success, const Dict& data, bool cardGachaGetView) {
  if (!success) {
    if (cardGachaGetView) {
      CardGachaGetView::Deliver(false, {}, false, {});
    }
    return;
  }
  std::vector<std::shared_ptr<CardInfo>> drawn;
  for (const auto& [key, fields] : data) {
    if (key == "NewCard" || key == "UpdatedCard") {
      std::shared_ptr<CardInfo> card = CardFromReply(fields.AsDict(), &Hub().user);
      if (cardGachaGetView) {
        drawn.push_back(std::move(card));
      } else {
        Hub().ShowRewardCard(std::move(card));
      }
    }
  }
  if (cardGachaGetView) {
    DeliverDraw(data, std::move(drawn));
  }
  RadioStation::UserDataUpdated(Hub().user);
}

void MainMenuController::OnMultiGachaAck(bool success, const Dict& data) {
  // A reply without a list of cards is treated as a failure, so the reveal gets an answer in
  // either case.
  if (!success || !data["Cards"].IsList()) {
    CardGachaGetView::Deliver(false, {}, false, {});
    return;
  }
  std::vector<std::shared_ptr<CardInfo>> drawn;
  for (const Value& fields : data["Cards"].AsList()) {
    const std::shared_ptr<CardInfo> card = CardFromReply(fields.AsDict(), &Hub().user);
    // The card's ID decides: one that the hub already holds is updated, and any other is added.
    // The user update goes out after the loop, when the hub has the whole draw.
    if (Hub().GetCardByID(card->ID)) {
      Hub().ApplyUpdatedCard(card);
    } else {
      Hub().ApplyNewCard(card);
    }
    drawn.push_back(card);
  }
  DeliverDraw(data, std::move(drawn));
  RadioStation::UserDataUpdated(Hub().user);
}

// The matching bonus was paid by the server; the reveal only shows it.
void MainMenuController::DeliverDraw(const Dict& data,
                                     std::vector<std::shared_ptr<CardInfo>> drawn) {
  std::vector<std::string> reasons;
  // The reasons are optional; without a list the reveal gets none.
  if (data["Reason"].IsList()) {
    for (const Value& reason : data["Reason"].AsList()) {
      reasons.push_back(reason.ToString());
    }
  }
  CardGachaGetView::Deliver(true, std::move(drawn), data["MatchingBonus"].ToBool(),
                            std::move(reasons));
}

void MainMenuController::OpenGachaMenu() {
  // An additive load would stack a second copy on the first, for example after a double tap.
  if (!IsSceneLoaded("GachaMenu")) {
    LoadScene("GachaMenu", LoadMode::Additive);
  }
}

void MainMenuController::SetScouter(bool show) {
  if (scouterCamera) {
    scouterCamera->SetActive(show);
  }
  if (scouterTone) {
    scouterTone->SetEnabled(show);
  }
}

void MainMenuController::OpenShopMenu() {
  if (!IsSceneLoaded("ShopMenu")) {
    LoadScene("ShopMenu", LoadMode::Additive);
  }
}

// The shortage offers and the hub's diamond shortcut come here.
void MainMenuController::ShowCashShop() {
  // OpenShopMenu only adds its scene and closes nothing, so an open town scene and an open card
  // panel are put away first.
  if (const Ref<KingdomPanel> town = KingdomPanel::OfMainMenu(); town && town->IsOpen()) {
    town->UnselectScene();
  }
  if (scmp && scmp->IsActive()) {
    scmp->openClose->Close();
  }
  OpenShopMenu();
}

void MainMenuController::ShowWantedPoster() {
  if (Hub().GetCurWantedPosterInfo()) {
    LoadScene("WantedPoster", LoadMode::Additive);
  }
}

void MainMenuController::GotoMyDungeonEditor() {
  GameServer::Instance()->CallCloudFunction(
      "FetchDungeonMakerInfo", {},
      [](bool success, const Dict& reply) {
        // The editor's scene is loaded only once DungeonMakerInfo has been filled from the reply.
        // On failure the player stays in the menu.
        if (success && DungeonMakerInfo::Instance().Fill(reply)) {
          LoadScene("MyDungeon");
        }
      },
      true, false);
}

void MainMenuController::OpenFriendMenu() {
  LoadScene("FriendMenu", LoadMode::Additive);
}

void MainMenuController::ShowAchievement() {
  LoadScene("Achievement", LoadMode::Additive);
}

void MainMenuController::ShowActionLog() {
  LoadScene("UserActionLog", LoadMode::Additive);
}

void MainMenuController::ShowValidateFailReplay() {
  if (AdminCommandBase::IsSuperUser() && !IsSceneLoaded("FailerReplayList")) {
    LoadScene("FailerReplayList", LoadMode::Additive);
  }
}

void MainMenuController::ShowStaminaRecharge() {
  Hub().ShowStmRecharge();
}

void MainMenuController::ShowQuestList() {
  if (Hub().user.GetAllQuests().empty()) {
    Hub().Toast(ClientUtil::GetLocalStr("TOAST_NO_QUEST"));
  } else {
    LoadScene("QuestViewer", LoadMode::Additive);
  }
}

void MainMenuController::OpenNotice() {
  Hub().ShowFullScreenNoticeForce();
}

void MainMenuController::Option() {
  Hub().ShowOptionPanel();
}

void MainMenuController::OpenDungeonPanel(int dungeonID) {
  // Progress left from an earlier battle is cleared before the panel opens for the new dungeon.
  Hub().ClearBattleProgress();
  Hub().ResetOneBattleProgress();
  dungeonInfoPanel->Open(MasterTable::Instance().MasterDungeon[dungeonID]);
}

void MainMenuController::OffLoading() {
  Hub().HideBattleLoading();
}

void MainMenuController::OnWake() {
  if (!obj) {
    obj = this;
  }
  LoadScene("MainCardTable", LoadMode::Additive);
  // These three arrive some time later, so code that uses cardList has to allow for its being
  // null.
  LoadSceneInBackground("CardList", LoadMode::Additive);
  LoadSceneInBackground("MasteryScene", LoadMode::Additive);
  LoadSceneInBackground("RuneMenu", LoadMode::Additive);
  PopupManager::Instance()->backBtn->SetAnchorYNow(backBtnOriginalY);
  DoVeldrithMigration();
  dungeonMenu->SetActive(false);
  // Back steps out of the dungeon menu to the home screen, where it asks to quit.
  BackKeyStack::Join(*this, BackKeyStack::kScreen, [menu = Ref<MainMenuController>(this)] {
    return menu->dungeonMenu->CheckGoMohum();
  });
  SetScouter(false);
  // Both polls start after two seconds and repeat at the same interval, but on separate timers, so
  // the mail check can be restarted alone.
  RestartMailCheck(kFirstPollDelay);
  CallEvery(kFirstPollDelay, ADMIN_DATA_REFRESH_TIME, &MainMenuController::FetchAdminData);
}

void MainMenuController::OnEnabled() {
  if (!Hub().VersionCheck()) {
    Hub().ShowPopUpBox(ClientUtil::GetLocalStr("CLIENT_UPDATE_REQUIRED"), {},
                       [] { Hub().ShowMarket(); });
    RadioStation::DisableKeybind();
  }
  if (mButton) {
    Highlight(*mButton);
  }
  FriendManager::Instance()->OnBackToMainMenu();
  // An intro that is due brings its own music.
  if (!veldrithMigration.doing && EventSceneController::Instance()->GetCurrentIntro() == -1) {
    SoundManager::Instance()->PlayMusic(bgm);
  }
  CallAfter(kBriefDelay, &MainMenuController::OffLoading);
}

Routine MainMenuController::Begin() {
  RegisterSubMenu(MenuType::MainMenu, dungeonMenu);
  RadioStation::UserDataUpdated(Hub().user);
  if (!veldrithMigration.doing) {
    // An intro goes before a request to open something. The request is then not consumed and stays
    // in the hub.
    if (const int intro = EventSceneController::Instance()->GetCurrentIntro(); intro != -1) {
      EventSceneController::Instance()->Play(true, intro);
    } else {
      ServeAutoOpenRequest();
    }
  }
  BackFromBattleReady();
  co_await Seconds(kTitleLingers);

  TitleScene::Off();
  // Under a story that the menu opens with, the table and the bar would make their entrance
  // unseen, and draw all of the menu again on every frame of it: they wait where they end instead.
  // A lesson that points at the menu leaves it in view, and the entrance plays.
  const EventSceneController& stories = *EventSceneController::Instance();
  const bool hidden = stories.IsPlaying() && !stories.eventScenePanel->guideMode;
  if (TitleScene::IsOn() && !hidden) {
    MainCardTable::obj->FirstCamMove();
    firstTweens->StartTween();
  }
  UserActionAnalyzer::Instance()->OnFirstDayEvent("EnterMainMenu");
  // With the map open the entrance is out of sight, so there is nothing to wait for.
  if (!IsMapOpen()) {
    co_await Seconds(kEntranceSeconds);
  }
  co_await While(
      [this] { return veldrithMigration.doing || EventSceneController::Instance()->IsPlaying(); });
  // Restarting instead of starting keeps a single chain of popups, even if an earlier one is still
  // waiting.
  RestartRoutine(firstPopups_, ShowFirstPopup());
}

// Serves at most one request, in the order raid, dungeon, true clear. With none of them, a return
// from a battle scene brings back the map.
void MainMenuController::ServeAutoOpenRequest() {
  GameManager& hub = Hub();
  if (!hub.autoOpenRaidObjectID.empty()) {
    ShowMapAtOnce();
    BackFromBattleReady();
    ShowRaidUserList(std::exchange(hub.autoOpenRaidObjectID, ""));
  } else if (hub.autoOpenDungeonID != -1) {
    ShowMapAtOnce();
    BackFromBattleReady();
    // The exchange hands over the id and resets it in one step: 12 is opened and -1 stays behind,
    // so the next visit does not open the dungeon again.
    dungeonMenu->OpenDungeonPanelDirect(std::exchange(hub.autoOpenDungeonID, -1));
    hub.ShowAskFriend();
  } else if (hub.autoOpenTrueClearDungeonID != -1) {
    ShowMapAtOnce();
    BackFromBattleReady();
    dungeonMenu->ClaimMap();
    TrueClearDungeonBar::OpenEntry(std::exchange(hub.autoOpenTrueClearDungeonID, -1));
  } else if (Contains(hub.prevScene, "Battle")) {
    ShowMapAtOnce();
    if (FriendManager::Instance()->initalized) {
      // The call is scheduled on the hub, so it does not depend on this menu.
      hub.CallAfter(kBriefDelay, &GameManager::ShowAskFriend);
    }
  }
}

void MainMenuController::ShowRaidUserList(const std::string& raidObjectID) {
  dungeonMenu->ShowRaidDungeon();
  EnterRaid::GetRaidDetail(raidObjectID, true, true);
}

void MainMenuController::ShowMapAtOnce() {
  dungeonMap->OnOpenImmediatly();
}

Routine MainMenuController::ShowFirstPopup() {
  // Popups wait until the player is back on the home screen, with neither the town nor the map
  // open.
  co_await While([this] { return IsKingdomOpen() || IsMapOpen(); });
  if (nickNameWindow && NeedsNickname(Hub().user)) {
    // Under a popup that is open already, it would be out of reach and swallow the back key. The
    // reward of a skipped prologue comes first.
    co_await While([this] {
      return IsMapOpen() || PopupManager::Instance()->Top() || Hub().IsPopupPending("RewardPopup");
    });
    // The chain runs again when an intro ends, and the name may have been given meanwhile.
    if (NeedsNickname(Hub().user)) {
      nickNameWindow->SetActive(true);
    }
    // Holds the rest of the chain until the name window is closed. If it was not opened, this
    // passes at once.
    co_await While([this] { return nickNameWindow && nickNameWindow->IsActiveSelf(); });
  }
  // A story over the menu (a prologue) ends before the day's presents are shown.
  co_await While([] { return EventSceneController::Instance()->IsPlaying(); });
  co_await ShowPresents();
  // Read only after the presents, so an intro requested while they were shown still counts. The
  // exchange makes it play once, and it takes the place of the notice.
  if (const int intro = std::exchange(eventSceneAfterShowFirstPopup, -1); intro != -1) {
    EventSceneController::Instance()->Play(true, intro);
  } else {
    Hub().ShowFullScreenNotice();
  }
}

void MainMenuController::OnCardSelected(const std::shared_ptr<CardInfo>& ci, bool justView) {
  const bool own = Hub().user.IsMyCard(*ci);
  // Only the player's own card, opened for more than a look, gets scmp; a card of someone else
  // goes to scmp2 whatever justView says.
  const Ref<SelectedCardManagePanel>& panel = justView || !own ? scmp2 : scmp;
  if (!panel) {
    return;
  }
  if (cardDeckSelector) {
    cardDeckSelector->OnCloseImmediatly();
  }
  std::vector<std::shared_ptr<CardInfo>> cards{ci};
  if (panel == scmp) {
    const OwnedCards fitting = Hub().user.GetCardInfoByIndex(panel->selectedCardIndex);
    // The index may still belong to another slot. The panel gets the slot's whole list only if
    // this card is in it, and otherwise the card alone.
    if (std::ranges::count(fitting, ci) > 0) {
      cards.assign(fitting.begin(), fitting.end());
    }
  }
  // The last argument is true only if the panel was not open already.
  panel->Open(ci, std::move(cards), !panel->IsActive());
}

}  // namespace orvalen
