#pragma once

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/game_server.h"
#include "data/admin_data.h"
#include "data/game_context.h"
#include "data/player/raid_records.h"
#include "data/player/user_info.h"
#include "data/player/user_info_internal.h"
#include "foundations/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/json.h"
#include "platform/render/texture.h"

namespace orvalen {

class BattleLoading;
class BlackBlocker;
class FullScreenNotice;
class GameMaster;
class NotiPopupView;
class RelativeCardPopup;
struct CardCombinationInfo;
struct EvolveCondition;
struct FriendUserInfo;
struct MasterDungeon;
struct WantedPoster;
enum class TextAlign;

// The hub: the one object that lives through the whole run. It owns the player's record, and every
// screen goes through it to speak to the player, check a price or enter a battle. Its work is
// spread over the files of this folder by topic. Screens reach it as Hub().
class GameManager : public Singleton<GameManager>, public GameContext, public BackendHost {
 public:
  using Action = std::function<void()>;

  // The template that it is made from on first use.
  static constexpr std::string_view kTemplate = "Hub";
  static constexpr std::string_view FRIEND_HELPER_KEY = "LAST_NON_FRIEND_HELPER";

  // ---- Settings, kept in the preferences ----

  static float GameSpeed();
  // Also sets the time scale.
  static void SetGameSpeed(float speed);
  static bool ColorBlindMode();
  static void SetColorBlindMode(bool on);
  static bool PushMessage();
  static void SetPushMessage(bool on);
  static int PerformanceSetting();
  static void SetPerformanceSetting(int level);
  static int AskReviewCount();
  static void SetAskReviewCount(int count);
  static std::string SavedGMVersion();
  static void SetSavedGMVersion(std::string version);

  // ---- The player and the device's own record ----

  void LoadFromPrefs();
  void WriteToFile();
  void LoadFromFile();
  void DeleteLocalData();
  // Null when the player owns no such card.
  std::shared_ptr<CardInfo> GetCardByID(int cardID) const;
  int SortCardByCardIndex(int a, int b) const;
  void SetStartingMember(int userCardID, int cardIndex);
  // Appends the rows of a packed design table.
  template <class Row>
  static void GetMasterDataFromFile(std::string_view tableName, std::vector<Row>& list) {
    for (Row& row : FromJson<std::vector<Row>>(ReadPackedTable(tableName))) {
      list.push_back(std::move(row));
    }
  }
  bool VersionCheck() const;
  void LogoutAndQuit() override;
  void CheckShowGuestAlertPopup(int alertLevel);

  // ---- Popups and toasts. Texts are shown as given; no sound means the usual one. ----

  // A queued popup. Its actions outlive screens, so wrap them in IfAlive or KeepAlive.
  struct PopupTicket {
    std::string title;
    std::optional<std::string> desc;
    std::string popupBoxName;
    Vec3 pos = {0, 0, 0};
    bool changePos = false;
    // Waits only for its own view and `waitPopupName`, not for every view.
    bool dontCheckOthers = false;
    std::string waitPopupName;
    Action yes;
    // Also runs when the view is closed without a click.
    Action no;
    AudioClipPtr ac;
    std::any extra;
  };
  using Ticket = std::shared_ptr<PopupTicket>;

  Ticket ReservePopup(std::string popupBoxName, std::string title, std::optional<std::string> desc,
                      AudioClipPtr ac = {}, Vec3 pos = {}, Action yesAct = {}, Action noAct = {},
                      bool changePos = false, std::any extra = {});
  void ShowPopUpBox(std::string str, AudioClipPtr ac = {}, Action okAction = {});
  void CashPopupBox(std::string str);
  void AchievementToast(std::string achvName, AudioClipPtr ac = {});
  void QuestToast(const std::string& qName, std::string qProgress, AudioClipPtr ac = {});
  // The view receives the reward as a Dict.
  Ticket ShowGenericRewardPopup(std::string title, std::string desc, AudioClipPtr ac,
                                Action okAction, Dict data);
  // The view receives the picture's path as a std::string. The title is a text key.
  Ticket ShowBuySuccessPopup(std::string imgPath, std::string amount, std::string_view title);
  // The view receives the list.
  void ShowGemBreakPopup(std::vector<std::string> gems);

