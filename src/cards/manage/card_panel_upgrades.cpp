// What the card panel shows when one of its pages has upgraded the card: the effect of the upgrade
// on the big card, and a window of the card before and after.

#include "app/hub/game_manager.h"
#include "app/menu/main_menu_controller.h"
#include "app/ui/open_close.h"
#include "app/ui/popup_controller.h"
#include "cards/manage/card_manage_box_spinner.h"
#include "cards/manage/card_skill_menu.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "cards/views/menu_card_viewer.h"
#include "cards/views/skill_box.h"
#include "data/player/card_from_reply.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "foundations/widgets/count.h"
#include "foundations/widgets/movers.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {
namespace {

// Places in enchantEff. The list may be shorter than three, so its size is checked before one of
// these is used.
constexpr size_t kBarGlow = 0;
constexpr size_t kLevelBurst = 1;
constexpr size_t kFinishGlow = 2;
constexpr float kShakeDecay = 0.005f;

// Does nothing when either side is missing, so callers need not check the effect or the parent.
// InitTransform follows the change of parent, since the effect is to start from a plain transform
// under its new parent.
void PlaceUnder(const Ref<Node>& effect, const NodeArg& parent) {
  if (effect && parent) {
    effect->SetParent(parent, Keep::Local);
    ClientUtil::InitTransform(effect);
  }
}

// The level and the three base stats, a line each.
std::string StatLines(int level, const std::array<int, kStatCount>& stats) {
  // One value per line, in the same order as the differences built by ShowUpgradeResult, so that
  // the labels of the window read across.
  return fmt::format("{}\n{}\n{}\n{}", level, stats[0], stats[1], stats[2]);
}

}  // namespace

void SelectedCardManagePanel::PlayAnimation(std::string_view animName, bool loop) const {
  if (currentCardView) {
    currentCardView->PlayAnimation(animName, loop);
  }
}

Routine SelectedCardManagePanel::PlayPageUpgrade(Dict data, std::string type,
                                                 Ref<PopupController> question) {
  {
    // The braces end this hold before the wait on the result window. Held for the whole routine,
    // it would last until that window was closed.
    const InvisibleBlockHold hold;
    question->Close();
    if (blockScreenForUpgrade) {
      blockScreenForUpgrade->Open();
    }
    co_await Seconds(0.2);
    // Passes true because a failed call is dealt with earlier, as EnchantMenu::ApplyEnchant does.
    // The error number in the reply is still tested inside.
    co_await OnUpgradeComplete(true, data, type);
    co_await Seconds(0.5);
  }
  // Polls once a frame until UpgradeResultClose, or anything else, has hidden the window. Only
  // then does the card go back to its standing loop.
  while (upgradeResult && upgradeResult->IsActive()) {
    co_await NextFrame();
  }
  PlayAnimation("stand", true);
}

Routine SelectedCardManagePanel::OnUpgradeComplete(bool success, Dict data, std::string type) {
  const InvisibleBlockHold hold;
  if (success && data["ErrNo"].ToString() == "0") {
    const KeybindHold keysHeld;
    const std::shared_ptr<CardInfo> before = SelectedCard();
    // The level and stats are saved before ApplyUpdatedCard puts the new card in place, because
    // the result window compares against them and could not get them afterwards.
    oldLv = before->Level;
    oldCardStat = before->cardStat;
    const std::shared_ptr<CardInfo> upgraded =
        CardFromReply(data["UserCardInfo"].AsDict(), &Hub().user);
    Hub().ApplyUpdatedCard(upgraded);
    // The effect plays on the faces of the selected card, so a reply about another card skips it.
    // The data is applied either way.
    if (upgraded->ID == before->ID) {
      if (type == "Enchant") {
        co_await ShowEnchantEffect(upgraded);
      } else if (type == "Evolve") {
        co_await ShowEvolveEffect(upgraded);
      } else if (type == "Skillup") {
        co_await ShowSkillupEffect(upgraded);
      }
    }
    UpdateSelectedCard(upgraded);
  }
  // Reached on failure as well as success. If the flag stayed up, ClickToClose would go on
  // ignoring clicks and BlockOff would keep the current card over the popup.
  enchanting = false;
}

