#pragma once

#include "platform/core/text_table.h"
#include "platform/input/input.h"
#include "platform/services/asset_store.h"
#include "support/driven_test.h"

namespace orvalen {

// A driven world that also knows the gallery and the example screen.
class UiTest : public DrivenTest {
 protected:
  UiTest() {
    AssetStore::SetExtraFolders({assetFolder.path(), SourcePath("tests/platform/ui/assets")});
    TextTable::Merge(AssetStore::Read("text/pedlar.csv"));
  }
  ~UiTest() override { TextTable::Clear(); }

  // Shows these elements on an otherwise empty screen.
  Ref<Node> Show(std::string_view elements) {
    return Load(
        fmt::format(R"(<Scene><Node name="Screen" use="UiScreen">{}</Node></Scene>)", elements));
  }

  Vec2 PlaceOf(const Target& target) const {
    return Find("Screen")->ToLocal(Find(target)->Position());
  }
};

// Matches a Vec2 to a hundredth of a unit.
MATCHER_P2(IsAt, x, y, "") {
  *result_listener << "it is " << arg.x << ", " << arg.y;
  return glm::distance(arg, Vec2(x, y)) < 0.01f;
}

}  // namespace orvalen
