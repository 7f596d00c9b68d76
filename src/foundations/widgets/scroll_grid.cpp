/*
 * Shows a long list with few objects: every item has a light tile in the grid, and the objects
 * made from the template move to the tiles in or near the window. Init measures the window and
 * sets the callback, UpdateLength sets the item count, and ResetGridChild brings tiles and objects
 * in line with it. OnFrame finishes the rebuild in a later frame and from then on follows the
 * scrolling. `mState` guards this order, from None through Start to Update. ScrollViewBottomArea
 * adds a spacer below short lists, and PlaceFootUnderRows puts a note under the last row.
 */
#include "foundations/widgets/scroll_grid.h"

#include "foundations/client_util.h"
#include "platform/core/error.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/layout/grid.h"
#include "platform/ui/layout/scroll_view.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/widget.h"

namespace orvalen {

REFLECT_ENUM(ScrollGridOnScreen::EArrangement, MEMBER(Horizontal), MEMBER(Vertical));
COMPONENT(ScrollGridOnScreen, FIELD(objTemplate), OPTIONAL(tileOrNull), FIELD(gridBound),
          FIELD(arrangement), FIELD(pivotOnTile), FIELD(cellWidth), FIELD(cellHeight),
          FIELD(maxPerLine));
COMPONENT(ScrollViewBottomArea, FIELD(box));

namespace {

// Items get their objects this many cells before their centres enter the window.
constexpr float kLookAhead = 0.6f;
// Six rows of 150 widened by 90 at both ends span 1080 units, which can hold the centres of eight
// rows: the six and these two.
constexpr int kSpareLines = 2;

// Callers count a grid's children, so a doomed one must not linger there until the frame ends.
void Discard(const Grid& grid, Node& child) {
  child.SetActive(false);
  child.SetParent(grid.node().Parent(), Keep::Local);
  child.Destroy();
}

}  // namespace

void ScrollGridOnScreen::Init(int tileCount, UpdateObj updateObj) {
  // Without a callback the list stays in None, where UpdateLength and OnFrame do nothing.
  mState = EState::None;
  if (!updateObj) {
    return;
  }
  if (cellWidth <= 0 || cellHeight <= 0) {
    throw Error("{} needs a cell size", Describe());
  }
  AttachGrid();
  gridBound->UpdateAnchors();
  // Only whole cells count. A vertical list in a window of 620 by 900 with cells of 200 by 150 has
  // 3 by 6 cells, so 3 items a line and at most (6 + 2) * 3 = 24 objects.
  const glm::ivec2 cells = glm::ivec2(gridBound->Size()) / glm::ivec2(cellWidth, cellHeight);
  const int fitting = std::max(1, IsVertical() ? cells.x : cells.y);
  mGrid->maxPerLine = maxPerLine > 0 ? std::min(fitting, maxPerLine) : fitting;
  mMaxCountOnScreen = ((IsVertical() ? cells.y : cells.x) + kSpareLines) * mGrid->maxPerLine;
  onUpdateObj = std::move(updateObj);
  // This has to come before UpdateLength, which ignores a list in None.
  mState = EState::Start;
  UpdateLength(tileCount);
}

void ScrollGridOnScreen::UpdateLength(int tileCount) {
  if (mState != EState::None) {
    mTileCount = std::max(0, tileCount);
    mState = EState::Start;
    ResetGridChild();
  }
}

void ScrollGridOnScreen::ResetGridChild() {
  // While the node is inactive only the count is kept, and the tiles are brought in line by a
  // later call made when it is active.
  if (mState != EState::Start || !IsActiveSelf()) {
    return;
  }
  // The fillers and the spacer are children of the grid too, and new tiles would otherwise be
  // placed after them.
  RemoveSpacer();
  if (mTileList.empty() && mTileCount == 0) {
    return;
  }
  // Entries whose object was destroyed elsewhere are dropped first, so that the last loop makes up
  // for them.
  std::erase_if(mObjMap, [](const Shown& shown) { return !shown.object; });
  while (std::ssize(mTileList) < mTileCount) {
    AddTile();
  }
  while (std::ssize(mTileList) > mTileCount) {
    RemoveLastTile();
  }
  while (std::ssize(mObjMap) < std::min(mMaxCountOnScreen, mTileCount)) {
    // There is always a free index here, since the loop runs only while there are fewer objects
    // than tiles. The tiles have to exist by now, as each object becomes the child of one.
    AddObject(LowestIndexWithoutObject().value());
  }
  mGrid->Reposition();
  rebuiltInFrame_ = Clock::Frame();
}

std::vector<Ref<Node>> ScrollGridOnScreen::AllObj() const {
  std::vector<Ref<Node>> objects;
  for (const Shown& shown : mObjMap) {
    if (shown.object) {
      objects.push_back(shown.object);
    }
  }
  return objects;
}

void ScrollGridOnScreen::OnEnabled() {
  if (mScrollView) {
    mScrollView->ResetPosition();
  }
}

void ScrollGridOnScreen::OnFrame() {
  if (mState == EState::Start && rebuiltInFrame_ && Clock::Frame() > *rebuiltInFrame_) {
    FinishRebuild();
  }
  if (mState == EState::Update) {
    FollowScroll();
  }
}

void ScrollGridOnScreen::OnDisabled() {
  // Without a rebuild frame, OnFrame leaves the list alone until ResetGridChild has run again.
  rebuiltInFrame_.reset();
  if (mState != EState::None) {
    mState = EState::Start;
  }
}

void ScrollGridOnScreen::AttachGrid() {
  mGrid = node().GetOrAdd<Grid>();
  mGrid->flow = IsVertical() ? Flow::Across : Flow::Down;
  mGrid->cell = Vec2(cellWidth, cellHeight);
  mGrid->pivot = IsVertical() ? Pivot::Top : Pivot::Left;
  mScrollView = GetInParents<ScrollView>();
}

void ScrollGridOnScreen::RemoveSpacer() {
  for (const Ref<Node>& filler : std::exchange(mTempTile, {})) {
    Discard(*mGrid, *filler);
  }
  ScrollViewBottomArea::Remove(mGrid, std::exchange(mBottomArea, nullptr));
}

void ScrollGridOnScreen::AddTile() {
  Ref<Widget> tile;
  if (tileOrNull) {
    tile = Instantiate(tileOrNull, node());
  } else {
    tile = Node::Create("Tile", node())->Add<Widget>();
    tile->SetSize(mGrid->cell);
  }
  tile->pivot = pivotOnTile;
  tile->node().SetName(tile->node().Name() + std::to_string(mTileList.size()));
  tile->SetActive(true);
  ClientUtil::InitTransform(tile->node());
  mTileList.push_back(tile);
}

void ScrollGridOnScreen::RemoveLastTile() {
  const auto shown =
      std::ranges::find(mObjMap, static_cast<int>(mTileList.size()) - 1, &Shown::index);
  // If the remaining objects are enough for the new count, this one is given up. Otherwise it
  // moves to a free tile before its own is destroyed: going from 30 items to 25 with 24 objects,
  // the object on tile 29 is bound to the lowest tile without one.
  if (shown != mObjMap.end() && std::ssize(mObjMap) >= mTileCount) {
    // The object goes with its tile.
    mObjMap.erase(shown);
  } else if (shown != mObjMap.end()) {
    shown->index = LowestIndexWithoutObject().value();
    Bind(*shown);
  }
  Discard(*mGrid, mTileList.back()->node());
  mTileList.pop_back();
}

void ScrollGridOnScreen::AddObject(int index) {
  const Ref<Node> object = Instantiate(objTemplate, mTileList.at(static_cast<size_t>(index)));
  object->SetActive(true);
  ClientUtil::InitTransform(*object);
  object->GetOrAdd<TouchArea>();
  // The entry is stored before the callback runs, so that AllObj already includes the object
  // there.
  mObjMap.push_back({object, index});
  onUpdateObj(*object, index);
}

// The entry is taken by value, because the callback may rebuild the list and so move or erase the
// entries of `mObjMap`.
void ScrollGridOnScreen::Bind(Shown shown) const {
  shown.object->SetParent(mTileList.at(static_cast<size_t>(shown.index)), Keep::Local);
  shown.object->SetLocalPosition(Vec3(0));
  onUpdateObj(*shown.object, shown.index);
}

std::optional<int> ScrollGridOnScreen::LowestIndexWithoutObject() const {
  for (int index = 0; index < mTileCount; ++index) {
    if (std::ranges::find(mObjMap, index, &Shown::index) == mObjMap.end()) {
      return index;
    }
  }
  return std::nullopt;
}

void ScrollGridOnScreen::FinishRebuild() {
  rebuiltInFrame_.reset();
  // The spacer is added only when every tile has its object, which means that the list is short
  // enough not to need recycling.
  if (mTileCount <= std::ssize(mObjMap) && !mBottomArea && mScrollView) {
    const int perLine = mGrid->maxPerLine;
    // Fills up the last row so that the spacer starts a line of its own: 7 items at 3 a line get 2
    // fillers.
    const int fillers = IsVertical() && perLine > 1 ? perLine - mTileCount % perLine : 0;
    for (int i = 0; i < fillers; ++i) {
      mTempTile.push_back(Node::Create("Temp", node()));
    }
    mBottomArea = ScrollViewBottomArea::Add(mGrid, mScrollView, static_cast<float>(cellHeight) / 2);
    mGrid->Reposition();
  }
  mState = EState::Update;
  // Makes the next FollowScroll bind the objects anew even where their tiles have not changed.
  mbForce = true;
}

// The window is measured afresh each time, since it may have been sliding or growing at Init.
std::vector<int> ScrollGridOnScreen::IndicesToShow() const {
  const Rect window = gridBound->BoundsIn(node());
  const float reach = kLookAhead * static_cast<float>(IsVertical() ? cellHeight : cellWidth);
  // With cells 150 high the reach is 90. A tile's edge comes into view when its centre is 75 away,
  // so its object is there 15 units earlier.
  const Rect bounds = RectBetween(window.Min() - reach, window.Max() + reach);
  std::vector<int> indices;
  for (size_t i = 0; i < mTileList.size(); ++i) {
    const Widget& tile = *mTileList[i];
    if (bounds.Contains(Vec2(tile.node().LocalPosition()) + tile.LocalRect().Center())) {
      indices.push_back(static_cast<int>(i));
    }
  }
  // Widens the run until there is a tile for each object, first towards the front and then towards
  // the end: 4 objects with tiles 5 and 6 in view give 3, 4, 5 and 6.
  while (!indices.empty() && indices.size() < mObjMap.size()) {
    if (indices.front() > 0) {
      indices.insert(indices.begin(), indices.front() - 1);
    } else if (indices.back() < mTileCount - 1) {
      indices.push_back(indices.back() + 1);
    } else {
      break;
    }
  }
  return indices;
}

void ScrollGridOnScreen::FollowScroll() {
  // An object destroyed from outside is replaced by a rebuild with the same count.
  if (std::ranges::any_of(mObjMap, [](const Shown& shown) { return !shown.object; })) {
    UpdateLength(mTileCount);
    return;
  }
  std::vector<int> wanted = IndicesToShow();
  if (wanted.empty()) {
    return;
  }
  std::vector<size_t> spare;
  for (size_t i = 0; i < mObjMap.size(); ++i) {
    // Tiles that already have their object are struck from `wanted`, and objects on other tiles
    // become spare. With objects on 0 to 3 and tiles 1 to 4 wanted, only the object on 0 moves, to
    // 4. When forced, nothing is struck and every object is spare.
    if (mbForce || std::erase(wanted, mObjMap[i].index) == 0) {
      spare.push_back(i);
    }
  }
  mbForce = false;
  // A callback may rebuild the list, which ends this round.
  for (size_t i = 0; i < std::min(spare.size(), wanted.size()) && mState == EState::Update; ++i) {
    // The index is written first, since Bind finds the tile by it.
    mObjMap[spare[i]].index = wanted[i];
    Bind(mObjMap[spare[i]]);
  }
}

Ref<Node> ScrollViewBottomArea::Add(const NodeArg& parent, Ref<Grid> grid,
                                    Ref<ScrollView> scrollView, float addHeight) {
  const Ref<Node> object = Instantiate(LoadTemplate("BottomArea"), grid ? NodeArg(grid) : parent);
  ClientUtil::SetLayerRecursive(*object, parent->Layer(), true);
  const Ref<ScrollViewBottomArea> spacer = object->Get<ScrollViewBottomArea>();
  spacer->grid = grid;
  spacer->scrollView = std::move(scrollView);
  spacer->addHeight = addHeight;
  if (grid) {
    grid->RepositionLater();
  }
  return object;
}

Ref<Node> ScrollViewBottomArea::Add(Ref<Grid> grid, Ref<ScrollView> scrollView, float addHeight) {
  return Add(grid, grid, std::move(scrollView), addHeight);
}

Ref<Node> ScrollViewBottomArea::Add(const NodeArg& parent, Ref<ScrollView> scrollView,
                                    float addHeight) {
  return Add(parent, nullptr, std::move(scrollView), addHeight);
}

void ScrollViewBottomArea::Remove(const Ref<Grid>& grid, const Ref<Node>& obj) {
  if (obj) {
    Discard(*grid, *obj);
    grid->RepositionLater();
  }
}

void ScrollViewBottomArea::OnFrame() {
  // Runs for one frame only, as the spacer needs measuring once, after it has been placed.
  SetEnabled(false);
  if (grid) {
    grid->Reposition();
    box->node().SetLocalY(box->node().LocalPosition().y + grid->cell.y / 2);
    box->SetWidth(grid->cell.x);
  }
  // The position counts downwards from 0 as negative. In a view 800 high, a spacer at -300 with 75
  // added becomes 575 high. At -900 the sum is -25, so the box gets no height and the view no
  // spare room.
  const float height = scrollView->Height() + node().LocalPosition().y + addHeight;
  box->SetHeight(std::max(0.0f, height));
  // Rows that end within the window leave the spacer alone to reach past it.
  scrollView->spareRoom = height > addHeight ? height : 0;
  scrollView->ResetPosition();
}

void ScrollViewBottomArea::OnDestroyed() {
  // The spare room belongs to the spacer and has to go with it, or the view would keep room for
  // something no longer there.
  if (scrollView) {
    scrollView->spareRoom = 0;
  }
}

// Returns whether the foot is shown, and hides it when there are no rows or too little room. In a
// well 600 high centred on 0, three rows of 100 end at -10 and the limit is -290. A foot 200 high
// reaches -210 and fits, while under four rows it would reach -310.
bool PlaceFootUnderRows(const ScrollGridOnScreen& list, int rows, const UiElement& well,
                        UiElement& foot) {
  // From the well's edge to its first row: the scroll view's inset and its padding.
  constexpr float kListPadding = 10;
  const float y = well.node().LocalPosition().y;
  const float footTop =
      y + well.Size().y / 2 - kListPadding - static_cast<float>(rows * list.cellHeight);
  const float wellFoot = y - well.Size().y / 2 + kListPadding;
  const bool fits = rows > 0 && footTop - foot.Size().y >= wellFoot;
  foot.SetActive(fits);
  if (!fits) {
    return false;
  }
  const Vec3 place = {well.node().LocalPosition().x, footTop - foot.Size().y / 2, 0};
  const Ref<ScrollView> view = list.GetInParents<ScrollView>();
  const Ref<Node> outside = well.node().Parent();
  if (!view || !outside) {
    // Without a scroll view the foot keeps its parent, so that parent has to share the well's
    // coordinates.
    foot.node().SetLocalPosition(place);
    return true;
  }
  // The note rides among the rows, so that it moves with them when they are dragged and the view
  // clips it at the well's edge as it clips them. It is placed where the rows come to rest, which
  // for rows that leave room for it is one offset.
  const Vec2 toRest = view->Restricted(view->Offset()) - view->Offset();
  const Vec3 inView = Vec3(TransformBetween(*outside, view->node()) * glm::vec4(place, 1));
  foot.node().SetParent(view->node(), Keep::Local);
  // The rows still have `toRest` to travel. Starting the foot that far back lets it arrive at its
  // place together with them.
  foot.node().SetLocalPosition(inView - Vec3(toRest, 0));
  return true;
}

}  // namespace orvalen
