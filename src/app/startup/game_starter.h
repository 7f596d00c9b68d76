#pragma once

#include "platform/core/value.h"
#include "platform/scene/behaviour.h"

namespace orvalen {

class CloudCall;
class RestorePopup;

// The loader. Behind the title it fetches the changed tables and texts, waits for the sign-in,
// fetches the player, and then enters the main menu or offers to resume a battle.
class GameStarter : public Behaviour {
 public:
  // Empty before and after start-up.
  static inline Ref<GameStarter> obj;

  bool IsReadyToGo() const { return masterTableUpdated && gameUserFetched; }
  bool IsMasterTableUpdated() const { return masterTableUpdated; }
  // Asks for the player, once the tables are up to date.
  Routine GetGameUserData(float delay);
  void GetRestoredGameUserData() { StartFetchingPlayer(0); }
  void OnGetGameUserDataComplete(bool success, Dict reply);
  void OnCreateGameUserComplete(bool success, const Dict& reply);
  void GameBootComplete();
  // The server has disowned the session: shows the sign-in panel again.
  void ReturnToSignIn();
  // For when start-up has come to a stop without a player.
  void OfferToRetryOrQuit();
  void ToggleConsole();

  void OnWake() override;
  void OnStart() override { StartRoutine(Begin()); }

  Ref<Node> console;
  Ref<Node> loginOption;
  Ref<RestorePopup> restorePopup;
  bool masterTableUpdated = false;
  bool gameUserFetched = false;
  bool loggedIn = false;

 private:
  Routine Begin();
  Routine WaitForLogin();
  Routine Await(CloudCall call);
  void StartFetchingPlayer(float delay);

  bool localizationLoaded_ = false;
  RoutineHandle loginWait_;
  RoutineHandle playerFetch_;
};

}  // namespace orvalen
