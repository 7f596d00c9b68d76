#pragma once

#include "platform/core/color.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/world.h"

namespace orvalen {

class Button;
class Image;
class Label;
class ItemBox;
struct MasterNewUserPresent;

// One day of a new player's first week: its present, and whether it is past, today or to come.
class NewUserPresentItem : public Behaviour {
 public:
  void Apply(const MasterNewUserPresent& mnup, int day, Color futureColor, Color pastColor);

  Ref<Label> title;
  Ref<Image> box;
  Ref<ItemBox> img;
  Ref<Label> label;
  Ref<Label> label2;
  Ref<Node> selected;
  Ref<Node> received;
  Ref<Node> arrow;
};

// The additive scene "NewUserPresent": a new player's calendar, from which today's present is
// taken once a server day.
class NewUserPresent : public Behaviour {
 public:
  // The main menu opens the calendar by itself once a run, while a present is due.
  static bool AutoOpen() { return !*shown; }

  void UpdateUI();
  void RecieveItem();

  void OnWake() override;
  void OnEnabled() override;

  Ref<Node> tiles;
  Ref<Button> takeBtn;
  Ref<Label> takeBtnLabel;
  Ref<Label> timer;
  Color futureItemColor = Color::White();
  Color pastItemColor = Color::White();

 private:
  void UpdateTimer();
  void OnReceived(bool success, Dict reply);

  static inline WorldLocal<bool> shown;
};

}  // namespace orvalen
