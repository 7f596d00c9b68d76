/*
 * Plays through the pedlar screen as a player would, refusing a purchase once and then accepting
 * it, and reads the result from the labels and from what can be tapped.
 */
#include "platform/ui/example/pedlar_view.h"
#include "platform/ui/ui_test.h"

namespace orvalen {
namespace {

using PedlarTest = UiTest;

TEST_F(PedlarTest, APurchaseAsksFirstAndLeavesDearerWaresOutOfReach) {
  OpenScene("Pedlar");
  Find<PedlarView>("Pedlar")->Open(
      {{"Lantern Oil", "ExpElixir", 400}, {"Key to the Doctor's Cellar", "LabKey", 1200}}, 1500);

  Tap("Ware0/Buy");
  EXPECT_EQ(TextOf("Question"), "Buy Lantern Oil for 400 gold?");
  EXPECT_FALSE(CanTap("Close"));
  Tap("No");
  EXPECT_EQ(TextOf("wallet"), "1,500");

  Tap("Ware0/Buy");
  Tap("Yes");
  EXPECT_EQ(TextOf("wallet"), "1,100");
  // 1,500 less 400 leaves 1,100, too little for the ware at 1,200.
  EXPECT_FALSE(CanTap("Ware1/Buy"));

  Tap("Close");
  EXPECT_FALSE(IsVisible("Pedlar"));
}

}  // namespace
}  // namespace orvalen
