/*
 * Shows the levels of the mastery page in use and lets the player switch pages. The selector reads
 * everything from the user record it is handed and passes one level to each viewer, which paints
 * its points. A press on a slot button changes the hub's user first, then tells the others and
 * redraws.
 */
#include "cards/mastery/mastery_slot_selector.h"

#include "app/hub/game_manager.h"
#include "cards/mastery/mastery_menu.h"
#include "foundations/client_util.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/tween_helpers.h"
#include "platform/core/format.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(MasterySkillLevelViewer, FIELD(icon), FIELD(Points), FIELD(SkillType));
COMPONENT(MasterySlotSelector, FIELD(StatViewers), FIELD(SlotBtns), FIELD(slotIndexText),
          OPTIONAL(tween), HANDLER(OnSlotBtn));

void MasterySkillLevelViewer::OnWake() {
  ClientUtil::LoadTexture(Format("MasterSkillIcon/{0}Icon", SkillType), icon);
}

void MasterySkillLevelViewer::Apply(int level) {
  for (int i = 0; i < std::ssize(Points); ++i) {
    // With five points, level 3 gives the first three MasteryPoint_2 and the last two
    // MasteryPoint_1.
    Points[i]->SetSprite(i < level ? "MasteryPoint_2" : "MasteryPoint_1");
  }
}

void MasterySlotSelector::Apply(const UserInfo& user) {
  const int pages = static_cast<int>(user.MasteryPage.size());
  for (int i = 0; i < std::ssize(SlotBtns); ++i) {
    SlotBtns[i]->SetActive(i < pages);
    SlotBtns[i]->Get<Button>()->SetEnabled(i != user.MasteryPageIndex);
  }
  // Without a current page, or for a kind the page has no entry for, the viewer gets level 0.
  const std::vector<int>* page = user.CurrentMasteryPage();
  for (int kind = 0; kind < std::ssize(StatViewers); ++kind) {
    StatViewers[kind]->Apply(page && kind < std::ssize(*page) ? (*page)[kind] : 0);
  }
  SetTextWithPulse(slotIndexText, ToText(user.MasteryPageIndex + 1), tween);
}

// Sent at once: the bar has no close of its own to wait for.
void MasterySlotSelector::OnSlotBtn(int o) {
  UserInfo& user = Hub().user;
  const int index = o - 1;
  if (index < 0 || index >= std::ssize(user.MasteryPage)) {
    return;
  }
  // Neither the broadcast nor SendPages is handed the index, so it must be stored before them.
  user.MasteryPageIndex = index;
  Preferences::SetInt("CurrentPageIndex", index);
  RadioStation::MasteryDataUpdated();
  MasteryMenu::SendPages();
  Apply(user);
}

}  // namespace orvalen
