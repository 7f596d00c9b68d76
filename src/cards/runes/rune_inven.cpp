/*
 * Shows the player's pouch of runes as a grid of boxes and, beside a tapped box, a panel to mount,
 * unmount or sell its rune. RuneInven keeps its boxes in created, keyed by objectId, and brings
 * them into line with the hub's user when a radio message tells of a change. A tap goes from
 * RuneBox to RuneInfoViewer, which holds the box as target and lights the fitting slot on the
 * board page in view. Mounting is handed to the menu, while selling asks the server and then sends
 * the message that makes the pouch drop the box.
 */
#include "cards/runes/rune_inven.h"

#include <algorithm>

#include "app/admin/admin_panels.h"
#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "backend/game_server.h"
#include "cards/views/rune_board.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/theme.h"
#include "platform/ui/ui_element.h"

namespace orvalen {

COMPONENT(RuneBox, BASE(RuneImg), FIELD(selected), FIELD(equiped), OPTIONAL(levelBlock),
          OPTIONAL(newBlinker), FIELD(indexText), HANDLER(OnClick));
COMPONENT(RuneInven, FIELD(runeTemplate), FIELD(grid), FIELD(scrollView), FIELD(invenSize),
          OPTIONAL(testButton), OPTIONAL(emptyMark), OPTIONAL(well), OPTIONAL(socket),
          OPTIONAL(sockets), HANDLER(ExpandInvenSize), HANDLER(TestAddRune));
COMPONENT(RuneInfoViewer, FIELD(labelName), FIELD(labelDesc), FIELD(labelReqLv), FIELD(runeType),
          FIELD(runeCombination), FIELD(btnEquip), FIELD(btnUnEquip), FIELD(btnSell),
          FIELD(runeCombinationRoot), HANDLER(Mount), HANDLER(UnMount), HANDLER(RuneSell),
          HANDLER(OpenRelativeRuneCombination));

namespace {

// The panel opens beside the box, clear of it, towards the middle of the pouch, and never past
// the edge of the screen.
// The places of an empty pouch: five to a row, as its runes stand, inside the well's padding.
constexpr int kSocketsPerRow = 5;
constexpr float kSocketCell = 112;
constexpr float kSocketPadding = 10;
constexpr float kSideStep = 195;
constexpr float kRightHalf = 0;
constexpr float kFurthestX = 185;

// Counts enabled sets that contain the rune. A set that needs the same rune twice still counts
// once, as the search stops at the first match.
int RelatedCombinations(int masterRuneID) {
  int count = 0;
  for (const MasterRuneCombination& row : MasterTable::Instance().MasterRuneCombination) {
    count +=
        row.Enabled && std::ranges::find(row.Combination, masterRuneID) != row.Combination.end()
            ? 1
            : 0;
  }
  return count;
}

}  // namespace

void RuneBox::SetRune(std::shared_ptr<RuneInfo> ri) {
  const bool none = ri == nullptr;
  RuneImg::SetRune(ri);
  if (none) {
    if (runeName) {
      runeName->SetText("");
    }
    return;
  }
  if (levelBlock) {
    // The block shows below the required level only: for a rune of level 10 it is on at 9 and off
    // at 10.
    levelBlock->SetActive(Hub().user.Level < currInfo->GetMasterRune().ReqLv);
  }
  UpdateBlinker();
}

// Takes a board's index from 0, or -1 for none. Board 0 reads "1"; for -1 the text becomes "0",
// but the mark that goes with it is off.
void RuneBox::SetEquipped(int index) {
  equippedOn_ = index;
  indexText->SetText(ToText(index + 1));
  equiped->SetActive(index != -1);
}

void RuneBox::UpdateBlinker() {
  if (newBlinker && currInfo) {
    newBlinker->SetActive(Hub().IsNewRune(currInfo->objectId));
  }
}

void RuneBox::OnClick() {
  const Ref<RuneMenu> mom = RuneMenuComponent::mom;
  if (!mom || !currInfo) {
    return;
  }
  mom->info->OnClickRuneBox(this);
  // Opening a rune's panel is what makes the rune no longer new.
  Hub().SetNewRuneOld(currInfo->objectId);
}

void RuneInven::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnRuneSettingUpdated, &RuneInven::OnRuneSettingUpdated);
  ListenWhileEnabled(RadioStation::OnRuneInvenUpdated, &RuneInven::InvenUpdate);
  ListenWhileEnabled(RadioStation::OnNewRuneListChanged, &RuneInven::UpdateBlinker);
  if (testButton) {
    testButton->SetActive(AdminCommandBase::IsSuperUser());
  }
  // Messages are heard only while enabled, so whatever changed in the meantime is caught up with
  // here.
  InvenUpdate();
}

