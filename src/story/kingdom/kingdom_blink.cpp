/*
 * Chooses the mark of the town's badge by testing the sources of work in a fixed order and
 * stopping at the first that applies. Three radio signals and each enabling lead to Refresh, which
 * works the mark out anew and keeps no result between calls. When nothing applies, the badge is
 * switched off as a whole.
 */
#include "story/kingdom/kingdom_blink.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/update_blink.h"
#include "data/tables/master_table.h"
#include "foundations/radio_station.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(KingdomBlink, FIELD(objBlink), FIELD(questStateIcon), FIELD(anotherIcon));

namespace {

// An NPC number of -1 means nobody. A cleared quest with neither a giver nor a receiver has no
// townsperson to visit and is left out; one with StartNpc -1 and EndNpc 4 still counts.
bool HasQuestToHandIn(const UserInfo& user) {
  return std::ranges::any_of(user.GetAllQuests(), [&user](const MasterQuest* quest) {
    return quest->Enabled && (quest->StartNpc != -1 || quest->EndNpc != -1) &&
           quest->GetQuestState(user) == EQuestState::Cleared;
  });
}

// A quest whose giver stands in an open place of the town.
bool HasQuestToTake(const UserInfo& user) {
  const MasterTable& tables = MasterTable::Instance();
  return std::ranges::any_of(tables.MasterQuest, [&](const MasterQuest& quest) {
    // The giver's row must be known to exist before it is indexed below. Daily quests are left out
    // here because Refresh asks the hub for their state.
    if (!quest.Enabled || quest.StartNpc == -1 || !tables.MasterNPC.Has(quest.StartNpc) ||
        quest.Type == "Daily" || quest.Type == "DailyGroup" ||
        quest.GetQuestState(user) != EQuestState::Open) {
      return false;
    }
    const MasterNPC& giver = tables.MasterNPC[quest.StartNpc];
    return giver.IsOpen(user) && tables.MasterKingdom.Has(giver.KingdomID) &&
           tables.MasterKingdom[giver.KingdomID].IsOpen(user);
  });
}

}  // namespace

void KingdomBlink::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnBlinkUpdated, &KingdomBlink::RefreshNoParam);
  ListenWhileEnabled(RadioStation::OnMasterSkillUpdated, &KingdomBlink::Refresh);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &KingdomBlink::Refresh);
  RefreshNoParam();
}

void KingdomBlink::RefreshNoParam() {
  Refresh(Hub().user);
}

void KingdomBlink::ShowMark(bool quest, std::string_view sprite) const {
  objBlink->SetActive(true);
  // Both icons are set each time, so the one from an earlier mark does not stay on beside the new
  // one.
  questStateIcon->SetActive(quest);
  anotherIcon->SetActive(!quest);
  (quest ? questStateIcon : anotherIcon)->SetSprite(sprite);
}

void KingdomBlink::Refresh(UserInfo& user) {
  if (HasQuestToHandIn(user)) {
    ShowMark(true, "NaviIcon_Q");
  } else if (HasQuestToTake(user) || Hub().GetDailyQuestState() == EQuestState::Open) {
    ShowMark(true, "NaviIcon_!");
  } else if (UpdateBlink::GetShowCardPieceViewerBlink(user)) {
    ShowMark(false, "IconCardPieceViewer");
  } else if (UpdateBlink::GetShowKingdomShopBlink(user, 1)) {
    ShowMark(false, "IconNpcShop1");
  } else if (UpdateBlink::GetShowKingdomShopBlink(user, 0)) {
    ShowMark(false, "IconNpcShop0");
  } else if (UpdateBlink::GetShowMasterSkillBlink(user)) {
    ShowMark(false, "IconMasterSkill");
  } else {
    objBlink->SetActive(false);
  }
}

}  // namespace orvalen
