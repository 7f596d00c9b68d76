/*
 * Takes start-up from sign-in to the main menu or a resumed battle, with routines that wait on
 * shared flags. OnWake asks for the tables, Begin gives them and the texts some time to arrive and
 * shows the sign-in panel if needed, and WaitForLogin fetches the player and boots once
 * masterTableUpdated and gameUserFetched are both set. The reply to the fetch either sets the
 * second flag or leads to a detour: a new player, a restored account, a ban notice or another try.
 * Each new fetch goes through playerFetch_ and takes the place of the one before.
 */
#include "app/startup/game_starter.h"

#include "app/admin/admin_panels.h"
#include "app/hub/game_manager.h"
#include "app/options/option_panel.h"
#include "app/startup/restore_popup.h"
#include "app/startup/title_scene.h"
#include "backend/game_server.h"
#include "backend/settings.h"
#include "data/card_types.h"
#include "data/player/card_from_reply.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/server_time.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/text/localization_loader.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/services/phone.h"

namespace orvalen {

COMPONENT(GameStarter, FIELD(console), FIELD(loginOption), FIELD(restorePopup),
          HANDLER(ToggleConsole));

namespace {

using ClientUtil::GetLocalStr;

constexpr float kLongestWaitForData = 20;
constexpr float kBootRetrySeconds = 1;
constexpr double kNewForHours = 24;

void ShowProgress(std::string_view key) {
  TitleScene::SetProgressText(GetLocalStr(key));
}

// The limit itself is outside: something made 23 hours ago is new, something made exactly 24 hours
// ago is not. A creation time later than now gives a negative span and counts as new.
bool IsRecent(DateTime createdAt, DateTime now) {
  return (now - createdAt).TotalHours() < kNewForHours;
}

void TakeCards(const List& entries, DateTime now) {
  UserInfo& user = Hub().user;
  // The list is rebuilt from nothing, so fetching the player again does not double the cards.
  // TakeRunes does the same.
  user.allCards.clear();
  for (const Value& entry : entries) {
    const std::shared_ptr<CardInfo> card = CardFromReply(entry.AsDict(), &user);
    // Every player has the starter cards from the first day, so they are never marked as new.
    if (IsRecent(card->createdAt, now) && card->MasterCardID >= kStarterCardCount) {
      Hub().AddNewCard(card->ID);
    }
    user.allCards.push_back(card);
  }
  // Cards with equal IDs keep the order in which the server sent them.
  std::ranges::stable_sort(user.allCards, {}, &CardInfo::ID);
}

void TakeRunes(const List& entries, DateTime now) {
  UserInfo& user = Hub().user;
  user.allRunes.clear();
  for (const Value& entry : entries) {
    const auto rune = std::make_shared<RuneInfo>();
    // The copy has to come first, since createdAt and objectId are read from the rune just below.
    Util::CopySameNameValues(entry.AsDict(), *rune);
    if (IsRecent(rune->createdAt, now)) {
      Hub().AddNewRune(rune->objectId);
    }
    user.allRunes.push_back(rune);
  }
}

void TakePlayer(const Dict& reply) {
  GameManager& hub = Hub();
  Util::CopySameNameValues(reply.At("GameUser").AsDict(), hub.user);
  hub.LoadFromFile();
  hub.LoadFromPrefs();
  // The client's clock is only set from this reply after its handler has run.
  const DateTime now =
      reply["ServerTime"].IsNull() ? Util::GetServerTime() : reply["ServerTime"].ToDateTime();
  TakeCards(reply.At("MyCards").AsList(), now);
  TakeRunes(reply.At("MyRunes").AsList(), now);
  // The cards and runes are both in place by now, so whoever hears the broadcast finds complete
  // lists.
  hub.user.CardStatLoaded();
  RadioStation::UserCardLoaded();
  SoundManager::Instance()->ApplySFXVolume();
}

// The points get one popup of their own, in place of one for each friend who earned them.
void AnnounceFriendPoints(Dict& reply) {
  if (!reply.Contains("EarnedFriendPoint")) {
    return;
  }
  Hub().ShowPopUpBox(Format(GetLocalStr("FRIEND_POINT_EARNED"), reply["EarnedFriendPoint"]));
  if (Value* rewards = reply.Find("Rewards"); rewards && rewards->IsList()) {
    std::erase_if(rewards->AsList(),
                  [](const Value& reward) { return reward.AsDict().Contains("FriendPoint"); });
  }
}

// Nothing here starts another fetch, and gameUserFetched stays false, so WaitForLogin never gets
// as far as the boot.
void AnnounceBan() {
  ShowProgress("ACCOUNT_SUSPENDED");
  Hub().ShowYesNoPopUpBox(GetLocalStr("BANNED_USER_INFORM"), [] {
    OptionPanel::OpenURLWithParam(MasterTable::Instance().HelpDeskInfo());
  });
}

}  // namespace

Routine GameStarter::GetGameUserData(float delay) {
  if (delay > 0) {
    co_await Seconds(delay);
  }
  // Unlike the wait in Begin, this one has no time limit: the player is not asked for until the
  // tables have been updated.
  co_await Until([this] { return masterTableUpdated; });
  co_await Await(
      GameServer::Instance()->GetGameUserData(IfAlive(&GameStarter::OnGetGameUserDataComplete)));
}

void GameStarter::OnGetGameUserDataComplete(bool success, Dict reply) {
  Hub().user.Init();
  const std::string error = reply["ErrNo"].ToString();
  if (success) {
    TakePlayer(reply);
    AnnounceFriendPoints(reply);
    gameUserFetched = true;
  } else if (error == "NoUser") {
    // This replaces the routine that was waiting for the present reply, which has nothing left to
    // do once its handler has run.
    RestartRoutine(playerFetch_, Await(GameServer::Instance()->CreateGameUser(
                                     IfAlive(&GameStarter::OnCreateGameUserComplete))));
  } else if (error == "UnregisteredUser") {
    // Start-up now rests with the popup. Yes leads back to a fetch once the account is restored,
    // and No leads to the choice between retrying and quitting.
    restorePopup->Apply(reply.At("Deadline").ToString(), reply.At("CurrentTime").ToString());
  } else if (error == "Criminal!") {
    AnnounceBan();
  } else {
    // Any other error is tried again after a second, with no limit on the number of tries.
    StartFetchingPlayer(kBootRetrySeconds);
  }
}

void GameStarter::OnCreateGameUserComplete(bool success, const Dict& /*reply*/) {
  if (success) {
    // The reply to the creation is not used. A second fetch brings the new player in by the same
    // path as an existing one.
    StartFetchingPlayer(0);
  } else {
    OfferToRetryOrQuit();
  }
}

void GameStarter::GameBootComplete() {
  GameManager& hub = Hub();
  SoundManager::Instance()->ApplySoundHapticList(MasterTable::Instance().HapticTuples);
  ShowProgress("GETTING_IN_FINALLY");
  Analytics::Report("SetUserId", {{"id", hub.user.objectId}});
  // An empty PlayStatus means there is no battle to go back to, so leftover battle progress is
  // cleared and unfinished OneBattle counts return to 0. A resumed battle must keep both.
  if (hub.user.PlayStatus.empty()) {
    hub.ClearBattleProgress();
    hub.ResetOneBattleProgress();
    LoadScene("MainMenu");
  } else {
    hub.ResumeBattle(hub.user.PlayStatus, hub.user.BattleInfo.get());
  }
  if (AdminCommandBase::IsSuperUser()) {
    console->SetActive(true);
  }
}

// Both flags must be down before WaitForLogin starts again, or it would run straight through to
// the boot with the old player. masterTableUpdated stays set, so the next fetch need not wait for
// the tables.
void GameStarter::ReturnToSignIn() {
  loggedIn = false;
  gameUserFetched = false;
  playerFetch_.Stop();
  loginOption->SetActive(true);
  RestartRoutine(loginWait_, WaitForLogin());
}

void GameStarter::OfferToRetryOrQuit() {
  // Starting a fetch is enough to carry on, because WaitForLogin is still waiting for
  // gameUserFetched.
  Hub().ShowYesNoPopUpBox(GetLocalStr("START_RETRY_OR_QUIT"),
                          IfAlive([this] { StartFetchingPlayer(0); }), ClientUtil::AppQuit);
}

// The log is for the game's operators: a super user may open it, and only once the boot has said
// who the player is.
void GameStarter::ToggleConsole() {
  if (gameUserFetched && AdminCommandBase::IsSuperUser()) {
    console->SetActive(!console->IsActiveSelf());
  }
}

void GameStarter::OnWake() {
  obj = this;
  GameServer::Instance()->FetchUpdatedMasterData(IfAlive([this] { masterTableUpdated = true; }));
  console->SetActive(false);
  Push::Start(ClientSettings::Current().pushAppId);
}

Routine GameStarter::Begin() {
  loggedIn = ServerController::IsSignedIn();
  ShowProgress("LOAD_LOCALIZATION");
  LocalizationLoader::LoadFromCacheOrDownload(IfAlive([this] { localizationLoaded_ = true; }));
  // After 20 seconds sign-in goes ahead without the data. Late texts are simply passed over, but
  // late tables still hold up the fetch and the boot, which check masterTableUpdated themselves.
  const double deadline = Clock::UnscaledTime() + kLongestWaitForData;
  co_await Until([this, deadline] {
    return (localizationLoaded_ && masterTableUpdated) || Clock::UnscaledTime() > deadline;
  });
  if (!loggedIn) {
    co_await Frames(2);
    loginOption->SetActive(true);
  }
  RestartRoutine(loginWait_, WaitForLogin());
}

Routine GameStarter::WaitForLogin() {
  // Begin sets the flag for a session that is still signed in, and LoginOption sets it after a new
  // sign-in.
  co_await Until([this] { return loggedIn; });
  ShowProgress("GETTING_USER_DATA");
  StartFetchingPlayer(0);
  co_await Until([this] { return IsReadyToGo(); });
  GameBootComplete();
}

// During maintenance a call ends without its handler, and nothing else would move start-up on.
Routine GameStarter::Await(CloudCall call) {
  co_await call;
  if (!call.HandlerRan()) {
    OfferToRetryOrQuit();
  }
}

void GameStarter::StartFetchingPlayer(float delay) {
  RestartRoutine(playerFetch_, GetGameUserData(delay));
}

}  // namespace orvalen