Ref<RuneBox> RuneInven::BoxOf(const std::string& objectId) const {
  const auto found = created.find(objectId);
  return found == created.end() ? nullptr : found->second;
}

// Compares the boxes with the runes owned: boxes of runes that are gone are destroyed, and runes
// without a box get one. A box whose rune is still owned is kept as it is, so a selection on it
// survives.
void RuneInven::InvenUpdate() {
  const UserInfo& user = Hub().user;
  std::set<std::string> owned;
  for (const auto& rune : user.allRunes) {
    owned.insert(rune->objectId);
  }
  for (auto it = created.begin(); it != created.end();) {
    if (owned.contains(it->first)) {
      ++it;
      continue;
    }
    if (it->second) {
      it->second->node().SetActive(false);
      it->second->node().Destroy();
    }
    // erase returns the next entry, which is why the loop header does not advance the iterator.
    it = created.erase(it);
  }
  for (const auto& rune : user.allRunes) {
    if (created.contains(rune->objectId)) {
      continue;
    }
    const Ref<Node> copy = Instantiate(runeTemplate, grid->node());
    ClientUtil::InitTransform(copy);
    copy->SetName("Rune");
    const Ref<RuneBox> box = copy->Get<RuneBox>();
    box->SetRune(rune);
    copy->SetActive(true);
    created[rune->objectId] = box;
  }
  // Set before ShowSize and the empty mark, which both read it.
  lastRuneCount = static_cast<int>(user.allRunes.size());
  ShowSize(user.RuneInvenSize);
  if (emptyMark) {
    emptyMark->SetActive(lastRuneCount == 0);
  }
  // Needs the empty mark to be up to date, as sockets are laid only while that mark is active.
  LaySockets();
  grid->RepositionLater();
  // New boxes carry no board number yet, so the marks are set again for the whole pouch.
  OnRuneSettingUpdated(user);
}

void RuneInven::OnFrame() {
  LaySockets();
}

// Again whenever the well has grown or shrunk by a row, as it does with the screen.
void RuneInven::LaySockets() {
  // With runes in the pouch, or without the optional parts, this ends at once, which keeps the
  // call from each frame cheap.
  if (!well || !socket || !sockets || !emptyMark || !emptyMark->IsActiveSelf()) {
    return;
  }
  const Vec2 size = well->Size();
  // Whole rows that fit in the height: 500 gives (500 - 20) / 112, so 4.
  const int room = static_cast<int>((size.y - 2 * kSocketPadding) / kSocketCell);
  const int places = std::max(Hub().user.RuneInvenSize, 0);
  // The places are rounded up to full rows, so 18 places need (18 + 4) / 5 = 4. The clamp keeps a
  // well that is too low from giving a negative count.
  const int rows = std::clamp(room, 0, (places + kSocketsPerRow - 1) / kSocketsPerRow);
  // Laying out again only when the row count changes spares destroying and copying the sockets
  // every frame.
  if (rows == socketRows_) {
    return;
  }
  socketRows_ = rows;
  sockets->DestroyChildren();
  // The rows stand in the middle of the well, sharing what is left of it above and below them.
  const float top = kSocketCell * static_cast<float>(rows - 1) / 2;
  // Four rows start at 112 * 3 / 2 = 168 and step down to -168; the five columns run from -224 to
  // 224.
  const float left = -kSocketCell * (kSocketsPerRow - 1) / 2;
  for (int row = 0; row < rows; ++row) {
    // The last row holds just what is left: with 18 places, the fourth row has 18 - 15 = 3.
    for (int column = 0; column < std::min(kSocketsPerRow, places - row * kSocketsPerRow);
         ++column) {
      const Ref<Node> place = Instantiate(socket, sockets);
      place->SetName("Socket");
      place->SetLocalPosition(left + static_cast<float>(column) * kSocketCell,
                              top - static_cast<float>(row) * kSocketCell);
      place->SetActive(true);
    }
  }
}

