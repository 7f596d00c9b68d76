#pragma once

#include <vector>

#include "data/tables/card_rows.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class CardBook;
class ComboBox;
class Label;
class MenuCardViewer;
class ScrollGridOnScreen;
class ScrollView;
class SelectedCardManagePanel;

// One card of the book, which opens the book's panel on it.
class BookCardController : public Behaviour {
 public:
  void OnClick();

  Ref<MenuCardViewer> viewer;
  Ref<CardBook> cardBook;
};

// Every card there is, owned or not, at its full strength, which three filters narrow down. A
// card the player has never owned is drawn dark. A touched card opens a panel that can only look.
// It is the scene "CardBook", which the card list opens.
class CardBook : public Behaviour {
 public:
  static constexpr int kAny = -1;

  void Filtering();
  bool Suitable(const MasterCard& mc) const;
  void FilterChanged_Tier(int idx) { ChangeFilter(filter_tier, idx); }
  void FilterChanged_Atb(int idx) { ChangeFilter(filter_atb, idx); }
  void FilterChanged_Job(int idx) { ChangeFilter(filter_job, idx); }
  void ShowCardInfo(const MenuCardViewer& cv);
  void Empty() {}

  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

  // The back button's height while the book is open.
  float backBtnY = 0;
  Ref<SelectedCardManagePanel> scmp;
  Ref<Label> allCard;
  Ref<Label> myCard;
  Ref<ScrollGridOnScreen> grid;
  Ref<ScrollView> scrollView;
  std::vector<Ref<ComboBox>> comboBoxes;
  Ref<Node> empty;
  std::vector<MasterCard> masterCards;
  // A tier, a CardAttribute and a Job, or any.
  int filter_tier = kAny;
  int filter_atb = kAny;
  int filter_job = kAny;

 private:
  void ChangeFilter(int& filter, int value);
  void FillTile(Node& tile, int index);
  static void ShowAccountBar(bool shown);

  bool first = true;
};

}  // namespace orvalen
