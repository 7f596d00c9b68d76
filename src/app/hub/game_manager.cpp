/*
 * Wakes the hub, keeps the player's settings and the device's record in the preferences, and
 * answers the backend's calls on the running game. Settings have no copy here: each getter reads
 * the preferences and each setter writes them. The device's record lives in memory as
 * userInfoInternal and runeCombinationFound, which LoadFromFile fills and WriteToFile saves.
 * OnDisabled saves it once more when the hub goes down, but only for a signed-in player.
 */
#include "app/hub/game_manager.h"

#include <chrono>

#include "app/hub/battle_loading.h"
#include "app/hub/local_notification.h"
#include "app/options/option_panel.h"
#include "app/startup/game_starter.h"
#include "app/ui/black_blocker.h"
#include "app/ui/content_blocker.h"
#include "app/ui/noti_popup_view.h"
#include "app/ui/popup_controller.h"
#include "app/ui/popup_manager.h"
#include "backend/account/platform_manager.h"
#include "backend/game_server.h"
#include "battle/view/game_view.h"
#include "cards/collection/relative_card_popup.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/my_version.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/widget_host.h"
#include "platform/core/lists.h"
#include "platform/core/log.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/services/asset_store.h"
#include "platform/services/preferences.h"
#include "social/friends/friend_manager.h"
#include "social/full_screen_notice.h"

namespace orvalen {
namespace {

constexpr std::string_view kLocalRecordKey = "UserInfoInternal";
constexpr std::string_view kRuneIndexKey = "CurrentRuneSettingIndex";
constexpr std::chrono::seconds kSlowSave(1);

// Answers the shared widgets' questions about the running game.
class HubWidgetHost : public Component, public WidgetHost {
 public:
  // Registers this component as the widgets' host, so they can ask about popups, decks and
  // settings without knowing the hub.
  void OnWake() override { Install(*this, this); }