void RuneInven::ShowSize(int size) {
  invenSize->SetText(Format(ClientUtil::GetLocalStr("CODE_RUNE_INVEN_SIZE"), lastRuneCount, size));
}

void RuneInven::OnRuneSettingUpdated(const UserInfo& user) {
  // All marks are cleared first, since the setting lists only mounted runes and says nothing of
  // one just taken off.
  for (const auto& [id, box] : created) {
    box->SetEquipped(-1);
  }
  for (int board = 0; board < std::ssize(user.RuneSetting); ++board) {
    for (const std::string& id : user.RuneSetting[board]) {
      // An id without a box in the pouch is passed over.
      if (const Ref<RuneBox> box = BoxOf(id)) {
        box->SetEquipped(board);
      }
    }
  }
}

void RuneInven::UpdateBlinker() {
  for (const auto& [id, box] : created) {
    box->UpdateBlinker();
  }
}

void RuneInven::ExpandInvenSize() {
  const Prices::RuneInvenExpand expand = Prices::ExpandRuneInven(Hub().user);
  Hub().ShowYesNoPopUpBox(
      Format(ClientUtil::GetLocalStr("POPUP_RUNE_INVEN_EXPAND"), expand.price, expand.addingSize),
      IfAlive(&RuneInven::AskToExpand));
}

void RuneInven::AskToExpand() {
  // The price is worked out again when the player agrees, not carried over from the question.
  if (!Hub().OnUsing(Prices::ExpandRuneInven(Hub().user).price, "Cash")) {
    return;
  }
  GameServer::Instance()->CallCloudFuncWithoutParam("ExpandRuneInven",
                                                    KeepAlive(&RuneInven::OnExpanded));
}

// The player's record that comes with the reply holds the new size.
void RuneInven::OnExpanded(bool success, const Dict& /*data*/) {
  if (success && invenSize) {
    ShowSize(Hub().user.RuneInvenSize + Prices::ExpandRuneInven(Hub().user).addingSize);
  }
}

void RuneInven::TestAddRune() {
  GameServer::Instance()->CallCloudFunc("TestAddRune", {});
}

void RuneInfoViewer::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnRuneSettingUpdated, &RuneInfoViewer::UpdateInfo);
}

// Clears up after the old target before taking the new one, since the slot to restore is known
// only from the old rune. A second tap on the same box closes the panel; Off then forgets the
// target, so a third tap opens it again.
void RuneInfoViewer::OnClickRuneBox(Ref<RuneBox> newTarget) {
  SetActive(false);
  if (target) {
    if (const Ref<RunePanel> page = mom->GetCurrRunePanel(); page && target->currInfo) {
      const int slot = target->currInfo->Position;
      page->SetSlotDepth(slot, RUNE_DEPTH);
      page->runeSilhouettes.at(slot)->SetActive(false);
    }
    target->selected->SetActive(false);
  }
  if (target == newTarget) {
    Off();
    return;
  }
  target = std::move(newTarget);
  target->selected->SetActive(true);
  UpdateInfo(Hub().user);
}

