/*
 * Fills a shop list from a set of wares and takes gold off the purse once a purchase is confirmed.
 * A tap on a row's button stores the row's index and shows the question, and the answer then acts
 * on that index. Both opening and buying end in the same refresh, which decides anew which wares
 * can be afforded.
 */
#include "platform/ui/example/pedlar_view.h"

#include "foundations/core/localization.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"

namespace orvalen {

COMPONENT(PedlarRow, FIELD(icon), FIELD(title), FIELD(price), FIELD(buy));
COMPONENT(PedlarView, FIELD(rowTemplate), FIELD(grid), FIELD(scrollView), FIELD(purse),
          FIELD(confirm), FIELD(question), HANDLER(OnAnswer), HANDLER(OnClose));

void PedlarRow::Apply(const Ware& ware, bool affordable) {
  icon->SetSprite(ware.icon);
  title->SetText(ware.name);
  price->SetText(ToText(ware.price, "N0"));
  buy->SetEnabled(affordable);
}

void PedlarView::Open(std::vector<Ware> wares, int gold) {
  wares_ = std::move(wares);
  gold_ = gold;
  SetActive(true);
  grid->node().DestroyChildren();
  // Cleared along with the nodes, because Refresh pairs rows_[i] with wares_[i].
  rows_.clear();
  for (size_t i = 0; i < wares_.size(); ++i) {
    const Ref<PedlarRow> row = Instantiate(rowTemplate, grid);
    row->node().SetName(fmt::format("Ware{}", i));
    // The handler keeps the index, not a reference to the ware, and looks the ware up when tapped.
    row->buy->onClick.Set(this, [this, i] { Ask(i); });
    rows_.push_back(row);
  }
  Refresh();
  scrollView->ResetPosition();
}

void PedlarView::OnAnswer(bool yes) {
  confirm->SetActive(false);
  if (yes) {
    // Relies on Ask having set the index.
    gold_ -= wares_.at(chosen_).price;
    Refresh();
  }
}

void PedlarView::OnClose() {
  SetActive(false);
}

void PedlarView::Ask(size_t index) {
  chosen_ = index;
  const Ware& ware = wares_.at(index);
  question->SetText(Format(ClientUtil::GetLocalStr("PEDLAR_QUESTION"), ware.name, ware.price));
  confirm->SetActive(true);
}

void PedlarView::Refresh() {
  purse->SetText(ToText(gold_, "N0"));
  for (size_t i = 0; i < wares_.size(); ++i) {
    // A price equal to the remaining gold still counts as affordable.
    rows_[i]->Apply(wares_[i], wares_[i].price <= gold_);
  }
}

}  // namespace orvalen
