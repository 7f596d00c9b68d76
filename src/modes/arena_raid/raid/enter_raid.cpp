/*
 * Shows the player's raids from the hub's cache and decides when the server is asked again.
 * Enabling the list either sends GetRaidList or redraws what the cache holds; a reply goes into
 * the hub, and OnRaidListChanged then leads to UpdateList, which destroys the old rows and builds
 * new ones. A tapped row comes back through ShowRaidDetail, which opens the RaidUserList scene at
 * once or after a GetRaidDetail call. The hub's lastGetRaidTimeStamp ties the request, the choice
 * on enabling and the refresh button's wait together.
 */
#include "modes/arena_raid/raid/enter_raid.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/black_blocker.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "data/raid_rules.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/scroll_grid.h"
#include "modes/adventure/map/dungeon_menu.h"
#include "modes/arena_raid/raid/raid_bar.h"
#include "modes/arena_raid/raid/raid_user_list.h"
#include "platform/scene/register.h"
#include "platform/scene/scenes.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/ui_element.h"
#include "social/account/account_info_bar.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(EnterRaid, FIELD(raidBarTemplate), FIELD(grid), FIELD(scrollView), FIELD(refreshBtn),
          FIELD(empty), OPTIONAL(few), FIELD(pc), OPTIONAL(summonButton), OPTIONAL(summonPanel),
          HANDLER(GetRaidList));

namespace {

using ClientUtil::GetLocalStr;

// As many rows as leave the well's foot empty on the canvas.
constexpr size_t kFewRaids = 2;

// Request stamps and their delays are measured on this clock, while the raids' own dates are
// compared with server time.
float Now() {
  return static_cast<float>(Clock::UnscaledTime());
}

int ListDelay() {
  return MasterTable::Instance().Constants().GetRaidListDelay;
}

void ShowSimpleGemPanel(bool show) {
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->accountInfo) {
    menu->accountInfo->ShowSimpleGemPanel(show);
  }
}

// A failure that carries no ErrNo passes without a toast.
void ToastRefusal(const Dict& data) {
  if (const std::string errNo = data["ErrNo"].ToString(); !errNo.empty()) {
    Hub().Toast(GetLocalStr(errNo), 100);
  }
}

// The chosen raid is handed over in a static of RaidUserList, so it is set before the scene is
// loaded.
void OpenDetail(const std::string& raidObjectID) {
  *RaidUserList::selectedRaidObjectID = raidObjectID;
  LoadScene("RaidUserList", LoadMode::Additive);
}

}  // namespace

void EnterRaid::OnWake() {
  raidBarTemplate->SetActive(false);
  empty->SetActive(false);
  if (few) {
    few->SetActive(false);
  }
  // Paired with the call in OnDestroyed, so the panel stays up while the list is merely disabled.
  ShowSimpleGemPanel(true);
  ListenUntilDestroyed(pc->onShowOverrider, &EnterRaid::CheckUpdateList);
}

void EnterRaid::OnEnabled() {
  // The button starts switched off on either path below; WaitGetRaidListBtn is what switches it on
  // again.
  refreshBtn->SetEnabled(false);
  const GameManager& hub = Hub();
  // A stamp of -1 means that no request has been made. With a delay of 10 and a stamp of 100,
  // enabling at 105 redraws the cache and enabling at 111 asks the server.
  if (hub.lastGetRaidTimeStamp == -1 || Now() > hub.lastGetRaidTimeStamp + ListDelay()) {
    GetRaidList();
  } else {
    UpdateList();
  }
  ListenWhileEnabled(RadioStation::OnRaidListChanged, &EnterRaid::UpdateList);
  const bool open = RaidRules::IsOpen(hub.user);
  refreshBtn->SetActive(open);
  if (open) {
    PlayIntroIfDue();
  }
}

// Tied to the quest's state and not to a flag of its own, so the story plays on each enabling for
// as long as the quest is open.
void EnterRaid::PlayIntroIfDue() const {
  if (Hub().GetQuestState(kIntroQuestID) == EQuestState::Open) {
    EventSceneController::SetSkipIntro(false);
    EventSceneController::Instance()->Play(true, kIntroStoryGroup);
  }
}

