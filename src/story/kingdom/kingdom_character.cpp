/*
 * Binds a story figure to an NPC row, and decides what the box over its head shows and what a tap
 * does. SetNpcData stores the NPC's number and place; UpdateQuestBox then gathers its quests as
 * sorted numbers, and ShowFuncBox draws the box and badge from them. Select reads the same list to
 * play a quest, start the daily story or build a menu out of story rows. Until a number is set
 * Npc() is null, and the box stays hidden. Two routines, started at each enabling, keep the box
 * over the figure and run the shop's countdown.
 */
#include "story/kingdom/kingdom_character.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/update_blink.h"
#include "backend/game_server.h"
#include "data/kingdom_shop_rules.h"
#include "data/player/quest_state.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/server_time.h"
#include "foundations/radio_station.h"
#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/strings.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "story/kingdom/kingdom_panel.h"
#include "story/kingdom/kingdom_scene.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(KingdomCharacter, BASE(EventSceneCharacter), FIELD(collider), OPTIONAL(kingdomPanel),
          FIELD(ui), FIELD(funcBoxRoot), FIELD(funcBox), FIELD(funcBoxArrow), FIELD(funcBoxIcon),
          FIELD(tweenIcon), OPTIONAL(blink), FIELD(timer), HANDLER(Select));

namespace {

using ClientUtil::GetLocalStr;

constexpr std::string_view kShopFunc = "KingdomShop";
constexpr float kFuncIconShade = 0.33f;
constexpr float kHighestBoxY = -373;
constexpr float kBoxRise = 32;

const MasterQuest* QuestRow(int id) {
  const Table<MasterQuest>& quests = MasterTable::Instance().MasterQuest;
  return quests.Has(id) ? &quests[id] : nullptr;
}

// Only the menu asks for trimmed items; the shop and badge tests compare the pieces just as they
// were split.
std::vector<std::string> FuncItems(const MasterNPC& npc, bool trimmed) {
  std::vector<std::string> items = Split(npc.Func, ',');
  if (trimmed) {
    for (std::string& item : items) {
      item = std::string(Trim(item));
    }
  }
  return items;
}

// The rows of a story group of the tutorial sheet, where the daily quests' stories are.
std::vector<EventSceneData> TutorialGroup(int group) {
  return MasterTable::Instance().GetEventSceneData(true, group);
}

}  // namespace

// Ranks a state by what the player can do about it: hand in, take, then carry on. ShowFuncBox uses
// this rank, while UpdateQuestBox sorts by the numeric value of the state itself.
int KingdomCharacter::GetStateScore(EQuestState state) {
  switch (state) {
    case EQuestState::Cleared:
      return 3;
    case EQuestState::Open:
      return 2;
    case EQuestState::Accepted:
      return 1;
    default:
      return 0;
  }
}

void KingdomCharacter::OnWake() {
  EventSceneCharacter::OnWake();
  HideFuncBox();
}

// This can run before SetNpcData. UpdateQuestBox then just hides the box, and ShopTimer waits
// until there is a row.
void KingdomCharacter::OnEnabled() {
  StartRoutine(Follow());
  StartRoutine(ShopTimer());
  UpdateQuestBox(Hub().user);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &KingdomCharacter::UpdateQuestBox);
}

// Looked up at each call, since a kept pointer would dangle once the tables are replaced. Null
// while the figure is unbound or its row is gone.
const MasterNPC* KingdomCharacter::Npc() const {
  const Table<MasterNPC>& npcs = MasterTable::Instance().MasterNPC;
  return npcID_ >= 0 && npcs.Has(npcID_) ? &npcs[npcID_] : nullptr;
}

std::vector<const MasterQuest*> KingdomCharacter::Quests() const {
  std::vector<const MasterQuest*> quests;
  for (const int id : questIDs_) {
    if (const MasterQuest* quest = QuestRow(id)) {
      quests.push_back(quest);
    }
  }
  return quests;
}

