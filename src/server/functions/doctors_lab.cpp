// The doctor's lab: a ladder of levels, each entered with a key. Its battles pay doctor's notes,
// up to each level's limit, give back a share of stamina for each stage cleared, and a clear opens
// the next level.

#include "battle/engine/modes/battle_setup.h"
#include "data/prices.h"
#include "server/functions/battles.h"

namespace orvalen {

CLOUD_FUNCTION(DoctorsLabStart) {
  UserInfo& user = call.user;
  // Only the level that the player stands at may be entered.
  Require(call.Get<int>("LabID") == user.PlayingLabID &&
              call.tables.MasterDoctorsLab.Has(user.PlayingLabID),
          "DUNGEON_NOT_OPEN");
  const int seed = Battles::Prepare(call);
  call.Charge("LabKey", 1);
  BattleSetup::DoctorsLab(user, user.PlayingLabID, seed);
  Battles::Open(call);
  call.LogAction("MadLabStart", {{"LabID", user.PlayingLabID}});
}

CLOUD_FUNCTION_PREPARED(DoctorsLabEnd, Battles::PlayAgain) {
  Battles::SettleRun(call, BattleMode::kDoctorsLab, [&call](const GameMaster& battle) {
    UserInfo& user = call.user;
    const MasterDoctorsLab& lab = call.tables.MasterDoctorsLab[battle.battle().playingLabID];
    const DungeonInfo& dungeon = battle.battle().DungeonInfo;
    const int cleared = dungeon.currentStage + (dungeon.IsClear() ? 1 : 0);
    const int notes = Prices::LabNotes(user, lab, cleared);
    if (notes > 0) {
      user.DoctorNoteTaken += notes;
      call.Grant({"DoctorNote", notes}, "REWARD_LAB_NOTE");
    }
    call.Grant({"Stamina", Prices::LabStamina(user, lab, cleared)}, "REWARD_LAB_STAMINA");
    Battles::PayLoot(call, battle.user());
    if (dungeon.IsClear() && lab.ID == user.PlayingLabID) {
      ++user.PlayingLabID;
      user.DoctorNoteTaken = 0;
      call.reply.Set("LabClose", true);
    }
    call.LogAction("MadLabEnd", {{"LabID", lab.ID}});
  });
}

}  // namespace orvalen