// The map was claimed for the raids: its cover goes, and its mode buttons come back.
void EnterRaid::OnDisabled() {
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->dungeonMenu) {
    menu->dungeonMenu->BackToDungeonTypeSelect();
  }
}

void EnterRaid::OnDestroyed() {
  ShowSimpleGemPanel(false);
}

void EnterRaid::GetRaidList() {
  refreshBtn->SetEnabled(false);
  // Stamped at the request and not at the reply, so a call that fails has to wait out the delay
  // too.
  Hub().lastGetRaidTimeStamp = Now();
  GameServer::Instance()->CallCloudFuncWithoutParam("GetRaidList",
                                                    KeepAlive(&EnterRaid::OnRaidList));
}

// The list rebuilds itself on the news that the hub raises.
void EnterRaid::OnRaidList(bool success, const Dict& data) {
  if (success) {
    Hub().ApplyRaidInfo(data);
  } else {
    ToastRefusal(data);
    // No rebuild follows a failure, so the wait that UpdateList would start is started here;
    // without it the button would stay off.
    StartRoutine(WaitGetRaidListBtn(), "WaitGetRaidListBtn");
  }
}

void EnterRaid::UpdateList() {
  // On the hidden layer the rebuild is only noted, and CheckUpdateList makes up for it at the next
  // show. Several changes while hidden cost one rebuild.
  if (node().Layer() == OpenClose::kHiddenLayer) {
    reserveUpdateList = true;
    return;
  }
  for (const Ref<Node>& row : created) {
    if (row) {
      row->Destroy();
    }
  }
  created.clear();
  const std::string me = Hub().user.objectId;
  const DateTime now = Util::GetServerTime();
  // The rows share the raids with the hub's cache; only this list of pointers is sorted.
  std::vector<std::shared_ptr<UserRaid>> raids;
  for (const auto& [id, detail] : Hub().raidDetailInfos) {
    raids.push_back(detail.raidInfo);
  }
  // The time is read once before the sort, since an order that shifted between two comparisons
  // would break it.
  std::ranges::stable_sort(
      raids, [&](const auto& x, const auto& y) { return RaidRules::ListsBefore(*x, *y, me, now); });
  for (const std::shared_ptr<UserRaid>& raid : raids) {
    const Ref<RaidBar> bar = Instantiate(raidBarTemplate, grid);
    bar->SetActive(true);
    bar->Apply(raid);
    // The row reports its tap through this, and without it the tap does nothing.
    bar->mom = this;
    created.push_back(bar->node());
  }
  // Taken before the spacer joins `created`, or the note would be placed under the spacer.
  lastRow = raids.empty() ? Ref<Node>() : created.back();
  empty->SetActive(raids.empty());
  if (few) {
    // No raids show `empty`, one or two show `few`, and three or more show neither.
    few->SetActive(!raids.empty() && raids.size() <= kFewRaids);
  }
  grid->Reposition();
  CallAfter(0, &EnterRaid::AddBottomSpacer);
  // Stopped first, so that repeated rebuilds leave one wait running.
  StopRoutine("WaitGetRaidListBtn");
  StartRoutine(WaitGetRaidListBtn(), "WaitGetRaidListBtn");
}

void EnterRaid::AddBottomSpacer() {
  // The spacer is kept among the rows, so the next rebuild destroys it with them.
  created.push_back(ScrollViewBottomArea::Add(grid, scrollView, 0));
}

void EnterRaid::CheckUpdateList() {
  // The show comes before the rebuild, because UpdateList puts itself off again if the node is
  // still on the hidden layer.
  pc->DefaultShow();
  if (std::exchange(reserveUpdateList, false)) {
    UpdateList();
  }
}

Routine EnterRaid::WaitGetRaidListBtn() {
  // The stamp and the delay are read at each check, so a newer request lengthens a wait already
  // running. A stamp of 100 with a delay of 10 lets go at 110.
  co_await Until([] { return Hub().lastGetRaidTimeStamp + ListDelay() <= Now(); });
  refreshBtn->SetEnabled(true);
}