void KingdomCharacter::SetNpcData(const MasterNPC& row, const Ref<KingdomScene>& place) {
  npcID_ = row.ID;
  scene = place;
  if (!kingdomPanel && place) {
    kingdomPanel = place->mom;
  }
  ui->SetName(node().Name());
  if (kingdomPanel && kingdomPanel->colliderRoot) {
    // Under the panel's root the box is no longer part of the figure's own tree. From here on
    // Follow has to move it, and Clear has to destroy it.
    ui->SetParent(kingdomPanel->colliderRoot, Keep::Local);
    ui->SetLocalPosition({0, 0, 0});
    ui->SetLocalScale(1);
    ClientUtil::SetLayerRecursive(ui, kingdomPanel->colliderRoot->Layer(), true);
  }
  Init();
  UpdateQuestBox(Hub().user);
  if (!kingdomPanel || !kingdomPanel->IsOpen()) {
    return;
  }
  const DateTime now = Util::GetServerTime();
  for (const std::string& item : FuncItems(row, false)) {
    if (!item.starts_with(kShopFunc)) {
      continue;
    }
    // The shop's number is what follows the prefix: "KingdomShop1" gives 1.
    const int shopID = ParseInt(item.substr(kShopFunc.size()));
    const KingdomShopInfo* shop = KingdomShopRules::PlayersShop(Hub().user, shopID);
    // Only a shop that is not Refreshable is renewed from here, once it is due and while the panel
    // is open.
    if (shop && !shop->Refreshable && KingdomShopRules::IsRenewalDue(*shop, now)) {
      GameServer::Instance()->CallCloudFunc("RefreshKingdomShop", [](bool, const Dict&) {},
                                            {{"KingdomShopID", shopID}});
    }
  }
}

// The user handed over by the signal is not read; the quests come from the hub.
void KingdomCharacter::UpdateQuestBox(UserInfo& /*user*/) {
  const MasterNPC* npc = Npc();
  if (!npc || (kingdomPanel && kingdomPanel->mainScene && kingdomPanel->mainScene == scene)) {
    HideFuncBox();
    return;
  }
  questIDs_.clear();
  std::vector<const MasterQuest*> quests =
      Hub().GetQuestData(npc->ID).value_or(std::vector<const MasterQuest*>{});
  // Higher states come first, and lower IDs within a state: quests 7 and 3 in the same state end
  // up as 3, 7. Select and the menu keep this order, so of two cleared quests the one with the
  // lower ID is played.
  std::ranges::stable_sort(quests, [](const MasterQuest* a, const MasterQuest* b) {
    const auto stateA = static_cast<int>(a->GetQuestState());
    const auto stateB = static_cast<int>(b->GetQuestState());
    return stateA != stateB ? stateA > stateB : a->ID < b->ID;
  });
  for (const MasterQuest* quest : quests) {
    questIDs_.push_back(quest->ID);
  }
  ShowFuncBox();
}

// With `dailyCounts` false, this asks whether the service alone earns a box: the daily quests are
// left to IsDaily, and card pieces count only if the player holds at least one. With true, having
// a service is enough. The names are compared with the whole of Func, so a list of several
// services passes either way.
bool KingdomCharacter::HasFunc(bool dailyCounts) const {
  const MasterNPC* npc = Npc();
  if (!npc || npc->Func.empty() || ToLower(npc->Func) == "none") {
    return false;
  }
  if (!dailyCounts && npc->Func == "DailyQuest") {
    return false;
  }
  if (!dailyCounts && npc->Func == "CardPieceViewer") {
    int pieces = 0;
    for (const UserCardPiece& piece : Hub().user.CardPieces) {
      pieces += piece.Count;
    }
    return pieces > 0;
  }
  return true;
}

bool KingdomCharacter::IsDaily() const {
  const MasterNPC* npc = Npc();
  return npc && npc->Func == "DailyQuest" && Hub().IsDailyQuestExist();
}

// Call this only after HasFunc has returned true, because the row is used here without a null
// test.
void KingdomCharacter::ShowFunctionLook() const {
  funcBoxIcon->SetSprite(Npc()->FuncIcon);
  funcBoxIcon->SetColor(Color(kFuncIconShade, kFuncIconShade, kFuncIconShade, 1));
  funcBoxArrow->SetColor(Color::White());
  funcBox->SetColor(Color::White());
}

