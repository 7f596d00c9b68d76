#include "app/hub/battle_loading.h"
#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/startup/game_starter.h"
#include "backend/game_server.h"
#include "backend/user_action_analyzer.h"
#include "battle/engine/flow/battle_observer.h"
#include "battle/engine/game_master.h"
#include "battle/engine/modes/battle_check.h"
#include "battle/engine/state/state_check.h"
#include "battle/view/game_view.h"
#include "data/arena_rules.h"
#include "data/battle_name.h"
#include "data/player/friend_user_info.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/sound/sound_manager.h"
#include "modes/adventure/entry/dungeon_info_panel.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/motion/tweener.h"
#include "platform/render/compositor.h"
#include "platform/render/sprite.h"
#include "platform/scene/scenes.h"
#include "platform/services/preferences.h"
#include "social/achievements/achievement_manager.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {
namespace {

using ClientUtil::GetLocalStr;

// The first day's analytics follow a player through this many dungeons.
constexpr int kReportedDungeons = 7;

constexpr std::string_view kProgressKey = "BattleProgress";
constexpr std::string_view kOriginKey = "BattleOrigin";
constexpr std::string_view kFocusKey = "BattleFocus";
constexpr std::string_view kPlayStatusKey = "PlayStatus";
constexpr std::string_view kPlayTimeKey = "BattlePlayTime";

// Passes on what a live battle reports.
class LiveBattleObserver : public WorldSystem, public BattleObserver {
 public:
  void SaveBattleProgress(GameMaster& master) override { Hub().SaveBattleProgress(master); }
  void OnQuestEvent(std::string_view type, int count, std::string_view condition1,
                    std::string_view condition2) override {
    Hub().OnQuestEvent(type, count, condition1, condition2);
  }
  void OnAchievementEvent(std::string_view type, int64_t value) override {
    AchievementManager::Instance()->OnEvent(type, static_cast<int>(value));
  }
};

struct SavedBattle {
  Cloned<BattleSnapShot> status;
  Cloned<BattleSnapShot> origin;
  BattleFocus focus;
};

std::optional<SavedBattle> ReadSavedBattle() {
  if (!GameManager::BattleLoadable()) {
    return std::nullopt;
  }
  try {
    SavedBattle saved{
        Util::DeserializeJson<Cloned<BattleSnapShot>>(Preferences::GetString(kProgressKey)),
        Util::DeserializeJson<Cloned<BattleSnapShot>>(Preferences::GetString(kOriginKey)),
        Util::DeserializeJson<BattleFocus>(Preferences::GetString(kFocusKey, "{}"))};
    if (!saved.status || !saved.origin || saved.status->PlayStatus.empty()) {
      throw Error("it holds no battle");
    }
    CheckState(*saved.status);
    CheckState(*saved.origin);
    return saved;
  } catch (const Error& error) {
    LogWarning("The saved battle cannot be read: {}", error.what());
    return std::nullopt;
  }
}

// Null when the server has sent a battle that the rules cannot run.
std::shared_ptr<GameMaster> SetUpBattle(const UserInfo& user) {
  const auto master = std::make_shared<GameMaster>();
  try {
    master->GameInit(user, user.BattleOrigin.get());
  } catch (const Error& error) {
    LogError("The battle cannot be set up: {}", error.what());
    return nullptr;
  }
  master->SetObserver(&World::Current().System<LiveBattleObserver>());
  return master;
}

// During maintenance the call ends without its handler, and nothing else leads off the title.
Routine OfferToGiveUpAgain(CloudCall call) {
  co_await call;
  if (!call.HandlerRan() && GameStarter::obj && GameStarter::obj->loggedIn) {
    Hub().ShowYesNoPopUpBox(
        GetLocalStr("START_RETRY_OR_QUIT"), [] { Hub().QuitBattle(); }, ClientUtil::AppQuit);
  }
}

const MasterChapter& ChapterOfType(int type) {
  const MasterChapter* chapter = MasterTable::Instance().MasterChapter.Find(
      [type](const MasterChapter& row) { return row.ChapterType == type; });
  if (!chapter || chapter->Dungeons.empty()) {
    throw Error("MasterChapter has no chapter of type {} with a dungeon", type);
  }
  return *chapter;
}

}  // namespace