  // These show at once.
  void ShowYesNoPopUpBox(std::string str, Action yesAction, Action noAction = {},
                         AudioClipPtr ac = {}, Vec3 pos = {}, TextAlign alignment = {});
  // For a yes that loses the player something, such as giving up a battle: the brass button is no.
  void AskBeforeLoss(std::string question, Action yesAction, Action noAction = {});
  // Without a height, the toast comes in at the top of the screen, under the quest and achievement
  // news that is showing, where it hides nothing that the player is working with. A battle gives
  // heights of its own, clear of the faces and the cards.
  void Toast(std::string str, std::optional<float> posY = {}, AudioClipPtr ac = {},
             float showTime = 1);
  void CashToast(std::string str);
  void SkillToast(std::string str, float posY);

  void RegPopupView(const std::string& popupName, Ref<NotiPopupView> popup);
  void RemovePopupView(const std::string& popupName);
  // Whether a ticket for that view is queued, or the view is open.
  bool IsPopupPending(const std::string& popupName) const;
  bool WaitBoxShowing() const;

  // The dungeon may be null.
  void ShowBattleLoading(const MasterDungeon* md);
  void HideBattleLoading();
  void BattleLoadingFinished();
  void BattleLoadingOffed() {}

  void ShowCashShop();
  void ShowKingdomShop();
  void ShowMailBox();
  void ShowOptionPanel();
  void ShowAskFriend();
  void ShowMarket();
  void ShowStmRecharge();

  // ---- Entering, saving and resuming a battle ----

  void BattleStart(int dungeonID, const FriendUserInfo* friendInfo = nullptr);
  // These tell the player what is wrong before they return false.
  bool CheckStamina(int stamina);
  bool CheckCost();
  void EnterArena();
  void EnterArenaAd();
  void EnterChocoArena();
  void EnterDoctorsLab();
  void OnBattleStartComplete(bool success, const Dict& data);
  void OnArenaStartComplete(bool success, const Dict& data);
  void OnDoctorsLabStartComplete(bool success, const Dict& data);
  void GoToBattleScene(bool success, const Dict& data);
  // Start it on the hub, which outlives the scene: Hub().StartRoutine(Hub().LoadBattleScene()).
  // Its first action is the mode's opening, unless a saved battle is taken up again.
  Routine LoadBattleScene();
  // The part of that once the battle is set up, with its loading page shown: what the page decodes
  // while it stands, and the battle's scene loaded beneath it.
  Routine OpenBattle(std::shared_ptr<GameMaster> master);
  // The battle's largest pictures, which its loading page decodes beforehand: its backdrop, the
  // table and the rails of the table's edge and of the hud, those that are found.
  static std::vector<TexturePtr> BattlePicturesToForesee(std::string_view backdrop);
  void StartBattleLoading(int dungeonID);

  void SaveBattleProgress(GameMaster& master);
  // False, with the engine untouched, when there is no saved battle that can be read.
  bool LoadBattleProgress(GameMaster& master);
  static bool BattleLoadable();
  void ClearBattleProgress();
  // A screen that is left forgets the helpers chosen on it, but a battle that the server has begun
  // keeps its record until the battle's scene has it.
  void ForgetBattleChoices();
  void ResetOneBattleProgress();
  void ResumeBattle(const std::string& playstatus, const BattleSnapShot* battleInfo);
  void QuitBattle();

  // ---- Currencies. The checks tell the player of a shortage, and never deduct anything. ----

  bool OnUsing(int val, std::string_view currencyName);
  bool OnUsingEvolveResource(const EvolveCondition& gemReq);
  bool IsBuyable(const MasterShopItem& msi);
  int GetContinuePrice(std::string_view currency, std::string_view gameMod, int dungeonID) const;
  float GetArenaPriceRatio(int lastDeadStage) const;
  int GetArenaPrice(int lastDeadStage) const;

  // ---- What the operators send: live events and notices ----

  void InitAdminDataTime();
  void FetchAdminData();
  void ApplyAdminData(bool success, const Dict& reply);
  // Latest end first.
  std::vector<EnchantEvent> GetCurrEvent() const { return LiveEvents(); }
  std::vector<std::string> GetCurrNotice() const;
  std::vector<NoticeInGame> GetFullScreenNotice() const;
  RoutineHandle ShowFullScreenNotice();
  RoutineHandle ShowFullScreenNoticeForce();
  // Null when the player has none.
  const WantedPoster* GetCurWantedPosterInfo() const;
  int GetCurWantedPosterDropItemType() const;

  // ---- What the player has not looked at yet ----

