/*
 * Deals the player's card backs into a grid and asks the server to set the chosen one for one deck
 * or for all. Enabling the chooser builds the choices, focuses one and starts the deal. A tap on a
 * choice comes back to the selector's Apply, which stores the id that the two buttons later send.
 * A good reply moves the in-use marks and closes the chooser, while a broadcast of new user data
 * refreshes marks and focus without dealing again.
 */
#include "cards/deck/card_back_selector.h"

#include <algorithm>

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "cards/views/card_back_img.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(CardBackChoice, FIELD(picture), FIELD(focus), FIELD(inUse), FIELD(newMark),
          HANDLER(OnClick));
COMPONENT(CardBackSelector, FIELD(selectedName), FIELD(selectedDesc), FIELD(applyToThisDeck),
          FIELD(applyToAllDeck), FIELD(objUsing), FIELD(pc), FIELD(grid), FIELD(choiceTemplate),
          HANDLER(ApplyToThisDeck), HANDLER(ApplyToAllDeck));

namespace {

// The back of a deck; a record from before each deck had its own gives the first back.
int BackOfDeck(const UserInfo& user, int deck) {
  return deck < std::ssize(user.CardBackIDs) ? user.CardBackIDs[deck] : 0;
}

}  // namespace

void CardBackChoice::Apply(int id, Ref<CardBackSelector> owner) {
  cardBackID = id;
  owner_ = std::move(owner);
  StartRoutine(LoadCardBack(CardBackPicture(id), IfAlive([this](TexturePtr texture) {
                              picture->texture = std::move(texture);
                            })));
}

void CardBackChoice::ShowFocus(bool focused) const {
  constexpr float kFocusedScale = 1.08f;
  focus->SetActive(focused);
  picture->node().SetLocalScale(Vec3(focused ? kFocusedScale : 1));
}

void CardBackChoice::ShowInUse(bool used) const {
  inUse->SetActive(used);
}

void CardBackChoice::ShowNew(bool fresh) const {
  newMark->SetActive(fresh);
}

void CardBackChoice::OnClick() {
  if (owner_) {
    owner_->Apply(cardBackID);
  }
}

float CardBackSelector::DealGap(int count) {
  constexpr float kSlowest = 0.13f;
  constexpr float kQuicker = 0.01f;
  constexpr float kQuickest = 0.05f;
  // Each back takes 0.01 s off 0.13 s: 3 backs give 0.10 s, and from 8 on the floor of 0.05 s
  // holds.
  return std::max(kSlowest - (kQuicker * static_cast<float>(count)), kQuickest);
}

void CardBackSelector::OnEnabled() {
  // Apply has two overloads, so the cast picks the one that takes the user data.
  ListenWhileEnabled(
      RadioStation::OnUserDataUpdated,
      static_cast<void (CardBackSelector::*)(const UserInfo&)>(&CardBackSelector::Apply));
  pc->RegisterCloseRoutine(this, &CardBackSelector::CheckShowing);
  const UserInfo& user = Hub().user;
  Deal(user);
  if (count == 0) {
    pc->Close();
    return;
  }
  StartRoutine(OnOpen());
}

void CardBackSelector::OnDisabled() {
  pc->UnregisterCloseRoutine(this);
  GameManager& hub = Hub();
  // The flag is read and cleared in one step, so the same change is not written again at a later
  // closing.
  if (std::exchange(hub.newCardBackDirty, false)) {
    hub.WriteToFile();
  }
}