void GameManager::AskFirst(bool needed, std::string_view questionKey, Action next) {
  if (needed) {
    ShowYesNoPopUpBox(GetLocalStr(questionKey), std::move(next));
  } else {
    next();
  }
}

bool GameManager::CheckStamina(int stamina) {
  if (user.Stamina < stamina) {
    ShowStmRecharge();
  }
  return user.Stamina >= stamina;
}

bool GameManager::CheckCost() {
  if (user.currentCost <= user.GetTotalCost()) {
    return true;
  }
  ShowYesNoPopUpBox(GetLocalStr("TOTAL_COST_EXCEEDED"), [] {
    if (const Ref<MainMenuController> menu = MainMenuController::obj) {
      menu->GoToCardMenu();
    }
  });
  return false;
}

void GameManager::BattleStart(int dungeonID, const FriendUserInfo* friendInfo) {
  const MasterDungeon& dungeon = MasterTable::Instance().MasterDungeon[dungeonID];
  if (!CheckStamina(dungeon.Stamina) || !CheckCost()) {
    return;
  }
  Helper helper;
  if (friendInfo != nullptr) {
    helper = {friendInfo->objectId, friendInfo->RepresentCardObject->objectId};
  }
  // A battle that a story starts asks nothing first.
  const bool isStory = MasterTable::Instance().MasterChapter[dungeon.ChapterID].ChapterType ==
                       MasterChapter::kStoryType;
  const bool runesFull = !EventSceneController::Instance()->IsPlaying() && isStory &&
                         std::ssize(user.allRunes) >= user.RuneInvenSize;
  // Elixir won into a full bottle is lost, so say so first; the card panel's enchanting empties it.
  const bool elixirFull = !EventSceneController::Instance()->IsPlaying() && dungeon.ExpElixir > 0 &&
                          user.MaxExpElixir <= user.ExpElixir;
  AskFirst(runesFull, "POPUP_RUNE_INVEN_FULL", [=, this] {
    AskFirst(elixirFull, "FULL_EXP_ELIXIR2", [=, this] { SendDungeonStart(dungeonID, helper); });
  });
}

void GameManager::SendDungeonStart(int dungeonID, const Helper& helper) {
  const MasterDungeon& dungeon = MasterTable::Instance().MasterDungeon[dungeonID];
  const MasterChapter& chapter = MasterTable::Instance().MasterChapter[dungeon.ChapterID];
  if (chapter.IsWeeklyDungeon() && Prices::WeeklyEntriesLeft(user, chapter) < 1) {
    if (chapter.PriceToEnter < 1) {
      Toast(GetLocalStr("ErrNotToday"));
      return;
    }
    if (!OnUsing(Prices::WeeklyEntry(user, chapter), "Cash")) {
      return;
    }
  }
  PlaySound(battleEntranceClip);
  GameServer::Instance()->BattleStart(dungeonID, helper,
                                      KeepAlive(&GameManager::OnBattleStartComplete),
                                      chapter.IsWeeklyDungeon() ? "MineStart" : "NormalStart");
  if (dungeon.Order >= 0 && dungeon.Order < kReportedDungeons) {
    UserActionAnalyzer::Instance()->OnFirstDayEvent(
        fmt::format("StartDungeon{}", dungeon.Order + 1));
  }
}

void GameManager::EnterArena() {
  if (OnUsing(GetArenaPrice(user.LastDeadArenaStage), "Cash")) {
    SendArenaStart("ArenaStart", ArenaRules::NextDungeon(user));
  }
}

void GameManager::EnterArenaAd() {
  if (ArenaRules::AdEntryAvailable(user)) {
    SendArenaStart("ArenaStartAd", ArenaRules::NextDungeon(user));
  }
}

void GameManager::EnterChocoArena() {
  SendArenaStart("ArenaStartChoco", ArenaRules::kEventDungeonID);
}

void GameManager::SendArenaStart(std::string function, int dungeonID) {
  StartBattleLoading(dungeonID);
  GameServer::Instance()->CallCloudFunc(
      std::move(function), KeepAlive(&GameManager::OnArenaStartComplete),
      {{"DungeonID", dungeonID}, {"MasterTableStamp", MasterTable::Instance().TimeStamp}});
}

