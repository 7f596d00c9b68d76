#pragma once

#include <functional>
#include <optional>

#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "platform/input/pointer.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Label;
struct MasterChapter;

// Refills stamina in three ways: for diamonds, for friend points, or from friends' gifts.
class StaminaRechargeWindow : public Behaviour {
 public:
  // Asks first, with the price.
  void OnRechargeCash();
  void BuyStamina();
  void OnRechargeByFP();
  void OnRechargeByFG();
  void OnRechargeStamina(bool success, const Dict& reply);
  void UpdateTime() const;

  void OnEnabled() override;
  void OnDisabled() override { CancelAllCalls(); }

  // The price of one recharge in "Cash".
  int diaCount = 0;
  Ref<Label> price;
  Ref<Label> todayChargeCnt;
  Ref<Label> friendPointToStm;
  Ref<Label> friendPoint;
  // Under the friend point offer: why it gives nothing, when it does.
  Ref<Label> friendPointNote;
  Ref<Label> diaStaminaCount;
  Ref<Button> RechargeByFGBtn;
  Ref<Button> rechargeByFPBtn;
};

// Shows the player's stamina where the account bar has slid away.
class StaminaCounter : public Behaviour {
 public:
  void OnFrame() override;

  Ref<Label> label;

 private:
  std::pair<int, int> shown_ = {-1, -1};
};

// While its widget is held, shows a box that counts down to the next step of something that
// refills.
class RefillHelpViewer : public Behaviour, public PointerListener {
 public:
  void UpdateTimer() const;

  void OnWake() override;
  void OnPress(bool pressed) override;

  Ref<Label> label;
  Ref<Node> box;

 private:
  // None when it is full.
  virtual std::optional<DateTime> NextRefill() const = 0;
};

class StaminaHelpViewer : public RefillHelpViewer {
  std::optional<DateTime> NextRefill() const override;
};

class ElixirHelpViewer : public RefillHelpViewer {
  std::optional<DateTime> NextRefill() const override;
};

// Asks before an extra entry to the mine is bought. The server charges it with the battle's start.
class EnterChanceWindow : public Behaviour {
 public:
  void SetChapterInfo(const MasterChapter& mc, std::function<void()> action);
  void OnEnter();

  int enterPrice = 0;
  Ref<Label> price;
  Ref<Label> todayChargeCnt;

 private:
  std::function<void()> onOpen;
};

}  // namespace orvalen
