#pragma once

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Image;
class Label;
class ScrollView;

struct Ware {
  std::string name;
  std::string icon;
  int price = 0;
};

// One ware in the pedlar's list.
class PedlarRow : public Behaviour {
 public:
  Ref<Image> icon;
  Ref<Label> title;
  Ref<Label> price;
  Ref<Button> buy;

  void Apply(const Ware& ware, bool affordable);
};

// The example screen of docs/ui.md: a list of wares, and a question before each purchase.
class PedlarView : public Behaviour {
 public:
  Ref<PedlarRow> rowTemplate;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  Ref<Label> purse;
  Ref<Node> confirm;
  Ref<Label> question;

  void Open(std::vector<Ware> wares, int gold);
  void OnAnswer(bool yes);
  void OnClose();

 private:
  void Ask(size_t index);
  void Refresh();

  std::vector<Ware> wares_;
  std::vector<Ref<PedlarRow>> rows_;
  size_t chosen_ = 0;
  int gold_ = 0;
};

}  // namespace orvalen
