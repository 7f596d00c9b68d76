/*
 * Shows on each provider's button whether the account is linked to it. Whenever the page is
 * enabled, it counts the showing, notifies RadioStation and brings the buttons, title and
 * description up to date with the linked providers.
 */
#include "app/options/account_link_page.h"

#include "app/options/option_panel.h"
#include "backend/game_server.h"
#include "foundations/radio_station.h"
#include "platform/core/lists.h"
#include "platform/scene/register.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(AccountLinkButton, FIELD(authType), FIELD(state), FIELD(linkedColor));
COMPONENT(AccountLinkPage, FIELD(grid), FIELD(title), FIELD(desc));

void AccountLinkButton::SetLinked(bool linked) {
  if (linked) {
    state->SetColor(linkedColor);
  }
  state->SetKey(linked ? "LABEL_ACCOUNT_LINKED" : "LABEL_ATTACH");
}

void AccountLinkPage::UpdateButtons() {
  const std::vector<std::string> linked = ServerController::GetLinkedAuthList();
  // A button is matched by its node's name, which has to equal the provider's entry in the list.
  // Each item of the grid needs an AccountLinkButton, as the result is used unchecked.
  for (const Ref<Node>& button : grid->Items()) {
    button->Get<AccountLinkButton>()->SetLinked(Contains(linked, button->Name()));
  }
  OptionPanel::SetAccountLinkButtonLabel(*title);
  desc->SetKey(linked.empty() ? "LABEL_ACCOUNT_LINK_DESC2" : "LABEL_ACCOUNT_LINK_DESC");
}

void AccountLinkPage::OnEnabled() {
  ++*openCount;
  RadioStation::AccountLink();
  UpdateButtons();
}

}  // namespace orvalen