Routine SelectedCardManagePanel::ShowEnchantEffect(std::shared_ptr<CardInfo> ci) {
  if (blockScreenForUpgrade) {
    blockScreenForUpgrade->Open();
  }
  ChangeSortOrderForPopup();
  const Ref<Node> glow = enchantEff.size() > kBarGlow ? enchantEff[kBarGlow] : nullptr;
  // The bar's glow goes beside the picture, under `color`, and the finishing glow under the whole
  // card. Both are moved here since the current card may differ from one upgrade to the next.
  if (currentCardView) {
    PlaceUnder(glow, currentCardView->color);
    if (enchantEff.size() > kFinishGlow) {
      PlaceUnder(enchantEff[kFinishGlow], currentCardView->node());
    }
  }
  if (glow) {
    glow->SetActive(true);
  }
  // Waits until the bar has run to the new experience, with the glow lit for just that time.
  // Levels passed on the way are answered by OnCardLevelup, through the callback set in BlockOff.
  co_await selectedCardView->UpdateExpBar(ci);
  if (glow) {
    glow->SetActive(false);
  }
  if (enchantEff.size() > kFinishGlow) {
    enchantEff[kFinishGlow]->SetActive(true);
  }
  // Announced after the bar has run, so that listeners such as CardSkillMenu change to the new
  // card when the animation is over and not before it.
  RadioStation::SelectedCardChangedOnManageMenu(ci);
  RadioStation::UserDataUpdated(Hub().user);
  ShowUpgradeResult("ENCHANT_RESULT_TITLE");
  co_await Seconds(1.2);
  PlayAnimation("skill", false);
}

void SelectedCardManagePanel::OnCardLevelup() const {
  if (enchantEff.size() <= kLevelBurst || !currentCardView || !currentCardView->color) {
    return;
  }
  // A fresh copy per level, so that bursts from levels gained in quick succession can overlap.
  // Each is destroyed after 2 seconds, and the original in enchantEff stays as the template.
  const Ref<Node> burst =
      Instantiate(enchantEff[kLevelBurst], currentCardView->color->node().Parent());
  ClientUtil::InitTransform(burst);
  burst->SetActive(true);
  burst->Destroy(2);
}

Routine SelectedCardManagePanel::ShowEvolveEffect(std::shared_ptr<CardInfo> ci) {
  RadioStation::UserDataUpdated(Hub().user);
  // Both views get the new card before UpdateInfo redraws the current one, since the star to
  // animate is then looked up among the children of its grade display.
  selectedCardView->ci = ci;
  if (currentCardView) {
    currentCardView->ci = ci;
  }
  if (blockScreenForUpgrade) {
    blockScreenForUpgrade->Open();
  }
  if (currentCardView) {
    currentCardView->UpdateInfo(false);
  }
  Ref<Node> target;
  if (currentCardView && currentCardView->grade) {
    const std::vector<Ref<Node>> stars = currentCardView->grade->node().Children();
    if (!stars.empty()) {
      // The grade serves as index and is held to the last star: with five stars, grade 3 picks
      // index 3, and grade 5 picks index 4 instead of running off the end.
      target = stars[std::clamp<size_t>(ci->Grade, 0, stars.size() - 1)];
    }
  }
  if (target && evolveStar) {
    // Copied under the star's own parent, so that the star's local position can be used as it is.
    const Ref<ShootingStar> star = Instantiate(evolveStar, target->Parent());
    star->SetActive(true);
    ClientUtil::InitTransform(star->node());
    star->node().SetLocalPosition(target->LocalPosition());
    // Hidden by scale while the shooting star is on its way. After 0.4 s the camera shakes and the
    // scale returns to 1, so the real star seems to arrive with the blow.
    target->SetLocalScale(0);
    star->Go();
    star->node().Destroy(1.4f);
  }
  co_await Seconds(0.4);
  if (const Ref<MainMenuController> menu = MainMenuController::obj; menu && menu->camera) {
    menu->camera->node().GetOrAdd<CameraShake>()->DoShake(shakeIntensity, kShakeDecay);
  }
  if (target) {
    target->SetLocalScale(1);
  }
  co_await Seconds(1.1);
  if (enchantEff.size() > kFinishGlow && currentCardView) {
    PlaceUnder(enchantEff[kFinishGlow], currentCardView->node());
    enchantEff[kFinishGlow]->SetActive(true);
  }
  RadioStation::SelectedCardChangedOnManageMenu(ci);
  ShowUpgradeResult("EVOLVE_RESULT_TITLE");
  co_await Seconds(1.2);
  PlayAnimation("skill", false);
}

Routine SelectedCardManagePanel::ShowSkillupEffect(std::shared_ptr<CardInfo> ci) {
  // A raised skill has no result window and no wait: the announcement is enough to make
  // CardSkillMenu fill its rows again.
  RadioStation::SelectedCardChangedOnManageMenu(ci);
  RadioStation::UserDataUpdated(Hub().user);
  co_return;
}