  void ShowToast(const std::string& text, float showTime) override {
    // The empty second and third arguments leave out the height and the sound, so the toast takes
    // the toast lane and the usual sound.
    Hub().Toast(text, {}, {}, showTime);
  }
  Ref<Node> TopPopup() const override { return NodeArg(PopupManager::Instance()->Top()); }
  int CardsLeftInDeck() const override {
    // There is no battle state to read without a GameView, so the deck counts as empty outside a
    // battle.
    return GameView::gv ? CountOf(GameView::State().deck) : 0;
  }
  int StoredPerformanceSetting() const override { return GameManager::PerformanceSetting(); }
};

}  // namespace

COMPONENT(GameManager, FIELD(uiRoot), FIELD(toast), FIELD(popupBox), FIELD(popupBox2),
          FIELD(popupBoxLoss), FIELD(skillToast), FIELD(questToast), FIELD(achievementToast),
          FIELD(toastLane), OPTIONAL(buySuccessPopup), FIELD(rewardPopup), OPTIONAL(gemBreakPopup),
          FIELD(cardGetView), FIELD(friendAsk), OPTIONAL(relativeCardPopup), FIELD(stmRecharge),
          FIELD(fullScreenNotice), FIELD(battleLoading), FIELD(blocker), FIELD(waitBox),
          FIELD(waitBox_invisible), OPTIONAL(cashShop), OPTIONAL(mailBox),
          OPTIONAL(optionPanelTemplate), FIELD(tierColor), FIELD(soundGoldSpent), FIELD(audioPopup),
          FIELD(audioToast), FIELD(audioBuyAck), FIELD(battleEntranceClip));

GameManager& Hub() {
  return *GameManager::Instance();
}

void GameManager::OnWake() {
  context_.emplace(*this);
  node().Add<HubWidgetHost>();
  GameServer::Instance()->SetHost(this);
  // The setter passes a change on to ClientUtil, but a choice stored in an earlier run has to be
  // handed over here.
  ClientUtil::SetColorBlindMode(ColorBlindMode());

  SetUpCurrencies();
  // The keys are the names that tickets carry in popupBoxName, such as "PopupBox2" in
  // CheckShowGuestAlertPopup.
  popups = {{"PopupBox", popupBox},
            {"PopupBox2", popupBox2},
            {"LossBox", popupBoxLoss},
            {"SkillToast", skillToast},
            {"QuestToast", questToast},
            {"AchievementToast", achievementToast},
            {"BuySuccessPopup", buySuccessPopup},
            {"RewardPopup", rewardPopup},
            {"GemBreakPopup", gemBreakPopup},
            {"CardGetView", cardGetView},
            {"FriendAsk", friendAsk}};
  StartRoutine(PumpPopups());
  InitAdminDataTime();
  // Counting, rather than a plain flag, lets blocks overlap: On, On, Off adds up to 1, so one
  // block still stands.
  ListenUntilDestroyed(RadioStation::OnInvisibleBlockOff, [this] { CountInvisibleBlock(-1); });
  ListenUntilDestroyed(RadioStation::OnInvisibleBlockOn, [this] { CountInvisibleBlock(1); });
  LocalNotification::Init();
  LocalNotification::ClearNotifications();
  LocalNotification::CancelNotification();
}

void GameManager::OnDisabled() {
  // Without an objectId nobody is signed in, and WriteToFile would store a record with an empty
  // owner. The two indices are set first because WriteToFile also commits them.
  if (!user.objectId.empty()) {
    Preferences::SetInt("CurrentPageIndex", user.MasteryPageIndex);
    Preferences::SetInt(kRuneIndexKey, user.RuneIndex);
    WriteToFile();
  }
}

void GameManager::OnDestroyed() {
  // The context refers to this hub, so it is withdrawn before the base class tears the singleton
  // down.
  context_.reset();
  Singleton::OnDestroyed();
}

void GameManager::OnSceneLoaded(const std::string&) {
  // The exchange hands the old curScene to prevScene, which is therefore empty after the first
  // scene.
  prevScene = std::exchange(curScene, MainSceneName());
  Preferences::Commit();
}

float GameManager::GameSpeed() {
  return Preferences::GetFloat("BATTLE_SPEED", 1);
}

void GameManager::SetGameSpeed(float speed) {
  Preferences::SetFloat("BATTLE_SPEED", speed);
  // Only a battle runs at the player's speed: chosen in the menu's options, it waits for the next.
  if (GameView::gv) {
    Clock::SetTimeScale(speed);
  }
}

bool GameManager::ColorBlindMode() {
  return Preferences::GetInt("COLOR_BLIND", 0) == 1;
}

void GameManager::SetColorBlindMode(bool on) {
  Preferences::SetInt("COLOR_BLIND", on ? 1 : 0);
  ClientUtil::SetColorBlindMode(on);
}

bool GameManager::PushMessage() {
  // A missing key reads as 1, so push messages are on until the player turns them off.
  return Preferences::GetInt("PUSH_MESSAGE", 1) == 1;
}

void GameManager::SetPushMessage(bool on) {
  Preferences::SetInt("PUSH_MESSAGE", on ? 1 : 0);
}

int GameManager::PerformanceSetting() {
  return Preferences::GetInt("PerformanceSetting", WidgetHost::kDefaultPerformanceSetting);
}

void GameManager::SetPerformanceSetting(int level) {
  Preferences::SetInt("PerformanceSetting", level);
}

int GameManager::AskReviewCount() {
  return Preferences::GetInt("ASK_REVIEW_COUNT", 0);
}

void GameManager::SetAskReviewCount(int count) {
  Preferences::SetInt("ASK_REVIEW_COUNT", count);
}

std::string GameManager::SavedGMVersion() {
  // With nothing stored, the running engine's own version is returned, so a new device shows no
  // difference between the two.
  return Preferences::GetString("SavedGMVersion", GameServerInner::kEngineVersion);
}

void GameManager::SetSavedGMVersion(std::string version) {
  Preferences::SetString("SavedGMVersion", std::move(version));
}

void GameManager::LoadFromPrefs() {
  user.RuneIndex = Preferences::GetInt(kRuneIndexKey, user.RuneIndex);
}

void GameManager::WriteToFile() {
  // runeCombinationFound is the working copy, and new finds reach the saved record only through
  // this line. LoadFromFile copies the other way.
  userInfoInternal.mRuneCombinationFound = runeCombinationFound;
  Preferences::SetString(kLocalRecordKey, Util::SerializeJson(userInfoInternal));
  // After a wipe the record must not be left without an owner, for the next account to inherit.
  if (!Preferences::HasKey("GameUserObjectID")) {
    Preferences::SetString("GameUserObjectID", user.objectId);
  }
  // The integrity check runs only when the commit took more than a second: one of 0.2 s skips it.
  // A steady clock keeps a change of the device's time out of the measurement.
  const auto start = std::chrono::steady_clock::now();
  Preferences::Commit();
  // A slow save may be a damaged store, but just as well a busy disk.
  if (std::chrono::steady_clock::now() - start > kSlowSave &&
      !Preferences::PassesIntegrityCheck()) {
    Toast(ClientUtil::GetLocalStr("LOCAL_DATA_WAS_WRONG_AND_CLEANED_UP"));
    DeleteLocalData();
  }
}

void GameManager::LoadFromFile() {
  const std::string stored = Preferences::GetString(kLocalRecordKey);
  if (stored.empty()) {
    return;
  }
  try {
    // If parsing throws, neither assignment happens, and both members keep what they held before
    // the call.
    userInfoInternal = Util::DeserializeJson<UserInfoInternal>(stored);
    runeCombinationFound = userInfoInternal.mRuneCombinationFound;
  } catch (const Error& error) {
    LogWarning("The device's record cannot be read, and starts afresh: {}", error.what());
  }
}

void GameManager::DeleteLocalData() {
  // This wipes every preference, settings included, but not the record in memory, which the next
  // WriteToFile stores again.
  Preferences::DeleteAll();
  Preferences::Commit();
}

void GameManager::ForgetPreviousAccount() {
  DeleteLocalData();
  // The copies in memory must go too, or the next WriteToFile would save the old account's record
  // under the new owner.
  userInfoInternal = {};
  runeCombinationFound.clear();
}

std::shared_ptr<CardInfo> GameManager::GetCardByID(int cardID) const {
  // The projection reads ID through each shared pointer, so allCards must hold no null entry.
  const auto found = std::ranges::find(user.allCards, cardID, &CardInfo::ID);
  return found == user.allCards.end() ? nullptr : *found;
}

int GameManager::SortCardByCardIndex(int a, int b) const {
  // Both cards must be found. The clamp reduces the difference to a sign: indices 5 and 2 give 1,
  // 2 and 5 give -1, equal ones 0.
  return std::clamp(user.GetCardInfo(a)->cardIndex - user.GetCardInfo(b)->cardIndex, -1, 1);
}

// An unowned or unfitting card would have the server refuse the whole list, and every edit in it.
void GameManager::SetStartingMember(int userCardID, int cardIndex) {
  const std::shared_ptr<CardInfo> incoming = GetCardByID(userCardID);
  // A card already in the lineup is refused as well, so no card can fill two slots.
  if (!incoming || !incoming->FitsSlot(cardIndex) ||
      Contains(user.CurrentStartingCards(), userCardID)) {
    return;
  }
  // A reference into the preset, so the assignment below changes the lineup itself. A preset or
  // slot index out of range throws here.
  int& slot = user.CardSlotPresets.at(user.CurrentCardPresetIndex).at(cardIndex);
  // The outgoing card has to be looked up before the slot is overwritten, or this would find the
  // incoming one.
  const std::shared_ptr<CardInfo> outgoing = user.GetCardInfo(slot);
  slot = userCardID;
  incoming->UpdateBasicInfo(&user);
  outgoing->UpdateBasicInfo(&user);
  Preferences::SetString("CardSlotPreset", Util::SerializeJson(user.CardSlotPresets));
  // The stats are brought up to date before the two signals, so listeners read the new lineup's
  // figures.
  user.UpdateUserStat();
  RadioStation::StartingCardChanged(user);
  RadioStation::UserDataUpdated(user);
}

std::string GameManager::ReadPackedTable(std::string_view tableName) {
  return AssetStore::Read(fmt::format("MasterTable/{}", tableName));
}

bool GameManager::VersionCheck() const {
  return MyVersion::Meets(MinClientVersion);
}

void GameManager::LogoutAndQuit() {
  // The platform accounts are logged out first. A signed-in player then leaves the server too,
  // with the quit as its callback.
  PlatformManager::Instance()->LogoutAll([] {
    if (ServerController::IsSignedIn()) {
      GameServer::Instance()->Logout(ClientUtil::AppQuit);
    } else {
      ClientUtil::AppQuit();
    }
  });
}

void GameManager::CheckShowGuestAlertPopup(int alertLevel) {
  // The level is how many alerts may have been given so far in this run, and at least 1. After one
  // alert, level 0 or 1 gives no more, while level 3 allows two further ones.
  if (!ServerController::IsGuestAccount() || guestAlertPoint >= std::max(1, alertLevel)) {
    return;
  }
  // Counted now and not when the popup appears, so another call within the one-second delay
  // already sees it.
  ++guestAlertPoint;
  StartRoutine(ClientUtil::DelayAction(1, [this] {
    ReservePopup("PopupBox2", "", ClientUtil::GetLocalStr("POPUP_GUEST_ALERT"), {}, {}, [this] {
      // The panel is built when the options are first opened, so optionPanelInst may be empty
      // before this call.
      ShowOptionPanel();
      optionPanelInst->Get<OptionPanel>()->ShowAccountLinkPage();
    });
  }));
}

bool GameManager::IsBlocked(std::string_view uiTag) const {
  return ContentBlocker::CheckBlocking(uiTag);
}

void GameManager::ApplyBlockedContents(const std::vector<std::string>& tags) {
  ContentBlocker::Apply(tags);
}

void GameManager::OnElixirFull() {
  RadioStation::FullExixirArrival();
}

bool GameManager::IsMasterTableUpdated() const {
  // Without a GameStarter there is no startup to wait for, so the tables count as updated.
  return !GameStarter::obj || GameStarter::obj->IsMasterTableUpdated();
}

bool GameManager::ReturnToSignIn() {
  if (!GameStarter::obj) {
    // False tells the caller that no GameStarter was there and nothing was done.
    return false;
  }
  GameStarter::obj->ReturnToSignIn();
  return true;
}

void GameManager::ApplyMyFriendInfo(const Dict& friendInfo) {
  Util::CopySameNameValues(friendInfo, FriendManager::Instance()->friendInfo);
}

void GameManager::ApplyRecommendedFriends(const List& players) {
  FriendManager::Instance()->OnRecFriends(players);
}

}  // namespace orvalen
