/*
 * Draws a rune as a symbol on its stone and keeps hold of it, so that the name can be written
 * again when the text table changes.
 */
#include "cards/views/rune_img.h"

#include "cards/views/card_dressing.h"
#include "data/player/rune_info.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "platform/core/text_table.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(RuneImg, OPTIONAL(stone), FIELD(rune), OPTIONAL(runeName));

void RuneImg::OnWake() {
  ListenUntilDestroyed(TextTable::Changed(), &RuneImg::OnLocalize);
}

void RuneImg::SetRune(std::shared_ptr<RuneInfo> ri) {
  rune->SetActive(ri != nullptr);
  CardDressing::ShowIf(stone, ri != nullptr);
  if (!ri) {
    return;
  }
  if (stone) {
    ClientUtil::LoadTexture(ri->StoneImg(), stone);
  }
  ClientUtil::LoadTexture(ri->GetMasterRune().Img, rune);
  // Moved only after the last use of `ri`, and before OnLocalize, which reads the name from
  // currInfo.
  currInfo = std::move(ri);
  OnLocalize();
}

void RuneImg::OnLocalize() const {
  // The text table may change before a rune is set.
  if (currInfo) {
    CardDressing::SetText(runeName, currInfo->GetMasterRune().GetName());
  }
}

}  // namespace orvalen