// Fills the panel for the target; it runs on a tap and again whenever the rune setting changes, so
// the mount and unmount buttons follow the boards. Without a target it returns before SetActive,
// so a message cannot open the panel.
void RuneInfoViewer::UpdateInfo(const UserInfo& usr) {
  if (!target || !target->currInfo) {
    return;
  }
  const RuneInfo& rune = *target->currInfo;
  const MasterRune& kind = rune.GetMasterRune();
  labelName->SetText(kind.GetName());
  labelDesc->SetText(kind.GetDesc());
  labelReqLv->SetText(Format(ClientUtil::GetLocalStr("RUNE_REQ_LV"), kind.ReqLv));
  labelReqLv->SetColor(usr.Level < kind.ReqLv ? Theme::GetColor("bad") : Color::White());

  SetActive(true);
  // The pouch scrolls inside a panel of its own, so the box is found through the panels between.
  const Vec3 at = Vec3(TransformBetween(target->node(), *node().Parent()) * Vec4(0, 0, 0, 1));
  // The panel steps towards the middle: a box at -200 puts it at -5, one at 200 at 5. A box at 0
  // would give 195, which the clamp holds to 185.
  const float x = at.x + (at.x <= kRightHalf ? kSideStep : -kSideStep);
  node().SetLocalPosition({std::clamp(x, -kFurthestX, kFurthestX), at.y, 0});
  HighlightSlot(rune.Position);

  // A mounted rune offers unmounting and cannot be sold from here. A loose one offers mounting,
  // with the button disabled below the required level.
  const bool mounted = target->Equipped() != -1;
  btnSell->SetEnabled(!mounted);
  btnEquip->SetActive(!mounted);
  btnEquip->SetEnabled(usr.Level >= kind.ReqLv);
  btnUnEquip->SetActive(mounted);
  runeType->SetText(ClientUtil::GetLocalStr(Format("RUNE_TYPE_{0}", kind.Type)));
  const int related = RelatedCombinations(kind.ID);
  runeCombinationRoot->SetActive(related > 0);
  runeCombination->SetText(Format(ClientUtil::GetLocalStr("RELATIVE_RUNE_COMBINATION"), related));
}

// The slot that the rune fits stands out on the board shown, unless that board is for sale.
void RuneInfoViewer::HighlightSlot(int position) const {
  const Ref<RunePanel> page = mom->GetCurrRunePanel();
  if (!page || page->IsLocked()) {
    return;
  }
  // Each slot is set, not just the fitting one, so the highlight of an earlier rune does not
  // linger. Off takes it all back.
  for (int k = 0; k < std::ssize(page->runeSilhouettes); ++k) {
    page->runeSilhouettes[k]->SetActive(k == position);
    page->SetSlotDepth(k, k == position ? RunePanel::kRestDepth : RUNE_DEPTH);
  }
  if (page->detailInfoPanel) {
    page->detailInfoPanel->Open();
  }
}

void RuneInfoViewer::Off() {
  if (target) {
    target->selected->SetActive(false);
  }
  SetActive(false);
  // The menu may be missing here, so it is checked before its page is asked for.
  if (const Ref<RunePanel> page = mom ? mom->GetCurrRunePanel() : nullptr) {
    if (page->detailInfoPanel) {
      page->detailInfoPanel->Close();
    }
    page->OffRuneSilhouettes();
  }
  // Cleared last, as the steps above still need the box to take its selection off.
  target = nullptr;
}

void RuneInfoViewer::Mount() {
  if (target && target->currInfo) {
    mom->Mount(target->currInfo);
  }
}

void RuneInfoViewer::UnMount() {
  if (target && target->currInfo) {
    mom->UnMount(target->currInfo);
  }
}

void RuneInfoViewer::RuneSell() {
  if (!target || !target->currInfo) {
    return;
  }
  const MasterRune& kind = target->currInfo->GetMasterRune();
  Hub().ShowYesNoPopUpBox(
      Format(ClientUtil::GetLocalStr("LABEL_RUNE_SELL_CONFIRM"), kind.GetName(), kind.SellPrice),
      IfAlive(&RuneInfoViewer::ReallySell));
}

void RuneInfoViewer::ReallySell() {
  // Checked again, because the target can be cleared while the question is open.
  if (!target || !target->currInfo) {
    return;
  }
  GameServer::Instance()->CallCloudFunc("RuneSell", KeepAlive(&RuneInfoViewer::OnSell),
                                        {{"RuneObjID", target->currInfo->objectId}});
}

void RuneInfoViewer::OnSell(bool success, const Dict& data) {
  // The rune to delete is named by the reply, not by target, which may have moved on while the
  // server worked.
  if (!success || !data.Contains("Deleted")) {
    return;
  }
  Hub().DeleteRune(data["Deleted"].ToString());
  // Sent after the hub has dropped the rune, because the pouch compares its boxes with the hub's
  // list.
  RadioStation::RuneInvenUpdated();
  if (mom) {
    Off();
  }
}

void RuneInfoViewer::OpenRelativeRuneCombination() {
  if (target) {
    mom->OpenSelectedRuneCombination(target);
  }
}

}  // namespace orvalen
