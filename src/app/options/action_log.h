#pragma once

#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Grid;
class Image;
class Label;
class RewardBar;
class ScrollView;
class UserActionRecordViewer;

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
  // The one item's picture, when it is an amount of something that has one.
  Ref<Image> itemIcon;
  Ref<Button> showBtn;
  // Shows the details; set by the viewer that made the row.
  Ref<UserActionRecordViewer> viewer;
  std::vector<int> cardMasterIDs;
  std::vector<Dict> rewards;

 private:
  void ShowTime(DateTime createdAt) const;
  void ShowOnlyItem() const;
  void CloseUpTheGap() const;
  void ShowItem(const std::string& key, const Value& value) const;
};

// The server's record of the player's latest actions, newest first.
class UserActionRecordViewer : public Behaviour {
 public:
  Routine Fetch();

  // Everything that a row brought, one reward to a line with its picture.
  void ShowDetails(const UserActionRecordViewElement& row);
  void CloseDetails();

  void OnEnabled() override { StartRoutine(Fetch()); }
  void OnDisabled() override;

  Ref<UserActionRecordViewElement> grveInst;
  Ref<ScrollView> scrollView;
  Ref<Grid> grid;
  // Says that there is nothing to show yet.
  Ref<Node> emptyNote;
  // Copied under the last row: how the journal is kept.
  Ref<Node> foot;
  Ref<Node> details;
  Ref<Label> detailTitle;
  Ref<Label> detailSubject;
  Ref<Label> detailTime;
  Ref<Grid> detailGrid;
  Ref<ScrollView> detailScroll;
  Ref<RewardBar> rewardBarTemplate;

 private:
  void AddRow(const Value& record);
  void AddDetail(const Dict& reward);

  Ref<Node> bottomArea;
  std::vector<Ref<Node>> items;
  bool waiting_ = false;
};

}  // namespace orvalen
