#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/node.h"
#include "platform/ui/geometry.h"

namespace orvalen {

class Grid;
class ScrollView;
class UiElement;
class Widget;

// A long list. It keeps an empty tile for every item, so that the scroll view has its full length,
// but only enough real objects to cover the window. These move to the tiles that come into view.
class ScrollGridOnScreen : public Behaviour {
 public:
  enum class EArrangement { Horizontal, Vertical };
  // Not set up; waiting to be rebuilt; following the scroll.
  enum class EState { None, Start, Update };
  // Makes a content object show the item with that index.
  using UpdateObj = std::function<void(Node& object, int index)>;

  Ref<Node> objTemplate;
  Ref<Widget> tileOrNull;
  // The visible part of the list.
  Ref<UiElement> gridBound;
  EArrangement arrangement = EArrangement::Vertical;
  Pivot pivotOnTile = Pivot::Top;
  int cellWidth = 0;
  int cellHeight = 0;
  int maxPerLine = 0;  // 0: as many as fit.

  void Init(int tileCount, UpdateObj updateObj);
  // Also binds every object afresh. A list that was hidden stands still until this or Init is
  // called.
  void UpdateLength(int tileCount);
  void ResetGridChild();
  std::vector<Ref<Node>> AllObj() const;
  EState State() const { return mState; }

  void OnWake() override { AttachGrid(); }
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  struct Shown {
    Ref<Node> object;
    int index = 0;
  };

  void AttachGrid();
  bool IsVertical() const { return arrangement == EArrangement::Vertical; }
  void RemoveSpacer();
  void AddTile();
  void RemoveLastTile();
  void AddObject(int index);
  void Bind(Shown shown) const;
  std::optional<int> LowestIndexWithoutObject() const;
  void FinishRebuild();
  std::vector<int> IndicesToShow() const;
  void FollowScroll();

  Ref<Grid> mGrid;
  Ref<ScrollView> mScrollView;
  std::vector<Ref<Widget>> mTileList;
  std::vector<Shown> mObjMap;
  int mTileCount = 0;
  int mMaxCountOnScreen = 0;
  UpdateObj onUpdateObj;
  Ref<Node> mBottomArea;
  std::vector<Ref<Node>> mTempTile;
  EState mState = EState::None;
  bool mbForce = false;
  std::optional<std::int64_t> rebuiltInFrame_;
};

// A spacer after the last row of a list, which makes the list at least as high as its window.
class ScrollViewBottomArea : public Behaviour {
 public:
  Ref<Grid> grid;
  Ref<ScrollView> scrollView;
  float addHeight = 0;
  Ref<Widget> box;

  static Ref<Node> Add(const NodeArg& parent, Ref<Grid> grid, Ref<ScrollView> scrollView,
                       float addHeight);
  static Ref<Node> Add(Ref<Grid> grid, Ref<ScrollView> scrollView, float addHeight);
  static Ref<Node> Add(const NodeArg& parent, Ref<ScrollView> scrollView, float addHeight);
  static void Remove(const Ref<Grid>& grid, const Ref<Node>& obj);

  // Sizes the box, once.
  void OnFrame() override;
  void OnDestroyed() override;
};

// Stands a note under the first rows of a list, whose well is a sibling of the note at first, and
// shows it only where it fits whole inside the well. The note then scrolls with the rows. Returns
// whether it shows.
bool PlaceFootUnderRows(const ScrollGridOnScreen& list, int rows, const UiElement& well,
                        UiElement& foot);

}  // namespace orvalen