void GameManager::EnterDoctorsLab() {
  // Without a key the way in is shut whatever the stamina, so the key is asked for first.
  if (!CheckCost() || !OnUsing(1, "LabKey")) {
    return;
  }
  AskFirst(user.Stamina >= user.MaxStamina, "FULL_STAMINA", [this] {
    StartBattleLoading(ChapterOfType(MasterChapter::kLabType).Dungeons.front());
    GameServer::Instance()->CallCloudFunc(
        "DoctorsLabStart", KeepAlive(&GameManager::OnDoctorsLabStartComplete),
        {{"LabID", user.PlayingLabID}, {"MasterTableStamp", MasterTable::Instance().TimeStamp}});
  });
}

void GameManager::OnBattleStartComplete(bool success, const Dict& data) {
  GoToBattleScene(success, data);
}

void GameManager::OnArenaStartComplete(bool success, const Dict& data) {
  GoToBattleScene(success, data);
}

void GameManager::OnDoctorsLabStartComplete(bool success, const Dict& data) {
  GoToBattleScene(success, data);
}

void GameManager::GoToBattleScene(bool success, const Dict& data) {
  const std::string errNo = data["ErrNo"].ToString();
  if (success && errNo == "0") {
    if (MainMenuController::obj) {
      MainMenuController::obj->dungeonInfoPanel->SetActive(false);
    }
    StartRoutine(LoadBattleScene());
    return;
  }
  HideBattleLoading();
  if (const std::string reason = data["FailReason"].ToString();
      reason == "GAMEMASTER_VERSION_NOT_MATCHED") {
    ShowYesNoPopUpBox(GetLocalStr(reason), [this] { ShowMarket(); });
  } else {
    ShowPopUpBox(GetLocalStr(errNo));
  }
}

std::vector<TexturePtr> GameManager::BattlePicturesToForesee(std::string_view backdrop) {
  std::vector<TexturePtr> pictures;
  const auto add = [&](TexturePtr art) {
    if (art) {
      pictures.push_back(std::move(art));
    }
  };
  if (IsPlainFileName(backdrop)) {
    add(Texture::Find(fmt::format("Map/{}", backdrop)));
  }
  add(Texture::Find("Table/Battle"));
  for (const std::string_view rail : {"table_edge", "hud_rail"}) {
    if (const SpritePtr sprite = Sprite::Find(rail)) {
      add(sprite->texture);
    }
  }
  return pictures;
}

Routine GameManager::LoadBattleScene() {
  // The rest of the start reply, with the battle in it, is applied after its handler has run.
  co_await NextFrame();
  // The battle is paid for, an arena's entry as much as a dungeon's stamina, so it must be found
  // again even if the game ends, or the scene fails to load, before its first save.
  Preferences::SetString(kPlayStatusKey, user.PlayStatus);
  co_await While([this] { return battleLoading->tweenAlpha->IsLive(); });

  const std::shared_ptr<GameMaster> master = SetUpBattle(user);
  if (!master) {
    HideBattleLoading();
    ShowPopUpBox(GetLocalStr("BATTLE_CANNOT_BEGIN"));
    QuitBattle();
    co_return;
  }
  co_await OpenBattle(master);
}

Routine GameManager::OpenBattle(std::shared_ptr<GameMaster> master) {
  GameView::master = master;
  battleLoading->HoldOverTheChangeOfScene();
  const bool restored = LoadBattleProgress(*master);
  const SceneRequest load = LoadSceneInBackground("Battle2");
  co_await load;
  if (load.Failed()) {
    HideBattleLoading();
    co_return;
  }
  // Decoded while the loading page still shows, rather than on the battle's first frame that the
  // page lets through, but only once the battle's first frame beneath the page has let the menu's
  // pictures go: some 15 MB of them, decoded beside the menu's sheets and the page's own pictures,
  // set the highest resident size of a player's way into a battle.
  for (const TexturePtr& art : BattlePicturesToForesee(master->battle().DungeonInfo.Img)) {
    Compositor::Get().Foresee(art);
  }
  // So is what the driver needs to draw the figures, which would otherwise cost the battle's first
  // frame that shows a monster's outline or a piece on a page of its own.
  Compositor::Get().PrepareDevice();
  if (restored) {
    GameView::gv->OnGameLoaded();
  } else {
    GameView::gv->Send(OpeningAction(master->battle()));
  }
}

void GameManager::ForgetBattleChoices() {
  if (user.PlayStatus.empty()) {
    user.ClearBattleData();
  }
}

