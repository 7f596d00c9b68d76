/*
 * Turns queued input events into calls on the listeners of nodes. Post fills the queue at any
 * time, and BeginFrame empties it up to the first press, release or back key, so a Down and an Up
 * posted together are seen in two successive frames. Pointer events go to the node under the
 * pointer or the one that was pressed, while text and keys go to the selected node. The state
 * lives in a system of the current world, which the functions of Input read and change.
 */
#include "platform/input/input.h"

#include <deque>

#include "platform/input/hit_test.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"

namespace orvalen {
namespace {

// In canvas units.
constexpr float kDragThreshold = 6;
// Larger than the drag threshold, so a gesture that ends 10 units away has been a drag and can
// still click.
constexpr float kClickThreshold = 18;

// Calls each live Listener on the node. A listener may add, disable or destroy the others.
template <class Listener, class Call>
void Tell(const Ref<Node>& node, Call call) {
  if (!node) {
    return;
  }
  for (const Ref<Component>& component : node->GetAll<Component>()) {
    auto* listener = dynamic_cast<Listener*>(component.Get());
    // Checked as each component's turn comes and not beforehand, because an earlier listener may
    // have disabled it.
    if (listener == nullptr || !component->IsLive()) {
      continue;
    }
    RunGuarded([&] { call(*listener); }, [raw = component.Get()] { return raw->Describe(); });
  }
}

template <class Listener, class... Parameters, class... Arguments>
void Tell(const Ref<Node>& node, void (Listener::*method)(Parameters...), Arguments... arguments) {
  Tell<Listener>(node, [&](Listener& listener) { (listener.*method)(arguments...); });
}

class InputRouter : public WorldSystem {
 public:
  static InputRouter& Get() { return World::Current().System<InputRouter>(); }

  Pointer pointer;
  Ref<Node> selected;
  Ref<Node> fallThrough;
  bool backPressed = false;
  std::deque<InputEvent> queue;

  void BeginFrame() override {
    pointer.wentDown = false;
    pointer.wentUp = false;
    pointer.delta = {0, 0};
    backPressed = false;
    // What a press, a release or the back key opens must be in place before the next one arrives.
    while (!queue.empty() && !pointer.wentDown && !pointer.wentUp && !backPressed) {
      // Taken off the queue before it is handled. Otherwise a move posted by a listener could
      // replace the very event in hand.
      const InputEvent event = std::move(queue.front());
      queue.pop_front();
      Handle(event);
    }
  }

  void Select(const Ref<Node>& node) {
    if (node == selected) {
      return;
    }
    // The new node is stored before the old one is told, so a listener that asks for the selection
    // sees the new one. If that listener selects something else, the check below keeps this node
    // from being told that it is selected.
    Tell(std::exchange(selected, node), &PointerListener::OnSelected, false);
    if (node == selected) {
      Tell(node, &PointerListener::OnSelected, true);
    }
  }

 private:
  void Handle(const InputEvent& event) {
    switch (event.kind) {
      case InputEvent::Kind::Down:
        return Press(event.position);
      case InputEvent::Kind::Move:
        return Move(event.position);
      case InputEvent::Kind::Up:
        // The last step counts towards the thresholds and the drag before the release is judged by
        // them.
        Move(event.position);
        return Release(true);
      case InputEvent::Kind::Cancel:
        return Release(false);
      case InputEvent::Kind::Wheel:
        return TurnWheel(event.position, event.notches);
      case InputEvent::Kind::Back:
        backPressed = true;
        return;
      case InputEvent::Kind::Text:
        return Tell(selected, &TextListener::OnText, event.text);
      case InputEvent::Kind::Composition:
        return Tell(selected, &TextListener::OnComposition, event.text);
      case InputEvent::Kind::Key:
        return Tell(selected, &TextListener::OnEditKey, event.key);
    }
  }

  Ref<Node> ReceiverAt(Vec2 position) const {
    const Ref<Node> node = Input::Pick(position);
    return node ? node : fallThrough;
  }

  void Press(Vec2 position) {
    // A second press without a release between them breaks off the first gesture, which ends its
    // drag but neither clicks nor drops.
    Release(false);
    const PointerHit hit = HitTest(position);
    const Ref<Node> node = hit.node ? hit.node : fallThrough;
    // Replaces the whole pointer, so the total movement and the drag of the last gesture are gone.
    // This comes before any listener is told, since listeners can read the pointer.
    pointer = {.position = position,
               .isDown = true,
               .wentDown = true,
               .canClick = true,
               .pressed = node,
               .dragged = node,
               .over = node,
               .camera = hit.camera,
               .pressPoint = hit.point};
    Select(node);
    Tell(node, &PointerListener::OnPress, true);
  }

