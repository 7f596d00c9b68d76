/*
 * Puts runes in their places and plays the particle effect of the combination they form. One Apply
 * reads a saved page, the other the runes of a user in battle, and both end in ApplyCombination.
 * The name of the playing node records which effect is running.
 */
#include "cards/views/rune_board.h"

#include "cards/views/rune_img.h"
#include "data/battle/battle_user.h"
#include "data/player/user_info.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(RuneBoard, FIELD(runes), FIELD(runeFullEquipEff));

void RuneBoard::Apply(const UserInfo& user, int index) {
  if (index < 0 || index >= std::ssize(user.RuneSetting)) {
    return;
  }
  const RunePage page = user.GetRuneInfos(index);
  // Stops at the shorter of the two lists, so a page may be longer or shorter than the board.
  for (size_t position = 0; position < std::min(page.size(), runes.size()); ++position) {
    runes[position]->SetRune(page[position]);
  }
  ApplyCombination(UserInfo::GetRuneCombination(page));
}

void RuneBoard::Apply(const BattleUser& user) {
  RunePage page;
  for (const auto& rune : user.RuneInfos) {
    if (rune && !rune->objectId.empty()) {
      page.push_back(rune);
      // The place comes from the rune itself, not from its order in the list. A position beyond
      // the board makes `at` throw.
      runes.at(rune->Position)->SetRune(rune);
    }
  }
  ApplyCombination(UserInfo::GetRuneCombination(page));
}

void RuneBoard::ApplyCombination(const MasterRuneCombination* combination) {
  const std::string particle = combination ? combination->RuneBoardParticle : "";
  // The same combination plays on without a restart.
  if (playingRuneCombiEffect && playingRuneCombiEffect->Name() == particle) {
    return;
  }
  DestroyOldCombinationEffect();
  if (Util::IsNullOrEmptyOrNone(particle)) {
    return;
  }
  playingRuneCombiEffect =
      Instantiate(LoadTemplate("ParticleEffect/" + particle), runeFullEquipEff);
  // The test above relies on this name.
  playingRuneCombiEffect->SetName(particle);
  ClientUtil::SetLayerRecursive(playingRuneCombiEffect, node().Layer(), true);
  ClientUtil::InitTransform(playingRuneCombiEffect);
}

void RuneBoard::DestroyOldCombinationEffect() {
  if (playingRuneCombiEffect) {
    std::exchange(playingRuneCombiEffect, nullptr)->Destroy();
  }
}

}  // namespace orvalen
