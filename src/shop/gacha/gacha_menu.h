#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

class CashBox;
class Grid;
class Label;
class ProgressBar;
class ScrollView;
class GachaDetailInfoBox;
struct UserInfo;

// The page of draws: a box for each draw of the shop, the running draw event above them, and the
// player's count towards the promised legendary card.
class GachaMenu : public Behaviour {
 public:
  // The first running event of the kind, with time left, in the two labels. The name hides when
  // there is none.
  static void UpdateEvent(std::string_view checkAtb, const Ref<Label>& eventName,
                          const Ref<Label>& eventTimer);
  // The draws in the order that the page shows them: by priority, then by ID.
  static std::vector<int> ListedItems();

  void RefreshEvent();
  // The scouter: the main menu turns grey, and each box's scouter group shows above it.
  void SetScouter(bool show);
  void StartScouter() { SetScouter(true); }
  void EndScouter() { SetScouter(false); }

  void OnWake() override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Node> gachaBoxTemplate;
  Ref<Node> gachaBoxTemplateDia9;
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  Ref<GachaDetailInfoBox> detailInfo;
  Ref<Label> eventName;
  Ref<Label> eventTimer;
  std::vector<Ref<CashBox>> boxList;
};

class GachaDetailInfoBox : public Behaviour {
 public:
  void UpdateInfo(const UserInfo& user);
  void Refresh();

  void OnWake() override;
  void OnEnabled() override;
  void OnDisabled() override;

  Ref<Label> currentGuaranteeCounter;
  Ref<ProgressBar> guaranteeBar;
  Ref<Node> avoidOverlapTooltip;
  Ref<Grid> avoidOverlapGrid;
  Ref<Node> avoidOverlapEltTemplate;
  std::vector<Ref<Node>> createdElts;
};

// Tells, one line at a time, who has drawn which good card lately.
class GachaBroadcaster : public Behaviour {
 public:
  void OnStart() override;

  Ref<Label> label;
  // Shown from the first line on, so that no empty bar stands there.
  Ref<Node> bar;
  float gapMin = 5;

 private:
  Routine Begin();
  Routine Fetch();
  Routine Poll();

  std::deque<std::string> q_;
};

}  // namespace orvalen