  void Move(Vec2 position) {
    const Vec2 step = position - pointer.position;
    pointer.position = position;
    if (!pointer.isDown || step == Vec2(0)) {
      return;
    }
    pointer.delta = step;
    pointer.totalDelta += step;
    pointer.over = ReceiverAt(position);
    // This is the distance from the press and not the length of the path: 20 units out and 20 back
    // make 0. Even so, a click once ruled out stays ruled out, and a drag once begun goes on.
    const float distance = glm::length(pointer.totalDelta);
    if (distance > Input::ClickThreshold()) {
      pointer.canClick = false;
    }
    if (!pointer.isDragging && distance > Input::DragThreshold()) {
      // The first step makes up for the wait, so that what is dragged stays under the finger.
      pointer.isDragging = true;
      pointer.delta = pointer.totalDelta;
      Tell(Ref<Node>(pointer.dragged), &PointerListener::OnDragStart);
    }
    // Also runs for the move that began the drag. At one pixel per unit, two steps of 4 to the
    // right send nothing at first, then OnDragStart and OnDrag with 8.
    if (pointer.isDragging) {
      Tell(Ref<Node>(pointer.dragged), &PointerListener::OnDrag, pointer.delta);
    }
  }

  // A gesture that was broken off, as when the window loses the focus, neither clicks nor drops.
  void Release(bool completed) {
    // Makes a repeated release harmless, such as an Up that follows a Cancel.
    if (!pointer.isDown) {
      return;
    }
    pointer.isDown = false;
    pointer.wentUp = true;
    pointer.over = ReceiverAt(pointer.position);
    if (pointer.isDragging) {
      Tell(Ref<Node>(pointer.dragged), &PointerListener::OnDragEnd);
    }
    Tell(Ref<Node>(pointer.pressed), &PointerListener::OnPress, false);

    // Read only after OnDragEnd and OnPress have run, so a listener that calls CancelGesture in
    // either of them prevents both the click and the drop.
    const Ref<Node> over = pointer.over;
    const Ref<Node> dragged = pointer.dragged;
    // The click is tried first. A short drag released over the pressed node clicks, while one
    // released over another node drops there.
    if (completed && pointer.canClick && over == pointer.pressed) {
      Tell(over, &PointerListener::OnClick);
    } else if (completed && pointer.isDragging && dragged && over != dragged) {
      Tell<PointerListener>(over, [&](PointerListener& listener) { listener.OnDrop(*dragged); });
    }
    pointer.isDragging = false;
    Input::CancelGesture();
  }

  void TurnWheel(Vec2 position, float notches) {
    bool taken = false;
    // Climbs from the node under the pointer towards the root until a listener takes the turn.
    // Nothing goes to the fall-through node, and a node that is gone after its listeners ran ends
    // the climb.
    for (Ref<Node> node = Input::Pick(position); node && !taken;
         node = node ? node->Parent() : nullptr) {
      Tell<PointerListener>(
          node, [&](PointerListener& listener) { taken = taken || listener.OnWheel(notches); });
    }
  }
};

}  // namespace

namespace Input {

Pointer& CurrentPointer() {
  return InputRouter::Get().pointer;
}

float ClickThreshold() {
  return kClickThreshold * Screen::PixelsPerUnit();
}

float DragThreshold() {
  return kDragThreshold * Screen::PixelsPerUnit();
}

// The button still counts as down afterwards and moves are still tracked, but with no pressed or
// dragged node, nobody is told of the rest of the gesture.
void CancelGesture() {
  Pointer& pointer = CurrentPointer();
  pointer.pressed = nullptr;
  pointer.dragged = nullptr;
  pointer.canClick = false;
}

Ref<Node> Pick(Vec2 screenPosition) {
  return HitTest(screenPosition).node;
}

Ref<Node> Selected() {
  return InputRouter::Get().selected;
}

void Select(Ref<Node> node) {
  InputRouter::Get().Select(node);
}

bool BackPressed() {
  return InputRouter::Get().backPressed;
}

bool WantsText() {
  bool wanted = false;
  // The call itself does nothing to the listener; being reached shows that the selected node has a
  // live one.
  Tell<TextListener>(Selected(), [&](TextListener&) { wanted = true; });
  return wanted;
}

Ref<Node> FallThrough() {
  return InputRouter::Get().fallThrough;
}

void SetFallThrough(Ref<Node> node) {
  InputRouter::Get().fallThrough = std::move(node);
}

void Post(InputEvent event) {
  // A fast mouse reports many moves a frame, and only where it ended up matters.
  std::deque<InputEvent>& queue = InputRouter::Get().queue;
  // Only neighbouring moves merge. Move, Move, Down, Move becomes Move, Down, Move, so the press
  // keeps its place among them.
  if (event.kind == InputEvent::Kind::Move && !queue.empty() &&
      queue.back().kind == InputEvent::Kind::Move) {
    queue.pop_back();
  }
  queue.push_back(std::move(event));
}

}  // namespace Input
}  // namespace orvalen