void KingdomCharacter::ShowFuncBox() {
  if (!funcBox || !collider) {
    return;
  }
  const std::vector<const MasterQuest*> quests = Quests();
  const bool hasQuests = !quests.empty();
  const bool hasFunc = HasFunc(false);
  const bool daily = IsDaily();
  const bool shown = hasFunc || hasQuests || daily;
  funcBoxRoot->SetActive(true);
  funcBox->SetActive(shown);
  // The collider goes with the box, so a figure with nothing to offer cannot be tapped.
  collider->SetEnabled(shown);
  bool actionable = false;
  if (hasQuests || daily) {
    std::vector<const MasterQuest*> list = quests;
    if (daily) {
      for (const UserDailyQuest& quest : Hub().user.DailyQuestList) {
        list.push_back(&quest);
      }
    }
    // The most pressing quest comes first, and a tie goes to the one that is not daily. A cleared
    // daily quest (3) still beats an open story quest (2).
    std::ranges::stable_sort(list, [](const MasterQuest* a, const MasterQuest* b) {
      const int scoreA = GetStateScore(a->GetQuestState());
      const int scoreB = GetStateScore(b->GetQuestState());
      return scoreA != scoreB ? scoreA > scoreB : (a->Type != "Daily" && b->Type == "Daily");
    });
    // The list is empty when the NPC is daily but the player holds no daily quests yet. Finished
    // scores 0, so a daily state of Open, which scores 2, takes over below.
    EQuestState state = list.empty() ? EQuestState::Finished : list.front()->GetQuestState();
    std::string kind = list.empty() ? "None" : list.front()->Type;
    if (daily && GetStateScore(Hub().GetDailyQuestState()) > GetStateScore(state)) {
      state = Hub().GetDailyQuestState();
      kind = "Daily";
    }
    // Only a quest to take or to hand in gets its kind's colour and a moving icon. An accepted one
    // is grey and still.
    actionable = state == EQuestState::Open || state == EQuestState::Cleared;
    const Color colour = actionable && kingdomPanel ? kingdomPanel->GetColor(kind) : Color::Gray();
    const bool inHand = state == EQuestState::Accepted || state == EQuestState::Cleared;
    funcBoxIcon->SetSprite(inHand ? "story_emoticon06" : "story_emoticon05");
    funcBoxIcon->SetColor(Color::White());
    funcBoxArrow->SetColor(colour);
    funcBox->SetColor(colour);
    tweenIcon->SetEnabled(actionable);
    if (!actionable) {
      tweenIcon->ResetToBeginning();
    }
  } else if (hasFunc) {
    ShowFunctionLook();
    tweenIcon->SetEnabled(false);
    tweenIcon->ResetToBeginning();
  }
  // This comes last because the badge may replace the quest look set above with the look of the
  // service.
  ShowBadge(hasQuests, actionable);
}

// A quest that can be taken or handed in keeps the badge off. Otherwise the NPC's services are
// matched with the badge types, and the last match wins: "CardPieceViewer,KingdomShop1" ends with
// the shop.
void KingdomCharacter::ShowBadge(bool hasQuests, bool actionable) {
  if (!blink) {
    return;
  }
  bool matched = false;
  if (HasFunc(false) && !(hasQuests && actionable)) {
    for (const std::string& item : FuncItems(*Npc(), false)) {
      for (const UpdateBlink::Type type :
           {UpdateBlink::Type::MasterSkill, UpdateBlink::Type::KingdomShop0,
            UpdateBlink::Type::KingdomShop1, UpdateBlink::Type::CardPieceViewer}) {
        if (item == UpdateBlink::TypeName(type)) {
          blink->type = type;
          matched = true;
        }
      }
    }
  }
  blink->SetEnabled(matched);
  blink->SetActive(matched);
  if (!matched) {
    return;
  }
  blink->Refresh();
  // Read after Refresh, so that the test sees the mark for the type just set. A lit mark on a
  // service outranks a quest that is merely in progress.
  if (hasQuests && blink->objBlink && blink->objBlink->IsActive()) {
    ShowFunctionLook();
  }
}

// The shop's countdown goes with the box, so that nothing of the town stands over what a
// townsperson opens.
void KingdomCharacter::HideFuncBox() {
  if (funcBox && collider) {
    funcBoxRoot->SetActive(false);
    funcBox->SetActive(false);
    collider->SetEnabled(false);
  }
}