// A raid's page lies over the list, and its way in at the list's corner: the summoning, and its
// badge, would peek out from behind it, as they would from behind the summoning's own button.
void EnterRaid::OnLateFrame() {
  // The note on a short list follows just under its last row, as the list scrolls or grows.
  if (few && lastRow && few->IsActiveSelf()) {
    // The note is moved by the gap still missing, which is zero once it is in place. With the
    // row's y at -200, the note's top at -150 and its own y at -170, the new y is -244 and its top
    // lands at -224, 24 under the row.
    constexpr float kGap = 24;
    const Node& window = *few->Parent();
    const std::optional<Rect> row = WidgetBounds(*lastRow, window);
    const std::optional<Rect> note = WidgetBounds(*few, window);
    if (row && note) {
      few->SetLocalY(few->LocalPosition().y + row->y - kGap - note->Max().y);
    }
  }
  if (summonButton) {
    const bool covered =
        IsSceneLoaded("RaidUserList") || (summonPanel && summonPanel->IsActiveSelf());
    // The two are equal just when the button is in the wrong state, so SetActive is called on a
    // change and not on every frame.
    if (summonButton->IsActiveSelf() == covered) {
      summonButton->SetActive(!covered);
    }
  }
}

// A detail that is still fresh opens from the cache. Otherwise the server is asked, and the friend
// list is requested with it only when it is needed.
void EnterRaid::ShowRaidDetail(const std::string& raidObjectID) {
  const GameManager& hub = Hub();
  const auto cached = hub.raidDetailInfos.find(raidObjectID);
  const ConstValue& constants = MasterTable::Instance().Constants();
  if (cached != hub.raidDetailInfos.end() &&
      cached->second.timeStamp + static_cast<float>(constants.GetRaidDetailDelay) > Now()) {
    OpenDetail(raidObjectID);
    return;
  }
  bool needFriendList = true;
  if (cached != hub.raidDetailInfos.end()) {
    const UserRaid& raid = *cached->second.raidInfo;
    const auto helpers = hub.raidFriendList.find(raid.OwnerObjectID);
    // Friend lists are cached by the raid's owner, and their lifetime is given in minutes: a
    // setting of 5 keeps a list stamped at 1000 in use until 1300.
    if (!raid.OwnerObjectID.empty() && helpers != hub.raidFriendList.end() &&
        helpers->second.timeStamp + static_cast<float>(constants.RaidFriendListRefreshMin * 60) >
            Now()) {
      GetRaidDetail(raidObjectID, false, true);
      return;
    }
    // An ended raid is fetched without friends; a raid that is not cached keeps the default and
    // asks for them.
    needFriendList = !RaidRules::IsEnded(raid, Util::GetServerTime());
  }
  GetRaidDetail(raidObjectID, needFriendList, true);
}

void EnterRaid::GetRaidDetail(const std::string& raidObjectID, bool needFriendList,
                              bool loadScene) {
  // The callback captures just the id and the flag, so it doesn't depend on an EnterRaid being
  // there when the reply comes.
  GameServer::Instance()->CallCloudFunc(
      "GetRaidDetail", Hub().KeepAlive([raidObjectID, loadScene](bool success, const Dict& data) {
        if (!success) {
          ToastRefusal(data);
          return;
        }
        GameManager& hub = Hub();
        // The reply is stored before the scene is opened, so the raid's page finds the new detail
        // in the hub.
        hub.ApplyRaidDetailInfo(raidObjectID, data);
        if (data.Contains("GameUserObjectID")) {
          hub.ApplyRaidFriendlist(raidObjectID, data["GameUserObjectID"].ToString(), data);
        }
        if (loadScene) {
          OpenDetail(raidObjectID);
        }
      }),
      {{"RaidObjectID", raidObjectID}, {"NeedFriendList", needFriendList}});
}

}  // namespace orvalen
