#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class Image;
struct UserInfo;

// The town's badge: one mark for the most urgent thing waiting there. Quests come first (one to
// hand in, one to take, new errands), then what the townspeople offer (card pieces to use, a shop
// with new wares, a master skill to learn).
class KingdomBlink : public Behaviour {
 public:
  void Refresh(UserInfo& user);
  void RefreshNoParam();

  void OnEnabled() override;

  Ref<Node> objBlink;
  Ref<Image> questStateIcon;
  Ref<Image> anotherIcon;

 private:
  void ShowMark(bool quest, std::string_view sprite) const;
};

}  // namespace orvalen
