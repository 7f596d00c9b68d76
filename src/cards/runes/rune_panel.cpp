// One board page of the rune menu, and the board chooser of the deck bar.

#include "app/hub/game_manager.h"
#include "app/ui/open_close.h"
#include "backend/game_server.h"
#include "cards/runes/rune_combinations.h"
#include "cards/runes/rune_compose_menu.h"
#include "cards/runes/rune_inven.h"
#include "cards/runes/rune_menu.h"
#include "cards/views/rune_board.h"
#include "cards/views/rune_img.h"
#include "data/prices.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"
#include "platform/ui/widget.h"

namespace orvalen {

COMPONENT(RunePanel, FIELD(index), FIELD(title), FIELD(runeBoard), FIELD(lockMenu), FIELD(objUse),
          FIELD(objUsing), FIELD(unlockPrice), FIELD(names), FIELD(abilities),
          FIELD(runeCombinationName), FIELD(runeCombinationAbliity), OPTIONAL(detailInfoPanel),
          FIELD(runeSilhouettes), OPTIONAL(runeFullEquipEff), OPTIONAL(ts), HANDLER(Use),
          HANDLER(ShowComposeMenu), HANDLER(Unlock));
COMPONENT(RuneSlotSelector, FIELD(RuneBoard), FIELD(SlotBtns), FIELD(slotIndexText),
          OPTIONAL(tween), FIELD(runeDesc), HANDLER(OnSlotBtn));

namespace {

constexpr std::string_view kRuneIndexKey = "CurrentRuneSettingIndex";
// How long the copy of the mount effect lives before it is destroyed.
constexpr float kEffectSeconds = 1;

// A slot without a rune may hold a "none" marker as well as an empty string, so testing empty()
// alone is not enough.
bool IsEmptySlot(const std::string& id) {
  return Util::IsNullOrEmptyOrNone(id);
}

// A rune's picture is its stone and its symbol.
void SetDepth(const Ref<Node>& node, int depth) {
  if (!node) {
    return;
  }
  // Hidden widgets are included, so that they have the right depth when they are shown later.
  for (const Ref<Widget>& widget : node->GetAllInChildren<Widget>(Include::Inactive)) {
    widget->depth = depth;
  }
}

}  // namespace

void RunePanel::OnWake() {
  // Kept before Apply can turn index into -1; RuneMenu::Unlock_ finds the page by it.
  oriIndex = index;
}

void RunePanel::OnEnabled() {
  // Drawn once by hand, since changes broadcast while the page was disabled were not heard.
  Apply(Hub().user);
  ListenWhileEnabled(RadioStation::OnRuneSettingUpdated, &RunePanel::Apply);
}

void RunePanel::Apply(const UserInfo& ui) {
  // While composing is set, broadcasts leave the page as it stands, marks included.
  if (composing) {
    return;
  }
  // With three boards owned, pages 0 to 2 show them and page 3 is locked. Locking sets index to
  // -1, so a later Apply keeps the page locked even if the record has grown, until the menu
  // restores index from oriIndex.
  if (index < 0 || index >= std::ssize(ui.RuneSetting)) {
    ShowLocked(ui);
  } else {
    ShowBoard(ui);
  }
  // Read after the drawing above, which may just have locked the page. A locked page shows neither
  // the mark nor the use button.
  for (const Ref<Node>& mark : objUsing) {
    mark->SetActive(!IsLocked() && index == ui.RuneIndex);
  }
  objUse->SetActive(!IsLocked() && index != ui.RuneIndex);
  // mom is unset until the menu wakes, and this page may be enabled before that. A redraw closes
  // the set viewer.
  if (mom && mom->runeCombinationViewer) {
    mom->runeCombinationViewer->SetActive(false);
  }
}

void RunePanel::ShowLocked(const UserInfo& ui) {
  index = -1;
  title->SetText(ClientUtil::GetLocalStr("LABEL_ADD_RUNE_BOARD"));
  lockMenu->SetActive(true);
  // Without a price the last known one stays, which at first is the huge default.
  if (const std::optional<int> price = Prices::RuneBoard(ui)) {
    unlockPriceVal = *price;
  }
  unlockPrice->SetText(ToText(unlockPriceVal, "N0"));
  mrc = nullptr;
  runeBoard->Apply(ui, -1);
}

void RunePanel::ShowBoard(const UserInfo& ui) {
  title->SetText(Format("{0} {1}", ClientUtil::GetLocalStr("LABEL_RUNE_BOARD"), index + 1));
  runeBoard->Apply(ui, index);
  lockMenu->SetActive(false);
  mrc = UserInfo::GetRuneCombination(ui.GetRuneInfos(index));
  // A set that is not Additional replaces the runes' own abilities, so their lines are muted
  // below. An Additional one adds to them, and they stay white.
  const bool overridden = mrc && !mrc->Additional;
  if (mrc) {
    runeCombinationName->SetText(mrc->GetName());
    runeCombinationName->SetColor(Hub().tierColor.at(mrc->Tier));
    runeCombinationAbliity->SetText(mrc->GetDesc(&ui));
  } else {
    runeCombinationName->SetText("");
    runeCombinationAbliity->SetText(ClientUtil::GetLocalStr("RUNE_NO_SET"));
  }
  const std::vector<std::string>& slots = ui.RuneSetting[index];
  // abilities is read at the same k but does not bound the loop, so it must be at least as long as
  // names.
  for (int k = 0; k < std::min<int>(std::ssize(slots), std::ssize(names)); ++k) {
    // An id that matches no owned rune gives null too, and is shown as an empty place.
    const std::shared_ptr<RuneInfo> rune = IsEmptySlot(slots[k]) ? nullptr : ui.FindRune(slots[k]);
    // An empty place says how to fill it, in the muted colour, rather than standing blank.
    names[k]->SetText(rune ? rune->GetMasterRune().GetName()
                           : ClientUtil::GetLocalStr("RUNE_PLACE_EMPTY"));
    names[k]->SetColor(Theme::GetColor(rune ? "cream" : "muted"));
    abilities[k]->SetText(rune ? rune->GetMasterRune().GetDesc()
                               : ClientUtil::GetLocalStr("RUNE_PLACE_HINT"));
    abilities[k]->SetColor(overridden || !rune ? Theme::GetColor("muted") : Color::White());
  }
}

// The record decides: if it refuses the rune, nothing is broadcast and no effect plays.
// RuneMenu::OnEquip passes false for updateUserStat and broadcasts once for the whole set.
bool RunePanel::Mount(const std::shared_ptr<RuneInfo>& ri, bool updateUserStat) {
  UserInfo& user = Hub().user;
  if (IsLocked() || !user.EquipRune(index, ri->objectId)) {
    return false;
  }
  if (updateUserStat) {
    RadioStation::RuneSettingUpdated(user);
    RadioStation::UserDataUpdated(user);
    mom->info->Off();
  }
  // The picture is chosen by the rune's own Position, which must be a place that the board has.
  const Ref<RuneImg> slot = runeBoard->runes.at(ri->Position);
  const Ref<Node> effect = Instantiate(mom->equipEffect, slot->node());
  ClientUtil::InitTransform(effect);
  effect->Destroy(kEffectSeconds);
  return true;
}

void RunePanel::UnMount(const std::shared_ptr<RuneInfo>& ri) {
  mom->UnMount(ri);
}

void RunePanel::Use() {
  if (IsLocked()) {
    return;
  }
  mom->Use(index);
  if (ts) {
    ts->Restart();
  }
}

void RunePanel::ShowComposeMenu() {
  if (IsLocked()) {
    return;
  }
  // The list of sets is closed only if the compose popup did open.
  if (mom->runeComposeMenu->Open(this)) {
    mom->combiList->SetActive(false);
  }
}

// Only asks: the purchase itself waits for BuyBoard, which runs on a yes. The price is the one
// that ShowLocked stored last.
void RunePanel::Unlock() {
  if (!Hub().OnUsing(unlockPriceVal, "Cash")) {
    return;
  }
  Hub().ShowYesNoPopUpBox(Format(ClientUtil::GetLocalStr("PAGE_BUY_CONFIRM"), unlockPriceVal,
                                 ClientUtil::GetLocalSkillStr("Cash"),
                                 ClientUtil::GetLocalSkillStr("LABEL_RUNE_BOARD")),
                          IfAlive(&RunePanel::BuyBoard));
}

void RunePanel::BuyBoard() {
  // The request names neither board nor price; the answer tells which board was bought.
  GameServer::Instance()->CallCloudFuncWithoutParam("BuyNewRuneSetting",
                                                    KeepAlive(&RunePanel::OnUnlocked));
}

void RunePanel::OnUnlocked(bool b, const Dict& data) {
  // The menu may be gone by the time the answer comes, which leaves mom null.
  if (!b || !data.Contains("BoughtIndex") || !mom) {
    return;
  }
  // BoughtIndex counts from zero and is matched against each page's oriIndex.
  mom->Unlock(std::stoi(data["BoughtIndex"].ToString()));
}

void RunePanel::OffRuneSilhouettes() {
  for (int k = 0; k < std::ssize(runeSilhouettes); ++k) {
    runeSilhouettes[k]->SetActive(false);
    // The pictures and ability lines go back to their resting depth together with the silhouettes
    // that are hidden.
    SetSlotDepth(k, kRestDepth);
  }
}

void RunePanel::SetSlotDepth(int slot, int depth) const {
  // The two lists are bounded separately, as their lengths may differ. Only the upper end is
  // checked, so slot must not be negative.
  if (slot < std::ssize(runeBoard->runes)) {
    SetDepth(runeBoard->runes[slot]->node(), depth);
  }
  if (slot < std::ssize(abilities)) {
    abilities[slot]->depth = depth;
  }
}

void RuneSlotSelector::Apply(const UserInfo& user) {
  const int boards = static_cast<int>(user.RuneSetting.size());
  for (int k = 0; k < std::ssize(SlotBtns); ++k) {
    SlotBtns[k]->SetActive(k < boards);
    // The button of the board in use is disabled, as pressing it would change nothing.
    SlotBtns[k]->Get<Button>()->SetEnabled(k != user.RuneIndex);
  }
  RuneBoard->Apply(user, user.RuneIndex);
  SetTextWithPulse(slotIndexText, ToText(user.RuneIndex + 1), tween);

  const RunePage runes = user.GetRuneInfos(user.RuneIndex);
  std::string lines;
  const auto addLine = [&lines](const std::string& line) {
    // The break goes before each line but the first: "a" and then "b" give "a\nb", with none at
    // the end.
    lines += lines.empty() ? line : "\n" + line;
  };
  const MasterRuneCombination* set = UserInfo::GetRuneCombination(runes);
  // As on the board page, a set that is not Additional replaces the runes' abilities. Three runes
  // with an Additional set give four lines, with another set just one.
  if (!set || set->Additional) {
    for (const auto& rune : runes) {
      if (rune) {
        addLine(rune->GetMasterRune().GetDesc());
      }
    }
  }
  if (set) {
    addLine(set->GetDesc(&user));
  }
  runeDesc->SetText(lines);
}

void RuneSlotSelector::OnSlotBtn(int o) {
  UserInfo& user = Hub().user;
  // Buttons count from one: button 2 selects board 1, and 0 becomes -1 and is turned away.
  const int index = o - 1;
  if (index < 0 || index >= std::ssize(user.RuneSetting) || index == user.RuneIndex) {
    return;
  }
  user.RuneIndex = index;
  // Comes before the broadcasts, so that listeners find the new board's stats.
  user.UpdateUserStat();
  Preferences::SetInt(kRuneIndexKey, index);
  RadioStation::RuneSettingUpdated(user);
  RadioStation::UserDataUpdated(user);
  // Sent at once, whereas a choice made in the rune menu waits until that menu closes.
  GameServer::Instance()->CallCloudFunction("ApplyRuneSetting", {}, {}, false, false);
  Apply(user);
}

}  // namespace orvalen
