/*
 * Drives pointer and back events through the input system and checks which node hears what, and in
 * which order. Each Probe has a collider and writes its calls into one log shared by the fixture,
 * so a single list shows the order across nodes. Other tests cast rays at the colliders directly
 * or compare screen with world positions. Posted events take effect on a later Step, not at once.
 */
#include "platform/input/input.h"

#include "platform/input/collider.h"
#include "platform/render/stage.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Log = std::vector<std::string>;

class Probe : public Behaviour, public PointerListener {
 public:
  Log* log = nullptr;
  Vec2 dragged = {0, 0};
  // Runs after "down" is logged, so a hook that throws or destroys the node still leaves that
  // entry.
  std::function<void()> whenPressed = [] {};

  void Note(const std::string& what) const { log->push_back(node().Name() + " " + what); }
  void OnPress(bool pressed) override {
    Note(pressed ? "down" : "up");
    if (pressed) {
      whenPressed();
    }
  }
  void OnClick() override { Note("click"); }
  void OnDragStart() override { Note("start"); }
  // Sums the movement instead of logging it, since the number of calls depends on how the gesture
  // is split into frames.
  void OnDrag(Vec2 delta) override { dragged += delta; }
  void OnDragEnd() override { Note("end"); }
  void OnDrop(Node& other) override { Note("takes " + other.Name()); }
};

class InputTest : public StageTest {
 protected:
  Ref<Probe> AddProbe(std::string name, Vec3 position = {0, 0, 0}) {
    Node& node = AddSquare(kRed, position, std::move(name))->node();
    // The box has no depth, which matters to the ray test: a flat collider turned edge-on is
    // easily missed.
    node.Add<BoxCollider>()->size = {100, 100, 0};
    const Ref<Probe> probe = node.Add<Probe>();
    probe->log = &log;
    return probe;
  }

  // Hands over the log and leaves it empty, so each check sees what happened since the last one.
  Log Heard() { return std::exchange(log, {}); }

  Log log;
};

TEST_F(InputTest, AGestureIsAClickOrADragByHowFarItWent) {
  const auto card = AddProbe("Card");
  AddProbe("Slot", {200, 0, 0});
  Tap("Card");
  EXPECT_THAT(Heard(), ElementsAre("Card down", "Card up", "Card click"));
  Drag("Card", "Slot");
  EXPECT_THAT(Heard(),
              ElementsAre("Card down", "Card start", "Card end", "Card up", "Slot takes Card"));
  EXPECT_NEAR(card->dragged.x, 200, 0.01f);

  // Ends where it began, yet gives no click: once the pointer has gone far enough to start a drag,
  // coming back does not undo it.
  Press("Card");
  MoveBy({40, 0});
  MoveBy({-40, 0});
  Release();
  EXPECT_THAT(Heard(), ElementsAre("Card down", "Card start", "Card end", "Card up"));
}

TEST_F(InputTest, ThePressGoesToWhatIsDrawnInFront) {
  const auto first = AddProbe("First");
  const auto second = AddProbe("Second");
  const Vec2 middle = {320, 568};
  // Both squares lie at the same place with equal sorting order, so the one added later is in
  // front.
  EXPECT_EQ(Input::Pick(middle), second->node());
  first->Get<MeshRenderer>()->sortingOrder = 1;
  EXPECT_EQ(Input::Pick(middle), first->node());

  // The overlay camera puts second in front again despite first's higher sorting order. When the
  // overlay takes no input, the main camera decides; it sees the UI layer as well, which is why
  // second is found once first's collider is off.
  second->node().SetLayer(kUiLayer);
  const auto overlay = AddCamera(1);
  overlay->layers = LayerMask::Only(kUiLayer);
  EXPECT_EQ(Input::Pick(middle), second->node());
  overlay->takesInput = false;
  EXPECT_EQ(Input::Pick(middle), first->node());
  first->Get<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Input::Pick(middle), second->node());
}

TEST_F(InputTest, APressOnNothingSelectsTheFallThroughReceiver) {
  const auto button = AddProbe("Button");
  // Far outside the view, so that it can be reached through the fall-through and not by a direct
  // hit.
  const auto table = AddProbe("Table", {5000, 0, 0});
  Input::SetFallThrough(table->node());
  Tap("Button");
  EXPECT_EQ(Input::Selected(), button->node());
  Heard();
  TapAt({200, 200});
  EXPECT_EQ(Input::Selected(), table->node());
  EXPECT_THAT(Heard(), ElementsAre("Table down", "Table up", "Table click"));
}