  bool IsNewCard(int cardID) const;
  void AddNewCard(int cardID);
  void SetNewCardOld(int cardID);
  void ApplyNewCard(std::shared_ptr<CardInfo> ci) override;
  void ApplyUpdatedCard(std::shared_ptr<CardInfo> ci) override;
  bool IsNewRune(const std::string& runeID) const;
  void AddNewRune(const std::string& runeID) override;
  void SetNewRuneOld(const std::string& runeID);
  void DeleteRune(std::string objectID);
  void UpdateCardBack(const std::vector<int>& oldCardBack) override;
  void SetNewCardBackOld(int id);

  // ---- Raids ----

  void ApplyRaidInfo(const Dict& data);
  void ApplyRaidDetailInfo(const std::string& raidObjectID, const Dict& data);
  // From 1; -1 for a player without a record there.
  int GetRaidRank(const std::string& raidObjectID, std::string_view gameUserObjectID) const;
  static int RaidRecordSort(const UserRaidRecord& x, const UserRaidRecord& y);
  void ApplyRaidFriendlist(const std::string& raidObjectID, const std::string& gameUserObjectID,
                           const Dict& data);

  // ---- Quests (app/quests) ----

  using Conditions = std::vector<std::string>;
  using Combos = std::vector<CardCombinationInfo>;

  void SetQuestState(int questID, EQuestState state);
  void SetQuestStateValue(int questID, int value) { user.SetQuestStateValue(questID, value); }
  int GetQuestStateValue(int questID) const { return user.GetQuestStateValue(questID); }
  EQuestState GetQuestState(int questID) const { return user.GetQuestState(questID); }
  // None for a character that no quest names.
  std::optional<std::vector<const MasterQuest*>> GetQuestData(int npcID) const;
  void StartQuest(int questID);
  void FinishQuest(int questID, bool nonBlock = false);
  void DiscardQuest(int questID);
  // Something happened that quests may count.
  void OnQuestEvent(std::string_view checkType, int addCount, std::string_view condition1 = {},
                    std::string_view condition2 = {});
  void OnQuestEvent(std::string_view checkType, int addCount, std::string_view condition1,
                    const Conditions& condition2);
  void OnQuestEvent(std::string_view checkType, int addCount, const Conditions& condition1,
                    const Conditions& condition2);
  void OnQuestEvent(std::string_view checkType, int addCount, const Combos& combos);
  void OnQuestEvent(std::string_view checkType, int addCount, std::span<const Combos> comboHistory);
  static Conditions ToStrList(const Combos& combos);
  void CheckChangeQuestValue(const MasterQuest& mq, int oldValue);
  void UpdateQuestState(const std::vector<int>& oldQuest,
                        const std::vector<int>& oldDailyQuestCount) override;
  void UpdateLocalQuestState();
  void UpdateLocalQuestState(const MasterQuest& mq, int count);
  void ShowAccHealQuestToast();
  int GetBattleEventScene(int dungeonID) const;
  EQuestState GetDailyQuestState() const;
  bool IsDailyQuestExist() const;

  // ---- Reminders ----

  // At a time of the device's clock.
  static void ReservePush(DateTime tt, const std::string& title, const std::string& message,
                          int eventID);

  // ---- For the data rules and the backend client ----

  const UserInfo* Player() const override { return &user; }
  std::vector<EnchantEvent> OperatorEvents() const override { return adminEvents; }
  bool IsBlocked(std::string_view uiTag) const override;
  std::vector<Color> TierColors() const override { return tierColor; }
  void OnElixirFull() override;

  UserInfo& PlayerRecord() override { return user; }
  UserInfoInternal& LocalRecord() override { return userInfoInternal; }
  void ForgetPreviousAccount() override;
  bool IsMasterTableUpdated() const override;
  void ShowMessage(std::string text, Action onDismissed) override;
  void ShowReward(std::string title, Dict reward) override;
  void ShowRewardCard(std::shared_ptr<CardInfo> card) override;
  void ShowDungeonLoading(int dungeonID) override { StartBattleLoading(dungeonID); }
  void OnCallAbandoned() override { HideBattleLoading(); }
  bool ReturnToSignIn() override;
  void ApplyMyFriendInfo(const Dict& friendInfo) override;
  void ApplyRecommendedFriends(const List& players) override;
  void ApplyBlockedContents(const std::vector<std::string>& tags) override;

  void OnWake() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnSceneLoaded(const std::string& sceneName) override;
  void OnAppPause(bool pauseStatus) override;

  // Empty, without an objectId, until the player is signed in.
  UserInfo user;
  UserInfoInternal userInfoInternal;
  std::vector<int> runeCombinationFound;