// Returns the running effect, or null if the panel has none. The copy is destroyed after 3
// seconds, so a caller must not count on it for longer.
Ref<Node> SelectedCardManagePanel::OnSkillup(Vec3 pos) const {
  if (!skillupEff) {
    return nullptr;
  }
  const Ref<Node> burst = Instantiate(skillupEff, node());
  ClientUtil::InitTransform(burst);
  // Set after InitTransform, whose reset would otherwise undo it.
  burst->SetPosition(pos);
  burst->SetActive(true);
  for (const Ref<Particles>& particles : burst->GetAllInChildren<Particles>()) {
    particles->Play();
  }
  SoundManager::Instance()->PlaySfx(audioSkillup);
  burst->Destroy(3);
  return burst;
}

// `title` is a text key and also decides whether EvolveSuccess is shown. The window compares the
// saved oldLv and oldCardStat with SelectedCard() as it is at this moment, so both must be set
// before the call.
void SelectedCardManagePanel::ShowUpgradeResult(std::string_view title) {
  if (!upgradeResult) {
    return;
  }
  upgradeResult->SetActive(true);
  upgradeResult->Open();
  UpgradeResultOpen();
  const CardInfo& card = *SelectedCard();
  if (resultTitle) {
    resultTitle->SetText(ClientUtil::GetLocalStr(title));
  }
  const std::array<int, kStatCount>& before = oldCardStat.baseStat;
  std::array<int, kStatCount> after{};
  // An unchanged value leaves an empty line, which keeps the rest level with the other labels.
  // Level 10 to 12 with stats 100 to 110, 50 to 50 and 30 to 33 gives (+2), (+10), an empty line
  // and (+3).
  std::string diff = DiffValueText(oldLv, card.Level);
  for (int stat = 0; stat < kStatCount; ++stat) {
    after[stat] = card.GetBaseStat(stat);
    diff += "\n" + DiffValueText(before[stat], after[stat]);
  }
  if (oldStat) {
    oldStat->SetText(StatLines(oldLv, before));
  }
  if (newStat) {
    newStat->SetText(StatLines(card.Level, after));
  }
  if (diffStat) {
    diffStat->SetText(diff);
  }
  if (EvolveSuccess) {
    EvolveSuccess->SetActive(title == "EVOLVE_RESULT_TITLE");
  }
  CallAfter(2, [this] { EffectOff(); }, "EffectOff");
}

std::string SelectedCardManagePanel::DiffValueText(int oldNum, int newNum) {
  const int diff = newNum - oldNum;
  // The format writes the sign for gains too: 5 to 8 gives (+3), and 8 to 5 gives (-3).
  return diff == 0 ? std::string() : fmt::format("({:+})", diff);
}

// Raises the two faces over the popup but puts the box back to 0, unlike ChangeSortOrderForPopup,
// so that the box does not cover the window.
void SelectedCardManagePanel::UpgradeResultOpen() {
  upgradeResult->SetActive(true);
  selectedCardView->SetSortingOrder(kOverPopupOrder);
  if (currentCardView) {
    currentCardView->SetSortingOrder(kOverPopupOrder);
  }
  if (cardManageBox) {
    cardManageBox->SetSortOrder(0);
  }
  if (blockScreenForUpgrade) {
    blockScreenForUpgrade->Open();
  }
}

// Lowers the faces to their resting orders and closes the block. Hiding the window is also what
// lets the waiting PlayPageUpgrade go on. The box needs nothing, as it went to 0 when the window
// opened.
void SelectedCardManagePanel::UpgradeResultClose() {
  upgradeResult->SetActive(false);
  selectedCardView->SetSortingOrder(0);
  if (currentCardView) {
    currentCardView->SetSortingOrder(kCurrentOrder);
  }
  if (blockScreenForUpgrade) {
    blockScreenForUpgrade->Close();
  }
}

void SelectedCardManagePanel::EffectOff() const {
  for (const Ref<Node>& effect : enchantEff) {
    if (effect) {
      effect->SetActive(false);
    }
  }
}

// Plays the evolve effect on the selected card as it stands, without a call to the server.
void SelectedCardManagePanel::EvolveTestFunc() {
  oldCardStat = SelectedCard()->cardStat;
  StartRoutine(ShowEvolveEffect(SelectedCard()));
}

void SelectedCardManagePanel::EnchantTestFunc() {
  const std::shared_ptr<CardInfo> card = SelectedCard();
  if (selectedCardView->expBar) {
    selectedCardView->expBar->SetGauge(0, card->GetReqExp(1), true);
  }
  // The bar is set to the start of level 1, so that UpdateExpBar has the whole way up to the
  // card's present experience to run.
  selectedCardView->prevExp = 0;
  selectedCardView->prevLv = 1;
  oldCardStat = card->cardStat;
  StartRoutine(ShowEnchantEffect(card));
}

void SelectedCardManagePanel::SkillTestFunc() const {
  if (!skillMenu) {
    return;
  }
  for (const Ref<SkillBox>& row : skillMenu->skillBoxes) {
    row->SkillUpgradeEff();
  }
}

}  // namespace orvalen
