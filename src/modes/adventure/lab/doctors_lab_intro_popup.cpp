/*
 * Greets the player with a picture and a random line. Show switches the node on the first time
 * only, and that runs OnEnabled, which picks both.
 */
#include "modes/adventure/lab/doctors_lab_intro_popup.h"

#include "cards/views/card_viewer_base.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "platform/core/random.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(DoctorsLabIntroPopup, FIELD(teller), FIELD(talk), HANDLER(Close));

namespace {

constexpr int kTalks = 5;

}  // namespace

void DoctorsLabIntroPopup::OnEnabled() {
  const MasterTable& tables = MasterTable::Instance();
  const MasterChapter* lab = tables.MasterChapter.Find(
      [](const MasterChapter& row) { return row.ChapterType == MasterChapter::kLabType; });
  // Without a lab chapter or its boss in the tables, the teller keeps the picture it has.
  if (lab != nullptr && tables.MasterMonster.Has(lab->BossID)) {
    CardViewerBase::SetCardImage(tables.MasterMonster[lab->BossID].Img, {teller});
  }
  // The upper bound is exclusive, so kTalks + 1 gives 1 to 5, and a text must exist for each.
  talk->SetText(
      ClientUtil::GetLocalStr(fmt::format("DOCTORS_LAB_TALK{}", Random::Range(1, kTalks + 1))));
}

bool DoctorsLabIntroPopup::Show() {
  if (!first_) {
    return false;
  }
  first_ = false;
  node().SetActive(true);
  return true;
}

void DoctorsLabIntroPopup::Close() {
  node().SetActive(false);
}

}  // namespace orvalen
