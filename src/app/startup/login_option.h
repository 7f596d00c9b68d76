#pragma once

#include <string>

#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;
class Tweener;

// The loader's sign-in panel: play as a guest, or with an outside identity.
class LoginOption : public Behaviour {
 public:
  void GuestLogin();
  static std::string GetGuestUsername();
  void LoginWithThirdPartyAuth(const std::string& authType);
  void OnLogInComplete(bool success);
  void OnRegisterComplete(bool success);
  void Close() { SetActive(false); }

  void OnEnabled() override;

  Ref<Grid> grid;
  // The buttons fan out with its duration and curve.
  Ref<Tweener> backgroundTween;
};

}  // namespace orvalen