void GameManager::StartBattleLoading(int dungeonID) {
  ClearBattleProgress();
  ResetOneBattleProgress();
  ShowBattleLoading(&MasterTable::Instance().MasterDungeon[dungeonID]);
}

void GameManager::SaveBattleProgress(GameMaster& master) {
  if (GameView::gv) {
    if (GameView::gv->eventSceneBattle) {
      return;
    }
    GameView::gv->CountPlayTime();
  }
  Preferences::SetFloat(kPlayTimeKey, master.playTime);
  Preferences::SetString(kProgressKey, Util::SerializeJson(master.battleStatus));
  Preferences::SetString(kOriginKey, Util::SerializeJson(master.battleOrigin));
  Preferences::SetString(kFocusKey, Util::SerializeJson(master.focus()));
  Preferences::SetString(kPlayStatusKey, user.PlayStatus);
  SetSavedGMVersion(std::string(GameServerInner::kEngineVersion));
}

bool GameManager::LoadBattleProgress(GameMaster& master) {
  std::optional<SavedBattle> saved = ReadSavedBattle();
  if (saved) {
    master.playTime = Preferences::GetFloat(kPlayTimeKey);
    master.battleStatus = std::move(saved->status);
    master.battleOrigin = std::move(saved->origin);
    master.SetFocus(saved->focus);
  }
  return saved.has_value();
}

bool GameManager::BattleLoadable() {
  return SavedGMVersion() == GameServerInner::kEngineVersion && Preferences::HasKey(kProgressKey);
}

void GameManager::ClearBattleProgress() {
  LogDebug("Clear BattleProgress");
  for (const std::string_view key :
       {kPlayTimeKey, kProgressKey, kOriginKey, kFocusKey, kPlayStatusKey}) {
    Preferences::DeleteKey(key);
  }
  WriteToFile();
}

void GameManager::ForgetBattle() {
  ClearBattleProgress();
  ResetOneBattleProgress();
  user.ClearBattleData();
}

void GameManager::ResumeBattle(const std::string& playstatus, const BattleSnapShot* battleInfo) {
  const std::string name = BattleName(playstatus, user.PlayingLabID);
  const Action quit = [this] { QuitBattle(); };
  const bool isRaid = playstatus.starts_with("Raid");
  if (!isRaid && battleInfo && playstatus == Preferences::GetString(kPlayStatusKey) &&
      (!Preferences::HasKey(kProgressKey) || ReadSavedBattle())) {
    // Saying no gives the battle up, and the stamina paid to enter it is not returned.
    const int id = BattleSnapShot::GetDungeonID(playstatus);
    const MasterDungeon* dungeon = MasterTable::Instance().MasterDungeon.Find(
        [id](const MasterDungeon& row) { return row.ID == id; });
    const int stamina = dungeon != nullptr ? dungeon->Stamina : 0;
    ReservePopup(
        "PopupBox2", "", Format(GetLocalStr("FOUND_BATTLE_PROGRESS"), name, stamina), {}, {},
        [this, playstatus] { ContinueSavedBattle(playstatus); }, quit);
    return;
  }
  ForgetBattle();
  // The back key must lead on too, or the player would be left at the title.
  const std::string message =
      GetLocalStr(isRaid ? "CAN_NOT_RESUME_RAID_BATTLE" : "CAN_NOT_FOUND_BATTLE_PROGRESS");
  ReservePopup("PopupBox", "", Format(message, name), {}, {}, quit, quit);
}

// A battle that a story scene plays in cannot be entered halfway.
void GameManager::ContinueSavedBattle(const std::string& playstatus) {
  if (GetBattleEventScene(BattleSnapShot::GetDungeonID(playstatus)) != -1) {
    ClearBattleProgress();
    ResetOneBattleProgress();
  }
  StartRoutine(LoadBattleScene());
}

void GameManager::QuitBattle() {
  const CloudCall call = GameServer::Instance()->CallCloudFuncWithoutParam(
      "ClearPlayStatus", KeepAlive([this](bool success, const Dict& reply) {
        ForgetBattle();
        LoadScene("MainMenu");
        if (!success) {
          Toast(GetLocalStr(reply["ErrNo"].ToString()));
        }
      }));
  StartRoutine(OfferToGiveUpAgain(call));
}

}  // namespace orvalen