// The order of the tests decides what a tap does. A lone open quest plays at once, and so does the
// first cleared quest among several, but two open quests lead to the daily story or the menu.
void KingdomCharacter::Select() {
  const MasterNPC* npc = Npc();
  if (!npc || !kingdomPanel) {
    return;
  }
  const std::vector<const MasterQuest*> quests = Quests();
  const bool hasFunc = HasFunc(true);
  const bool daily = IsDaily();
  if (quests.empty() && !hasFunc && !daily) {
    return;
  }
  if (quests.size() == 1 && quests.front()->GetQuestState() == EQuestState::Open) {
    kingdomPanel->SelectScene(npc->KingdomID, quests.front());
    return;
  }
  const auto cleared = std::ranges::find_if(quests, [](const MasterQuest* quest) {
    return quest->GetQuestState() == EQuestState::Cleared;
  });
  if (cleared != quests.end()) {
    kingdomPanel->SelectScene(npc->KingdomID, *cleared);
    return;
  }
  // A quest that gets here is neither open nor cleared, such as an accepted one. It plays directly
  // only if the NPC has nothing else to offer; otherwise the menu lists it beside the services.
  if (!hasFunc && !daily && quests.size() == 1) {
    kingdomPanel->SelectScene(npc->KingdomID, quests.front());
    return;
  }
  if (daily) {
    PlayDaily(*npc);
    return;
  }
  kingdomPanel->SelectScene(npc->KingdomID, nullptr, Menu(*npc, quests));
}

void KingdomCharacter::PlayDaily(const MasterNPC& npc) {
  const ConstValue& constants = MasterTable::Instance().Constants();
  const int kingdomID = npc.KingdomID;
  // Unless new daily quests are due, the in-progress story plays and the server is not asked.
  if (Hub().GetDailyQuestState() != EQuestState::Open) {
    kingdomPanel->SelectScene(kingdomID, nullptr, TutorialGroup(constants.DailyQuestIngScene));
    return;
  }
  // The figure may be gone when the reply comes, so the handler captures the panel and the number
  // instead of `this`, and tests the panel before using it.
  const Ref<KingdomPanel> panel = kingdomPanel;
  GameServer::Instance()->CallCloudFuncWithoutParam(
      "GetNewDailyQuest", [panel, kingdomID](bool success, const Dict&) {
        // Read again because the tables may have been replaced during the wait.
        const ConstValue& now = MasterTable::Instance().Constants();
        if (panel) {
          panel->SelectScene(
              kingdomID, nullptr,
              TutorialGroup(success ? now.DailyQuestScene : now.DailyQuestErrorScene));
        }
      });
}

// Builds a short story: the greeting, a question, a choice for each quest and service, and a way
// to decline. The greeting is left out while another story is playing.
std::vector<EventSceneData> KingdomCharacter::Menu(
    const MasterNPC& npc, const std::vector<const MasterQuest*>& quests) const {
  std::vector<EventSceneData> rows;
  float timeline = 0;
  const bool storyShowing = EventSceneController::Instance()->IsPlaying();
  if (!storyShowing && npc.Hello >= 1) {
    rows = MasterTable::Instance().GetEventSceneData(false, npc.Hello);
    // The added rows share the time of the greeting's last row: if that is 4, the question and the
    // choices are all at 4. Without a greeting they are at 0.
    timeline = rows.empty() ? 0 : rows.back().Timeline;
  }
  const auto add = [&](std::string action, std::string param1, std::string param2) {
    rows.push_back(EventSceneData().Apply(std::move(action), std::move(param1), std::move(param2),
                                          timeline, 0));
  };
  const std::string nick = Hub().user.GetNickname();
  add("TalkBox", nick.empty() ? "INTRO_NAME1" : "<Nick>", "TALKBOX_DEFAULT_QUESTION");
  int choices = 0;
  for (const MasterQuest* quest : quests) {
    const bool open = quest->GetQuestState() == EQuestState::Open;
    add("Select_Quest", fmt::format("KingdomQuest:{}", quest->ID),
        fmt::format("{},Image:{}", quest->Name, open ? "story_emoticon05" : "story_emoticon06"));
    ++choices;
  }
  // "DailyQuest" is no scene of its own: a daily NPC with nothing due offers only its quests.
  for (const std::string& item : FuncItems(npc, true)) {
    if (item == "DailyQuest") {
      continue;
    }
    add("Select_Func", fmt::format("LoadSceneAdditive:{}", item),
        fmt::format("TALKBOX_FUNC_{},Image:Icon{}", ToUpper(item), item));
    ++choices;
  }
  // With no quests, the one choice is a service, and a menu would be pointless. The last two rows,
  // the question and that choice, are removed, and the service opens right after any greeting.
  if (choices == 1 && quests.empty()) {
    rows.erase(rows.end() - 2, rows.end());
    add("LoadSceneAdditive", npc.Func, "");
    add("WaitPopupClose", storyShowing ? "EventScenePanel" : npc.Func, "");
    return rows;
  }
  add("Select_No", "None:None", "TALKBOX_NEXT_TIME");
  return rows;
}

