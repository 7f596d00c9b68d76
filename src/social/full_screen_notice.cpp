/*
 * Splits a notice's localized text into a picture address and an optional link, then loads the
 * picture in a routine that ends in OnPicture. The panel opens with its wait mark before the
 * picture arrives, and closes again if none comes. Apply sets `notice` and `link`, which the
 * button handlers read later.
 */
#include "social/full_screen_notice.h"

#include "foundations/client_util.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/services/device.h"
#include "platform/services/preferences.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"

namespace orvalen {

COMPONENT(FullScreenNotice, FIELD(tex), FIELD(doNotShowButton), FIELD(linkButton), FIELD(wait),
          HANDLER(DoNotShowForever), HANDLER(Link));

void FullScreenNotice::Apply(const NoticeInGame& newNotice, bool force) {
  notice = newNotice;
  link.clear();
  linkButton->SetEnabled(false);
  doNotShowButton->SetActive(!force);
  const bool seen = shownNotice->contains(notice.objectId) ||
                    Contains(SplitWords(Preferences::GetString(kMutedKey), ","), notice.objectId);
  const std::string text = notice.Localize();
  if ((seen && !force) || text.empty()) {
    return;
  }
  // The text "a.png" gives one piece and no link, so the link button stays disabled; "a.png, b"
  // gives the link "b".
  const std::vector<std::string> pieces = Split(text, ',');
  link = pieces.size() < 2 ? "" : Trim(pieces[1]);
  linkButton->SetEnabled(!link.empty());
  tex->texture = nullptr;
  SetActive(true);
  wait->SetActive(true);
  StartRoutine(ClientUtil::LoadTexture(ClientUtil::ReplaceCDN(Trim(pieces[0])),
                                       IfAlive(&FullScreenNotice::OnPicture)));
}

void FullScreenNotice::OnPicture(TexturePtr picture) {
  wait->SetActive(false);
  // Noted once the load has ended, with or without a picture, so that Apply skips this notice for
  // the rest of the run unless forced.
  shownNotice->insert(notice.objectId);
  tex->texture = std::move(picture);
  if (!tex->texture) {
    SetActive(false);
  }
}

void FullScreenNotice::DoNotShowForever() {
  std::vector<std::string> muted = SplitWords(Preferences::GetString(kMutedKey), ",");
  muted.push_back(notice.objectId);
  Preferences::SetString(kMutedKey, Join(muted, ","));
  SetActive(false);
}

void FullScreenNotice::Link() const {
  if (link.starts_with("http://") || link.starts_with("https://")) {
    Device::OpenLink(link);
  }
}

}  // namespace orvalen
