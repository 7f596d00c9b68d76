/*
 * Lists rune combinations and shows a chosen one in detail, with the runes that would be mounted
 * for it. RuneCombinationList::Open picks rows from the master table and fills one reused entity
 * for each. A click on an entity is reported to its mom, and RuneCombinationViewer::Apply takes an
 * entity, reads its row and works out the rune IDs that OnEquip later hands on. Whether a set is
 * in use is worked out from the hub's user when an entity is filled, so a change of boards needs
 * UpdateUsingCombination. The hub also keeps which combinations have lost their new mark.
 */
#include "cards/runes/rune_combinations.h"

#include "app/hub/game_manager.h"
#include "cards/views/rune_board.h"
#include "cards/views/rune_img.h"
#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/theme.h"

namespace orvalen {

COMPONENT(RuneCombinationEntity, FIELD(runes), FIELD(combiName), FIELD(combiAbil), FIELD(infoObj),
          FIELD(selected), FIELD(indicator), FIELD(background), FIELD(usingObj), HANDLER(OnClick));
COMPONENT(RuneCombinationList, FIELD(entityPref), FIELD(grid), FIELD(ScrollView), FIELD(combiCnt),
          FIELD(DummyItem), FIELD(selectedRuneCombi), FIELD(equippableFilter), FIELD(checkImg),
          OPTIONAL(listWell), OPTIONAL(noSets), HANDLER(ToggleCheckBox), HANDLER(OnScouter),
          HANDLER(OffScouter), HANDLER(Close));
COMPONENT(RunePosViewer, FIELD(posMarkers), OPTIONAL(runeNameLabel), OPTIONAL(runeReqLvLabel));
COMPONENT(RuneCombinationViewer, FIELD(title), FIELD(desc), FIELD(equip), FIELD(RuneBoard),
          FIELD(runePosViewers), HANDLER(OnEquip));

namespace {

constexpr int kFewEntries = 5;
const Color kCannotAssemble{0.7f, 0.6f, 0.46f, 1};

// One kind in common is enough: a set of kinds 3, 7 and 9 is listed for a player who has had just
// 7. Disabled rows and rows without runes are left out.
bool SharesAKind(const MasterRuneCombination& row, const std::vector<int>& kinds) {
  return row.Enabled && !row.Combination.empty() &&
         std::ranges::any_of(row.Combination,
                             [&](int id) { return std::ranges::find(kinds, id) != kinds.end(); });
}

Color TierColor(int tier) {
  const std::vector<Color>& colors = Hub().tierColor;
  return tier >= 0 && tier < std::ssize(colors) ? colors[tier] : Color::White();
}

// Stands for a kind and not for a rune the player owns, so it has no ID of its own and its
// Position of -1 is on no slot.
std::shared_ptr<RuneInfo> ShownKind(int masterRuneID) {
  auto shown = std::make_shared<RuneInfo>();
  shown->MasterID = masterRuneID;
  shown->Position = -1;
  return shown;
}

}  // namespace

void RuneCombinationEntity::Apply(const MasterRuneCombination& mrc, const UserInfo& user,
                                  bool isNew) {
  // Only the address is kept, so the row must outlive the entity; the list passes rows that belong
  // to the master table.
  mrc__ = &mrc;
  SetRuneImgsToCombination(runes, mrc, user);
  combiAbil->SetText(mrc.GetDesc(nullptr));
  combiName->SetText(mrc.GetName());
  combiAbil->SetColor(TierColor(mrc.Tier));
  combiName->SetColor(mrc.Enabled ? TierColor(mrc.Tier) : Theme::GetColor("muted"));
  indicator->SetActive(isNew);
}

void RuneCombinationEntity::SetRuneImgsToCombination(const std::vector<Ref<RuneImg>>& imgs,
                                                     const MasterRuneCombination& mrc,
                                                     const UserInfo& user) const {
  for (int k = 0; k < std::ssize(imgs); ++k) {
    if (k >= std::ssize(mrc.Combination)) {
      imgs[k]->SetRune(nullptr);
      continue;
    }
    const int kind = mrc.Combination[k];
    imgs[k]->SetRune(ShownKind(kind));
    // The stone is lit when the player owns at least one rune of the kind, so a set that needs two
    // of a kind lights both with one owned. The background tells whether the whole set can be
    // assembled.
    if (imgs[k]->stone) {
      imgs[k]->stone->SetActive(std::ranges::any_of(
          user.allRunes, [kind](const auto& rune) { return rune->MasterID == kind; }));
    }
  }
  background->SetColor(RuneMenu::IsEquippable(mrc, user) ? Color::White() : kCannotAssemble);
  // Must follow the loop above, because it compares the boards with what the images now show.
  UpdateUsing();
}

void RuneCombinationEntity::UpdateUsing() const {
  const UserInfo& user = Hub().user;
  bool inUse = false;
  for (int board = 0; board < std::ssize(user.RuneSetting) && !inUse; ++board) {
    // Each image strikes one equal kind off the board's list, and the set is in use when nothing
    // is left, whatever the order. A board of 4, 4, 9 matches images of 4, 9, 4; against 4, 9, 9
    // one 4 is left over. An empty slot counts as -1 and is struck off by an image that shows no
    // rune.
    std::vector<int> kinds;
    for (const std::string& id : user.RuneSetting[board]) {
      const std::shared_ptr<RuneInfo> rune = user.FindRune(id);
      kinds.push_back(rune ? rune->MasterID : -1);
    }
    for (const Ref<RuneImg>& img : runes) {
      const int shown = img->rune->IsActiveSelf() && img->currInfo ? img->currInfo->MasterID : -1;
      if (const auto found = std::ranges::find(kinds, shown); found != kinds.end()) {
        kinds.erase(found);
      }
    }
    inUse = kinds.empty();
  }
  usingObj->SetActive(inUse);
}

void RuneCombinationEntity::ShowInfo() const {
  infoObj->SetActive(true);
}

void RuneCombinationEntity::HideInfo() const {
  infoObj->SetActive(false);
}

void RuneCombinationEntity::OnClick() {
  mom->OnClicked(this);
  if (!indicator->IsActiveSelf() || !mrc__) {
    return;
  }
  indicator->SetActive(false);
  GameManager& hub = Hub();
  // The ID is added once, and newRuneDirty is raised only when the list of found sets has really
  // grown.
  if (std::ranges::find(hub.runeCombinationFound, mrc__->ID) == hub.runeCombinationFound.end()) {
    hub.runeCombinationFound.push_back(mrc__->ID);
    hub.newRuneDirty = true;
  }
}

// The glow of the board shown is drawn over every panel, so it goes while the list is open.
// The glow of the board shown, and the menu's drag hint, which a tall screen puts where the
// window's title stands, would show through it.
void RuneCombinationList::ShowCovered(bool show) const {
  const Ref<RuneMenu> menu = RuneMenuComponent::mom;
  const Ref<RunePanel> page = menu ? menu->GetCurrRunePanel() : nullptr;
  if (page && page->runeFullEquipEff) {
    page->runeFullEquipEff->SetActive(show);
  }
  if (menu && menu->dragGuide2) {
    menu->dragGuide2->SetActive(show);
  }
}

void RuneCombinationList::OnDisabled() {
  ShowCovered(true);
}

void RuneCombinationList::Open(int runeMasterID) {
  SetActive(true);
  ShowCovered(false);
  const bool general = runeMasterID == -1;
  const UserInfo& user = Hub().user;
  // With -1 the list covers the kinds the player has ever taken; with a rune's ID it covers the
  // sets that contain that one kind.
  const std::vector<int> kinds = general ? user.GetRuneTakeHistory() : std::vector{runeMasterID};

  std::vector<const MasterRuneCombination*> candidates;
  int total = 0;
  for (const MasterRuneCombination& row : MasterTable::Instance().MasterRuneCombination) {
    total += row.Enabled && !row.Combination.empty() ? 1 : 0;
    if (SharesAKind(row, kinds)) {
      candidates.push_back(&row);
    }
  }
  // Counted before the equippable filter, so the tally does not change with the check box: with 12
  // sets known of 40 and 5 left by the filter, it still reads 12 / 40.
  const int discovered = static_cast<int>(candidates.size());
  // Before the first set is known there is nothing to list or to filter: the window says how sets
  // are found in place of an empty frame.
  const bool none = general && discovered == 0;
  equippableFilter->SetActive(general && !none);
  if (listWell && noSets) {
    listWell->SetActive(!none);
    noSets->SetActive(none);
  }
  if (general && checkImg->IsActiveSelf()) {
    std::erase_if(candidates, [&](const auto* row) { return !RuneMenu::IsEquippable(*row, user); });
  }
  const Ref<Node> foundCount = combiCnt->node().Parent();
  foundCount->SetActive(general);
  Vec3 at = foundCount->LocalPosition();
  // The first position is remembered because the empty window moves the tally to x = 0; read again
  // later, that 0 would pass for its usual place.
  if (!foundX_) {
    foundX_ = at.x;
  }
  at.x = none ? 0 : *foundX_;
  foundCount->SetLocalPosition(at);
  selectedRuneCombi->node().Parent()->SetActive(!general);
  if (general) {
    combiCnt->SetText(Format("{0} / {1}", discovered, total));
  } else {
    selectedRuneCombi->SetText(Format(ClientUtil::GetLocalStr("RELATIVE_RUNE_COMBINATION_TITLE"),
                                      MasterTable::Instance().MasterRune[runeMasterID].GetName(),
                                      candidates.size()));
  }

  for (const auto& [id, entry] : map) {
    entry->SetActive(false);
  }
  const std::vector<int>& found = Hub().runeCombinationFound;
  for (int i = 0; i < std::ssize(candidates); ++i) {
    const MasterRuneCombination& row = *candidates[i];
    // The map keeps one entity for each combination ID between openings. A new ID starts as a null
    // reference, and only then is a copy made; known ones are switched on again and refilled.
    Ref<RuneCombinationEntity>& entry = map[row.ID];
    if (!entry) {
      const Ref<Node> copy = Instantiate(entityPref, grid->node());
      ClientUtil::InitTransform(copy);
      entry = copy->Get<RuneCombinationEntity>();
    }
    entry->SetActive(true);
    entry->Apply(row, user, std::ranges::find(found, row.ID) == found.end());
    // The zero padding makes the order of the names agree with the order of the list: 0002 comes
    // before 0010, where 10 would come before 2.
    entry->node().SetName(Format("{0:0000}", i));
  }
  grid->Reposition();
  DummyItem->SetActive(general && !none && std::ssize(map) < kFewEntries);
  StartRoutine(ScrollToStart());
}

Routine RuneCombinationList::ScrollToStart() {
  // The scroll is reset a frame after Open, not in the same frame in which the entities were
  // switched and placed.
  co_await NextFrame();
  ScrollView->ResetPosition();
}

void RuneCombinationList::Close() {
  SetActive(false);
}

void RuneCombinationList::ToggleCheckBox() {
  checkImg->SetActive(!checkImg->IsActiveSelf());
  // Rebuilds the general list, the one mode in which the filter is offered and applied.
  Open(-1);
}

void RuneCombinationList::OnScouter() {
  for (const auto& [id, entry] : map) {
    entry->ShowInfo();
  }
}

void RuneCombinationList::OffScouter() {
  for (const auto& [id, entry] : map) {
    entry->HideInfo();
  }
}

void RuneCombinationList::UpdateUsingCombination() {
  for (const auto& [id, entry] : map) {
    entry->UpdateUsing();
  }
}

void RunePosViewer::Apply(const MasterRune& masterRune, const UserInfo& user) {
  for (const Ref<Node>& marker : posMarkers) {
    marker->SetActive(false);
  }
  for (const auto& rune : user.allRunes) {
    // Several runes of one kind can light several markers. A Position below 0 or past the last
    // marker lights none.
    if (rune->MasterID == masterRune.ID && rune->Position >= 0 &&
        rune->Position < std::ssize(posMarkers)) {
      posMarkers[rune->Position]->SetActive(true);
    }
  }
  if (runeNameLabel) {
    runeNameLabel->SetText(masterRune.GetName());
  }
  if (runeReqLvLabel) {
    runeReqLvLabel->SetText(Format(ClientUtil::GetLocalStr("RUNE_REQ_LV"), masterRune.ReqLv));
    runeReqLvLabel->SetColor(user.Level < masterRune.ReqLv ? Theme::GetColor("bad")
                                                           : Color::White());
  }
}

void RuneCombinationViewer::Apply(Ref<RuneCombinationEntity> runeCombinationEntity,
                                  const UserInfo& user) {
  // The old entity is unmarked before the new one is marked, so choosing the same entity twice
  // leaves it selected.
  if (entity) {
    entity->selected->SetActive(false);
  }
  entity = std::move(runeCombinationEntity);
  // The entity must have been filled by its own Apply before this, since its row is used at once.
  mrc = entity->mrc__;
  SetActive(true);
  title->SetText(mrc->GetName());
  title->SetColor(TierColor(mrc->Tier));
  std::string text = mrc->GetDesc(&user);
  if (mrc->Additional) {
    text += "\n";
    for (const int kind : mrc->Combination) {
      text += "\n" + MasterTable::Instance().MasterRune[kind].GetDesc();
    }
  }
  desc->SetText(text);
  for (int k = 0; k < std::min(std::ssize(runePosViewers), std::ssize(mrc->Combination)); ++k) {
    runePosViewers[k]->Apply(MasterTable::Instance().MasterRune[mrc->Combination[k]], user);
  }
  entity->selected->SetActive(true);
  // Places the viewer beside its entry right away instead of leaving it at the last one until the
  // next late frame.
  OnLateFrame();

  // One rune ID for each slot, empty where no rune was found. A single missing or unfit rune makes
  // the set unmountable: with three of four found, those three are still shown, but the board gets
  // no combination and the button stays off.
  objIds = RuneMenu::GetEquipableRuneIDs(*mrc, user);
  bool mountable = true;
  for (int k = 0; k < std::ssize(objIds); ++k) {
    const std::shared_ptr<RuneInfo> rune = objIds[k].empty() ? nullptr : user.FindRune(objIds[k]);
    if (k < std::ssize(RuneBoard->runes)) {
      RuneBoard->runes[k]->SetRune(rune);
    }
    mountable &= rune && user.IsRuneEquippable(k, objIds[k], true);
  }
  RuneBoard->ApplyCombination(mountable ? mrc : nullptr);
  equip->SetEnabled(mountable);
}

// It stands beside its entry, and goes along when the list scrolls.
void RuneCombinationViewer::OnLateFrame() {
  if (entity) {
    node().SetPosition(entity->node().Position());
  }
}

void RuneCombinationViewer::OnDisabled() {
  if (entity) {
    entity->selected->SetActive(false);
  }
}

void RuneCombinationViewer::OnEquip() {
  const Ref<RunePanel> shown = mom->GetCurrRunePanel();
  if (!shown || shown->IsLocked()) {
    Hub().ShowPopUpBox(ClientUtil::GetLocalStr("RUNE_BOARD_LOCKED"));
    return;
  }
  // These are the IDs picked by the last Apply. The button then goes off, so the same choice is
  // not sent again until an Apply finds the set mountable.
  mom->OnEquip(objIds);
  equip->SetEnabled(false);
}

}  // namespace orvalen