std::string KingdomCharacter::GetQuestText() const {
  const MasterNPC* npc = Npc();
  if (!npc) {
    return "";
  }
  std::vector<std::string> lines;
  const auto line = [&lines](const MasterQuest& quest, std::string name, EQuestState state,
                             int count) {
    lines.push_back(fmt::format(
        "{} {} - {}[-]",
        GetLocalStr(state == EQuestState::Accepted ? "QUEST_ACCEPTED" : "QUEST_CLEARED"),
        std::move(name), quest.GetDesc(count, false)));
  };
  for (const MasterQuest* quest : Quests()) {
    const EQuestState state = quest->GetQuestState();
    // An accepted quest is listed by its giver, and a cleared one by its receiver, or by any
    // holder of the quest if EndNpc is -1.
    if (state == EQuestState::Accepted && quest->StartNpc == npc->ID) {
      line(*quest, quest->GetName(), state, quest->GetQuestStateValue());
    } else if (state == EQuestState::Cleared && (quest->EndNpc == -1 || quest->EndNpc == npc->ID)) {
      // A cleared quest is described with its full count, Repeat, instead of the stored progress.
      line(*quest, quest->GetName(), state, quest->Repeat);
    }
  }
  if (npc->Func == "DailyQuest") {
    for (const UserDailyQuest& quest : Hub().user.DailyQuestList) {
      const EQuestState state = quest.GetQuestState();
      if (state == EQuestState::Accepted || state == EQuestState::Cleared) {
        line(quest, quest.GetName(), state, quest.Count);
      }
    }
  }
  return Join(lines, "\n");
}

void KingdomCharacter::SetTint(const Color& tint) {
  if (viewer) {
    viewer->SetColor(tint);
  }
}

void KingdomCharacter::Clear() {
  // The box may hang under the panel's root, where clearing the figure would not reach it.
  if (ui) {
    ui->Destroy();
  }
  EventSceneCharacter::Clear();
}

Routine KingdomCharacter::Follow() {
  while (true) {
    if (ui) {
      ui->SetPosition(node().Position());
      // Lifts the box of a figure that stands low, by 32 at most. At a local y of -390 the lift is
      // 17; at -300 the result would be negative and becomes 0; at -420 it would be 47 and stops
      // at 32.
      const float y = std::clamp(kHighestBoxY - ui->LocalPosition().y, 0.0f, kBoxRise);
      funcBoxRoot->SetLocalPosition({0, y, 0});
    }
    co_await NextFrame();
  }
}

Routine KingdomCharacter::ShopTimer() {
  co_await Until([this] { return Npc() != nullptr; });
  // The reference is used only before the next wait. After that the shop is fetched anew by
  // number, since both rows and user data can change meanwhile.
  const MasterNPC& npc = *Npc();
  int shopID = -1;
  for (const std::string& item : FuncItems(npc, false)) {
    if (item.starts_with(kShopFunc)) {
      shopID = ParseInt(item.substr(kShopFunc.size()));
    }
  }
  if (npc.Func.empty() || ToLower(npc.Func) == "none" || shopID < 0) {
    co_return;
  }
  // Addressed by the shop's number, as its popup and its badge address it.
  const auto shop = [shopID] { return KingdomShopRules::PlayersShop(Hub().user, shopID); };
  if (!shop() || shop()->Refreshable) {
    co_return;
  }
  // A shop already past its end is waited on until it gets a later end date. The wait also ends if
  // the shop disappears, and then the loop below does not run.
  co_await While([shop] { return shop() && shop()->EndDate < Util::GetServerTime(); });
  timer->SetActive(true);
  while (shop()) {
    const TimeSpan left = shop()->EndDate.date - Util::GetServerTime();
    // Once the time has run out, the figure leaves together with its box, which needs its own call
    // because it may hang under the panel. At exactly zero the countdown is still shown.
    if (left < TimeSpan()) {
      SetActive(false);
      ui->SetActive(false);
      co_return;
    }
    timer->SetText(ClientUtil::GetRemainTimeStr(left));
    co_await Seconds(1);
  }
}

}  // namespace orvalen
