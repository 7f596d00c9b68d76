#pragma once

#include <set>
#include <string>
#include <string_view>

#include "data/admin_data.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class Button;
class Picture;

// Shows an operator's picture notice, whose text is "picture" or "picture, link".
class FullScreenNotice : public Behaviour {
 public:
  // The preference that lists the notices never to be shown again.
  static constexpr std::string_view kMutedKey = "DoNotShowNotice";

  // Without `force`, a notice is shown once in a run, and not at all if the player muted it.
  void Apply(const NoticeInGame& newNotice, bool force);
  void DoNotShowForever();
  void Link() const;

  Ref<Picture> tex;
  Ref<Button> doNotShowButton;
  Ref<Button> linkButton;
  Ref<Node> wait;

 private:
  void OnPicture(TexturePtr picture);

  NoticeInGame notice;
  std::string link;
  static inline WorldLocal<std::set<std::string>> shownNotice;
};

}  // namespace orvalen