TEST_F(InputTest, BrokenOffGesturesNeverClick) {
  const auto button = AddProbe("Button");
  Press("Button");
  // Cancel delivers the "up" but no click, and the Release that follows finds no gesture left to
  // end.
  Input::Post({.kind = InputEvent::Kind::Cancel});
  Step();
  Release();
  EXPECT_THAT(Heard(), ElementsAre("Button down", "Button up"));

  Press("Button");
  // Appears in front between press and release. The button still gets its "up", but the release
  // lands elsewhere, so nothing is clicked, and the popup hears nothing of a press it never
  // received.
  const auto popup = AddProbe("Popup");
  Release();
  EXPECT_THAT(Heard(), ElementsAre("Button down", "Button up"));

  // The listener destroys its own node in the middle of the call; the rest of the gesture must not
  // touch it.
  popup->whenPressed = [&] { popup->node().DestroyNow(); };
  DragBy("Popup", {100, 0});
  EXPECT_THAT(Heard(), ElementsAre("Popup down"));

  // Unlike a posted Cancel, breaking off from inside the press handler leaves out even the "up".
  button->whenPressed = Input::CancelGesture;
  Tap("Button");
  EXPECT_THAT(Heard(), ElementsAre("Button down"));
}

TEST_F(InputTest, AListenerThatThrowsIsLoggedAndTheGestureGoesOn) {
  AddProbe("Button")->whenPressed = [] { throw Error("out of order"); };
  // Has to exist before the tap, so that the error is already expected when it is logged.
  const ExpectedErrors errors("Button: out of order");
  Tap("Button");
  EXPECT_THAT(Heard(), ElementsAre("Button down", "Button up", "Button click"));
}

TEST_F(InputTest, EventsThatArriveTogetherGetAFrameEach) {
  using enum InputEvent::Kind;
  // Three events wait before the first frame. One is taken per Step, so frames 0, 1 and 2 show
  // down, up and back, and frame 3 shows that the flags last a single frame.
  for (const auto kind : {Down, Up, Back}) {
    Input::Post({.kind = kind});
  }
  const Pointer& pointer = Input::CurrentPointer();
  for (int frame = 0; frame < 4; ++frame) {
    Step();
    EXPECT_EQ(pointer.wentDown, frame == 0);
    EXPECT_EQ(pointer.wentUp, frame == 1);
    EXPECT_EQ(Input::BackPressed(), frame == 2);
  }
}

TEST_F(InputTest, ARayFindsEveryColliderNearestFirst) {
  // The ray runs at x = 30 from z = -10. A trigger counts as a hit, and so does a box scaled flat
  // in z; one scaled to nothing does not. Edgewise, turned by 80 degrees, reaches just 50 * cos
  // 80, about 8.7, along x and is missed.
  AddProbe("Far", {0, 0, 50})->Get<BoxCollider>()->isTrigger = true;
  AddProbe("Near")->node().SetLocalScale({1, 1, 0});
  AddProbe("Level")->node().SetLayer(kUiLayer);
  AddProbe("Shrunk")->node().SetLocalScale(0);
  AddProbe("Edgewise")->node().SetLocalAngles({0, 80, 0});
  const auto names = [](const std::vector<RayHit>& hits) {
    Log found;
    for (const RayHit& hit : hits) {
      found.push_back(hit.collider->node().Name());
    }
    return found;
  };
  const Ray ray = {{30, 0, -10}, {0, 0, 1}};
  // Near and Level are equally far away and come in the order they were added.
  EXPECT_THAT(names(CastRay(ray)), ElementsAre("Near", "Level", "Far"));
  // Far is 60 away, beyond the limit of 20, and the mask drops Level.
  EXPECT_THAT(names(CastRay(ray, 20, LayerMask::Only(kDefaultLayer))), ElementsAre("Near"));
  EXPECT_THAT(names(CastRay({ray.origin, {0, 0, -1}})), IsEmpty());
}

TEST_F(InputTest, ScreenAndWorldPositionsAgreeThroughATiltedCamera) {
  camera->perspective = true;
  camera->node().SetLocalPosition({50, -400, -900});
  camera->node().SetLocalAngles({-20, 0, 10});
  Resize(1080, 2340);
  const Vec3 point = {120, -80, 0};
  // Goes to the screen and back; the point has to return through tilt, perspective and the new
  // aspect ratio alike.
  EXPECT_LT(glm::distance(camera->ScreenToWorld(camera->WorldToScreen(point)), point), 0.01f);
  AddProbe("Card", point);
  Tap("Card");
  EXPECT_LT(glm::distance(Input::CurrentPointer().pressPoint, point), 0.01f);
}

}  // namespace
}  // namespace orvalen