  // Parts of content/templates/hub/Hub.xml. A view joins the hub by having its field's name as id.
  Ref<Node> uiRoot;
  Ref<NotiPopupView> toast;
  Ref<NotiPopupView> popupBox;
  Ref<NotiPopupView> popupBox2;
  Ref<NotiPopupView> popupBoxLoss;
  Ref<NotiPopupView> skillToast;
  Ref<NotiPopupView> questToast;
  Ref<NotiPopupView> achievementToast;
  // Where the top edge of a toast without a height of its own goes.
  Ref<Node> toastLane;
  Ref<NotiPopupView> buySuccessPopup;
  Ref<NotiPopupView> rewardPopup;
  Ref<NotiPopupView> gemBreakPopup;
  Ref<NotiPopupView> cardGetView;
  Ref<NotiPopupView> friendAsk;
  // The cards of a card's family, which the card panel opens.
  Ref<RelativeCardPopup> relativeCardPopup;
  Ref<Node> stmRecharge;
  Ref<FullScreenNotice> fullScreenNotice;
  Ref<BattleLoading> battleLoading;
  Ref<BlackBlocker> blocker;
  Ref<Node> waitBox;
  Ref<Node> waitBox_invisible;
  Ref<Node> cashShop;
  Ref<Node> mailBox;
  // Built when the options are first opened: a first launch never opens them, and building the
  // panel took some 20 ms of it.
  std::string optionPanelTemplate;
  Ref<Node> optionPanelInst;
  std::vector<Color> tierColor;
  AudioClipPtr soundGoldSpent;
  AudioClipPtr audioPopup;
  AudioClipPtr audioToast;
  AudioClipPtr audioBuyAck;
  AudioClipPtr battleEntranceClip;

  std::deque<Ticket> tickets;
  std::map<std::string, Ref<NotiPopupView>> popups;
  // No queued popup is shown while this is set.
  bool holdPopup = false;
  int invisibleWaitboxCnt = 0;
  std::map<std::string, AudioClipPtr, std::less<>> currencySound;
  std::map<std::string, Action, std::less<>> currencyReaction;

  // What the main menu opens when it next starts.
  int autoOpenDungeonID = -1;
  int autoOpenTrueClearDungeonID = -1;
  std::string autoOpenRaidObjectID;
  std::string prevScene;
  std::string curScene;

  std::map<std::string, DateTime> adminDataTimes;
  std::vector<NoticeInGame> notices;
  std::vector<EnchantEvent> adminEvents;
  bool adminDataFetched = false;

  // A dirty flag asks its screen to save the device's record when it closes.
  std::vector<int> newCardList;
  std::vector<std::string> newRuneList;
  bool newCardDirty = false;
  bool newRuneDirty = false;
  bool newCardBackDirty = false;

  std::map<std::string, RaidDetailInfo> raidDetailInfos;
  std::map<std::string, RaidUserFriendList> raidFriendList;
  float lastGetRaidTimeStamp = -1;

  // The quests of two attacks in a row that the latest attack advanced.
  std::vector<int> ignoreQuests;
  std::vector<int> ignoreDailyQuests;

 private:
  struct QuestEvent;
  using Helper = std::optional<GameServerInner::Helper>;

  static std::string ReadPackedTable(std::string_view tableName);

  Routine PumpPopups();
  bool MayShow(const PopupTicket& ticket) const;
  bool IsViewActive(const std::string& popupName) const;
  void CountInvisibleBlock(int change);

  void AskFirst(bool needed, std::string_view questionKey, Action next);
  void SendDungeonStart(int dungeonID, const Helper& helper);
  void SendArenaStart(std::string function, int dungeonID);
  void ForgetBattle();
  void ContinueSavedBattle(const std::string& playstatus);

  void SetUpCurrencies();
  Routine ShowNotices(bool force);
  void OnCardChanged(const std::shared_ptr<CardInfo>& card);

  ReplyHandler ChangeQuestAhead(int questID, EQuestState state);
  static bool IsDaily(const MasterQuest& quest);
  bool CountQuestEvent(const std::vector<const MasterQuest*>& quests, std::vector<int>& ignored,
                       const QuestEvent& event);
  LocalQuestState* FindLocalRecord(const MasterQuest& quest);
  void SetLocalCount(const MasterQuest& quest, int count);
  void ToastQuest(const MasterQuest& quest, int count);
  float ToastLaneHeight() const;

  void OnAppResumed();

  std::optional<ScopedGameContext> context_;
  int guestAlertPoint = 0;
};

// Throws after the hub is gone, which is only ever during shutdown.
GameManager& Hub();

}  // namespace orvalen
