/*
 * Checks how the driver finds, reads and taps nodes, how it waits for a covered one, and where a
 * script stops. The fixture is itself the driver, so the tests call Tap and TextOf directly and
 * pass themselves to RunScript.
 */
#include <sstream>

#include "drive/script.h"
#include "platform/input/collider.h"
#include "platform/render/stage.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::HasSubstr;

class Sign : public Drawable, public PointerListener {
 public:
  std::string text;
  int clicks = 0;

  DrawOrder Order() const override { return {}; }
  std::string ReadableText() const override { return text; }
  void Draw(DrawList& list) override {
    // Spans -50 to 50 on both axes, matching the size of the collider that AddSign gives it.
    list.AddQuad({}, node().WorldMatrix(), MakeQuad({-50, -50, 100, 100}, {}, Color::White()));
  }
  void OnClick() override {
    // Counts before it throws, so the failing click is in the total as well.
    if (++clicks == 3) {
      throw Error("worn out");
    }
  }
};

class DriverTest : public StageTest {
 protected:
  static Ref<Sign> AddSign(std::string name, std::string text, float x,
                           const NodeArg& parent = {}) {
    const Ref<Sign> sign = Node::Create(std::move(name), parent)->Add<Sign>();
    sign->text = std::move(text);
    sign->node().SetLocalX(x);
    sign->node().Add<BoxCollider>()->size = {100, 100, 0};
    return sign;
  }
};

TEST_F(DriverTest, FindsNodesByPathNumberAndText) {
  const Ref<Node> list = Node::Create("List");
  AddSign("Row", "first", -200, Node::Create("Grid", list));
  AddSign("Row", "1/2", 0, list);
  AddSign("Row", "off screen", 900, list);
  // A path may skip levels: this row lies inside Grid. Numbers start at zero, so Row[1] below is
  // the second row found.
  EXPECT_EQ(TextOf("List/Row"), "first");
  EXPECT_EQ(TextOf("Row[1]"), "1/2");
  EXPECT_TRUE(CanTap("List/text=1/2"));
  EXPECT_FALSE(IsVisible("Row[2]"));
  EXPECT_FALSE(IsVisible("Grid/List"));
  EXPECT_FALSE(ShowsText("off screen"));
  EXPECT_EQ(Tree(), "List\n  Grid\n    Row * \"first\"\n  Row * \"1/2\"\n");
}

TEST_F(DriverTest, CannotTapWhatIsCoveredButWaitsForTheCoverToMove) {
  const Ref<Sign> button = AddSign("Button", "", 0);
  const Ref<Sign> cover = AddSign("Cover", "", 0);
  patience = 1;
  EXPECT_THAT(MessageThrownBy([&] { Tap("Button"); }), HasSubstr("Button\nCover *"));
  // Moved by 30, the cover is drawn from -20 to 80 and still hides the button's middle. Only the
  // strip from -50 to -20 is free, and the tap has to land there.
  cover->CallAfter(0.5f, [&] { cover->node().SetLocalX(30); });
  Tap("Button");
  EXPECT_EQ(button->clicks, 1);
  EXPECT_EQ(cover->clicks, 0);
}

TEST_F(DriverTest, AScriptStopsAtTheLineThatLogsAnError) {
  const Ref<Sign> sign = AddSign("Old Sign", "", 0);
  std::istringstream script("tap Old Sign\nhold \"Old Sign\" 0.5\n\ntap Old Sign\ntap Old Sign\n");
  std::ostringstream out;
  const ExpectedErrors errors("worn out");
  EXPECT_THAT(MessageThrownBy([&] { RunScript(*this, script, out); }), HasSubstr("line 4"));
  EXPECT_EQ(sign->clicks, 3);
}

}  // namespace
}  // namespace orvalen