// Every owned back, in the order the player came by them. The focus starts on the deck's own.
void CardBackSelector::Deal(const UserInfo& user) {
  const int rows = MasterTable::Instance().MasterCardBack.size();
  int focused = -1;
  for (const int id : user.CardBackList) {
    // An id outside the table has no row to show. A repeated one would take over the map entry of
    // the first choice, which would stay in the grid with nothing updating its marks.
    if (id < 0 || id >= rows || cardViewers.contains(id)) {
      continue;
    }
    const Ref<CardBackChoice> choice = Instantiate(choiceTemplate, grid->node());
    choice->SetActive(true);
    choice->Apply(id, this);
    choice->ShowInUse(id == user.CurCardBackID());
    choice->ShowNew(Contains(Hub().userInfoInternal.mNewCardBack, id));
    cardViewers[id] = choice;
    // Set only when the back in use is among the choices: ids 4 and 2 with 2 in use end at 2.
    // Otherwise it stays -1, and the lowest id gets the focus below.
    focused = id == user.CurCardBackID() ? id : focused;
  }
  count = static_cast<int>(cardViewers.size());
  grid->Reposition();
  if (count > 0) {
    Apply(focused >= 0 ? focused : cardViewers.begin()->first);
  }
}

Routine CardBackSelector::OnOpen() {
  showing = true;
  // All are scaled to nothing first, so that a back stays unseen until its turn comes and its
  // tweeners restart.
  for (const Ref<Node>& item : grid->Items()) {
    item->SetLocalScale(Vec3(0));
  }
  const float gap = DealGap(count);
  for (const Ref<Node>& item : grid->Items()) {
    RestartTweeners(item);
    co_await Seconds(gap);
  }
  showing = false;
}

// Closing is refused while the backs are being dealt.
Routine CardBackSelector::CheckShowing() {
  if (showing) {
    pc->RejectClose();
  }
  co_return;
}

void CardBackSelector::Apply(int id) {
  if (id < 0 || id >= MasterTable::Instance().MasterCardBack.size()) {
    return;
  }
  selectedCardBackID = id;
  const MasterCardBack& row = MasterTable::Instance().MasterCardBack[id];
  selectedName->SetText(row.GetName());
  selectedDesc->SetText(row.GetDesc());
  const UserInfo& user = Hub().user;
  const bool used = id == user.CurCardBackID();
  objUsing->SetActive(used);
  applyToThisDeck->SetActive(!used);
  const int decks = static_cast<int>(user.CardSlotPresets.size());
  int decksWithIt = 0;
  for (int deck = 0; deck < decks; ++deck) {
    decksWithIt += BackOfDeck(user, deck) == id ? 1 : 0;
  }
  // The button stays on while at least one deck has another back: if 4 of 5 decks have this one, 4
  // < 5 leaves it enabled.
  applyToAllDeck->SetEnabled(decksWithIt < decks);
  for (const auto& [back, choice] : cardViewers) {
    choice->ShowFocus(back == id);
  }
  Hub().SetNewCardBackOld(id);
  if (const auto choice = cardViewers.find(id); choice != cardViewers.end()) {
    choice->second->ShowNew(false);
  }
}

void CardBackSelector::Apply(const UserInfo& user) {
  for (const auto& [back, choice] : cardViewers) {
    choice->ShowInUse(back == user.CurCardBackID());
  }
  // Focuses the same back again, because the in-use sign and both buttons depend on the user data
  // that has just come.
  Apply(selectedCardBackID);
}

void CardBackSelector::ApplyToThisDeck() {
  ChangeCardBack(Hub().user.CurrentCardPresetIndex);
}

void CardBackSelector::ApplyToAllDeck() {
  // Where a deck index is expected, -1 stands for every deck.
  ChangeCardBack(-1);
}

void CardBackSelector::ChangeCardBack(int deckIdx) {
  GameServer::Instance()->CallCloudFunc(
      "ChangeCardBack", KeepAlive(&CardBackSelector::OnChanged),
      {{"CardBackID", selectedCardBackID}, {"DeckIndex", deckIdx}});
}

void CardBackSelector::OnChanged(bool success, const Dict& reply) {
  if (!success) {
    // The error number in the reply is the key of the text shown, and the chooser stays open.
    Hub().ShowPopUpBox(ClientUtil::GetLocalStr(reply["ErrNo"].ToString()));
    return;
  }
  // Without the popup controller there is nothing left to mark or close, as when the reply comes
  // after the chooser is gone.
  if (!pc) {
    return;
  }
  for (const auto& [back, choice] : cardViewers) {
    choice->ShowInUse(back == selectedCardBackID);
  }
  pc->Close();
}

}  // namespace orvalen
