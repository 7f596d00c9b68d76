#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "drive/driver.h"
#include "platform/app/application.h"
#include "platform/core/random.h"
#include "support/test_files.h"

namespace orvalen {

inline void PrintTo(const Pixel& pixel, std::ostream* out) {
  *out << fmt::format("#{:02X}{:02X}{:02X}{:02X}", pixel.r, pixel.g, pixel.b, pixel.a);
}

// Matches a Pixel, within rounding: EXPECT_THAT(PixelAt({0, 0}), HasColor("#FF0000")).
MATCHER_P(HasColor, hex, "") {
  const Pixel wanted = Pixel::From(Color::TryParse(hex).value());
  const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
  return close(arg.r, wanted.r) && close(arg.g, wanted.g) && close(arg.b, wanted.b) &&
         close(arg.a, wanted.a);
}

// An empty world with services, packed content and a Driver, but without the game: for widgets and
// other parts that stand alone. Screens use GameTest.
class DrivenTest : public testing::Test, public Driver {
 protected:
  DrivenTest() {
    Random::Seed(1);
    Restart();
  }

  // Tears the world down and makes a new one on the same data folder.
  void Restart() {
    application_.reset();
    application_.emplace(
        ServiceOptions{.dataFolder = dataFolder.path(), .extraAssetFolders = {assetFolder.path()}});
  }

  // Adds a scene given as text, runs its first frame and returns its first top node.
  Ref<Node> Load(std::string_view xml) {
    const Ref<Node> root = LoadSceneText(xml);
    Step();
    return root;
  }

  // Adds a file to the asset store, in front of the packed ones.
  void AddAsset(std::string_view path, std::string_view content) {
    WriteFileAtomically(assetFolder / path, content);
  }

  TempFolder dataFolder;
  TempFolder assetFolder;

 private:
  std::optional<Application> application_;
};

}  // namespace orvalen
