#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Label;
class ScrollView;

// One thing that the player did, and what it brought.
class UserActionRecordViewElement : public Behaviour {
 public:
  // Throws for a record that names a row which the tables lack, keeping what it had filled in.
  void Apply(const Dict& record);
  void Apply(DateTime createdAt, std::vector<int> ids);
  // Lists everything that a row with several items brought.
  void OnShow();
  static std::string GetRewardStr(const std::string& key, const Value& value);

  Ref<Label> time;
  Ref<Label> subName;
  Ref<Label> categoryName;
  Ref<Label> simpleText;
  Ref<Button> showBtn;
  std::vector<int> cardMasterIDs;
  std::vector<Dict> rewards;

 private:
  void ShowTime(DateTime createdAt) const;
  void ShowOnlyItem() const;
};

// The server's record of the player's latest actions, newest first.
class UserActionRecordViewer : public Behaviour {
 public:
  Routine Fetch();

  void OnEnabled() override { StartRoutine(Fetch()); }
  void OnDisabled() override;

  Ref<UserActionRecordViewElement> grveInst;
  Ref<ScrollView> scrollView;
  Ref<Grid> grid;
  // Says that there is nothing to show yet.
  Ref<Node> emptyNote;

 private:
  void AddRow(const Value& record);

  Ref<Node> bottomArea;
  std::vector<Ref<Node>> items;
  bool waiting_ = false;
};

}  // namespace orvalen
