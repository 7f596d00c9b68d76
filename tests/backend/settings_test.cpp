#include "backend/settings.h"

#include "support/driven_test.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using BuildSettingsTest = DrivenTest;

// A misspelt setting would leave the game on the default of the one that was meant.
TEST_F(BuildSettingsTest, ANameThatIsNoSettingIsNamed) {
  AddAsset("settings.json", R"({"localServer": "http://127.0.0.1:7355/api/", "liveSever": "x"})");
  EXPECT_EQ(MessageThrownBy([] { ClientSettings::Current(); }),
            "settings.json: there is no field \"liveSever\"");
}

TEST_F(BuildSettingsTest, TheGamesOwnSettingsAreRead) {
  EXPECT_EQ(ClientSettings::Current().localServer, "http://127.0.0.1:7355/api/");
}

}  // namespace
}  // namespace orvalen
