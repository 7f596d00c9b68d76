/*
 * Previews and starts an enchant of the panel's selected card. UpdateInfo loads the card and
 * resets the choices, and a change of elixir or gem runs through UpdateElixirInfo or
 * UpdateResultExp to a new price plan. EnchantNOW repeats the checks and calls the server, whose
 * reply is played by the panel, not by this page. The card, its level and the gem choice are
 * shared by these methods, so UpdateInfo must run before the others have anything to work on.
 */
#include "cards/manage/enchant_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "cards/manage/selected_card_manage_panel.h"
#include "data/player/card_info.h"
#include "data/player/user_info.h"
#include "data/prices.h"
#include "data/tables/card_rows.h"
#include "data/tables/master_table.h"
#include "foundations/core/localization.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/controls/slider.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/theme.h"

namespace orvalen {

COMPONENT(EnchantMenu, FIELD(pop), OPTIONAL(mom), FIELD(elixirIcon), FIELD(expElixir),
          FIELD(totalExpText), FIELD(doubleExpGroup), FIELD(doubleExpText),
          OPTIONAL(enchantLevelText), FIELD(enchantCost), OPTIONAL(enchantNow), FIELD(oldLv),
          FIELD(newLv), FIELD(selectElixir), OPTIONAL(chocoElixirIcon), FIELD(chocoElixirCount),
          FIELD(extraGemDisable), FIELD(extraGemEnable), FIELD(extraGemImg), FIELD(extraGemCnt),
          OPTIONAL(extraGemButton), OPTIONAL(soundEnchant), OPTIONAL(soundLevelUp),
          OPTIONAL(soundComplete), HANDLER(OnChangeElixir), HANDLER(ToggleElixir),
          HANDLER(OnExtraGemAdded), HANDLER(EnchantNOW), HANDLER(PlayEnchant),
          HANDLER(OnFillElixir));

namespace {

constexpr float kElixirToastHeight = 140;
constexpr float kGemToastHeight = 100;

UserInfo& Player() {
  return Hub().user;
}

// The preview and the last check before the server call both use this plan, so the figures on the
// page and the decision to enchant follow the same rules.
Prices::Enchant Plan(const CardInfo& card, bool choco, bool doubled) {
  return Prices::EnchantCard(Player(), card, choco, doubled, Hub().GetCurrEvent());
}

}  // namespace

void EnchantMenu::OnWake() {
  UpdateExtraGemUI();
}

// `mom` must be set by now, as it is used without a check. User data is followed so that the
// elixir count and the preview stay current while the page is open, and either block coming up
// raises the card's faces over it.
void EnchantMenu::OnEnabled() {
  pop->RegisterCloseRoutine(this, &EnchantMenu::OnClose);
  ListenWhileEnabled(RadioStation::OnInvisibleBlockOn, &EnchantMenu::InvisibleBlockOn);
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &EnchantMenu::UpdateElixirInfo);
  if (mom->blockScreenForUpgrade) {
    ListenWhileEnabled(mom->blockScreenForUpgrade->onShowOverrider, &EnchantMenu::InvisibleBlockOn);
  }
}

void EnchantMenu::OnDisabled() {
  pop->UnregisterCloseRoutine(Ref<Component>(this));
}

bool EnchantMenu::useChocoElixir() const {
  // The slider has two places: 1 is the choco elixir, 0 the ordinary one.
  return selectElixir->GetValue() == 1;
}

void EnchantMenu::UpdateInfo() {
  pop->RejectClose();
  const UserInfo& user = Player();
  enchantCost->SetText(ToText(user.currentEnchantSkill().Cost, "N0"));
  ci = mom->SelectedCard();
  level = ci->Level;
  // A gem chosen for an earlier card must not carry over to this one.
  extraGem = false;
  UpdateExtraGemUI();
  selectElixir->node().SetActive(user.ChocoElixir > 0);
  // With no choco elixir the slider is hidden, so it must stand at 0 or the hidden choice would
  // still count. UpdateElixirInfo further down brings the page in line with it.
  selectElixir->SetValueQuietly(0);
  chocoElixirCount->SetText(ToText(TruncateToInt(user.ChocoElixir)));
  const bool wild = ci->IsAtbWildCard();
  for (const Ref<Image>& gem : extraGemImg) {
    gem->SetSprite(wild ? "None" : EnumName(ci->atb) + "Gem");
  }
  // A wild card takes no extra gem. This has to follow UpdateExtraGemUI, which has just switched
  // one of the two pictures on.
  if (wild) {
    extraGemEnable->SetActive(false);
    extraGemDisable->SetActive(false);
  }
  if (extraGemButton) {
    extraGemButton->SetActive(!wild);
  }
  extraGemCnt->SetText(Format(ClientUtil::GetLocalStr("ItemDesc"),
                              MasterTable::Instance().GetDoubleEnchantGemCnt(ci->Grade)));
  UpdateElixirInfo(user);
  if (mom->blockScreenForUpgrade) {
    mom->blockScreenForUpgrade->Open();
  }
}

void EnchantMenu::UpdateElixirInfo(const UserInfo& user) {
  // User data can be announced while the page has not been given a card yet.
  if (!ci) {
    return;
  }
  const Ref<ColorTweener> tween = expElixir->Get<ColorTweener>();
  bool full = false;
  if (useChocoElixir()) {
    elixirIcon->SetSprite("ChocoElixir");
    currElixir = MasterTable::Instance().Constants().ChocoElixirExp;
    expElixir->SetText("1");
  } else {
    elixirIcon->SetSprite("ExpElixir");
    currElixir = TruncateToInt(user.ExpElixir);
    maxElixir = TruncateToInt(user.MaxExpElixir);
    expElixir->SetText(ToText(currElixir, "N0") + " / " + ToText(maxElixir, "N0"));
    // Compared after truncation, as displayed: 99.9 of 100 reads 99 and does not count as full.
    // The choco elixir has no maximum, so `full` stays false for it.
    full = currElixir >= maxElixir;
  }
  if (full && tween) {
    tween->PlayForward();
  } else {
    if (tween) {
      // Stopping the tween may leave the label in the middle of its colours, so white is set
      // afterwards.
      tween->SetEnabled(false);
    }
    expElixir->SetColor(Color::White());
  }
  UpdateResultExp();
}

void EnchantMenu::UpdateResultExp() {
  const Prices::Enchant plan = Plan(*ci, useChocoElixir(), extraGem);
  if (enchantLevelText) {
    enchantLevelText->SetText(ToText(Player().currentEnchantSkill().Level));
  }
  totalExp = plan.baseExp + plan.bonusExp;
  bonusExp = plan.bonusExp;
  std::string gain = Format("[00FF00]+ {0}[-]", plan.baseExp);
  // The second figure appears only when an event lifts the ratio above 1; otherwise the line holds
  // the base experience alone.
  if (Prices::EnchantRatio(*ci, Hub().GetCurrEvent()) > 1) {
    gain += Format(" [00FCFF]+ {0}[-]", bonusExp);
  }
  totalExpText->SetText(gain);
  doubleExpGroup->SetActive(extraGem);
  if (extraGem) {
    doubleExpText->SetText(Format("[00FCFF]+ {0}[-]", plan.doubledExp));
  }
  totalExp = plan.totalExp;
  oldLv->SetText(ToText(level));
  // Counts as capped from one point below the total that the target level needs: if that is 5000,
  // a plan reaching 4999 already shows the new level in the "bad" colour.
  const bool atCap = plan.exp >= ci->GetAccExp(plan.targetLevel) - 1;
  newLv->SetColor(Theme::GetColor(atCap ? "bad" : "good"));
  newLv->SetText(ToText(plan.level));
  if (enchantNow) {
    const UserInfo& user = Player();
    const bool choco = useChocoElixir();
    // Ready takes three things: an elixir of the chosen kind, something to gain, and the gold.
    // Choco elixir costs no gold, so that part is waived. EnchantNOW tests the same again, since a
    // press may come while the button is not ready.
    enchantNow->SetReady((choco ? user.ChocoElixir > 0 : user.ExpElixir >= 1) && plan.Gains(*ci) &&
                         (choco || user.Gold >= user.currentEnchantSkill().Cost));
  }
}

void EnchantMenu::OnChangeElixir() {
  UpdateElixirInfo(Player());
}

void EnchantMenu::ToggleElixir() {
  selectElixir->SetValue(selectElixir->GetValue() == 0 ? 1 : 0);
}

void EnchantMenu::OnExtraGemAdded() {
  if (ci->IsAtbWildCard()) {
    return;
  }
  // Taking the gem off is free of conditions; putting it on needs the number of gems that the
  // card's grade asks for. With too few, a toast says so and nothing changes.
  if (extraGem) {
    extraGem = false;
  } else if (Player().GetElementalGemCnt(ci->atb) <
             MasterTable::Instance().GetDoubleEnchantGemCnt(ci->Grade)) {
    Hub().Toast(ClientUtil::GetLocalStr("SHORTAGE_GEM"), kGemToastHeight);
    return;
  } else {
    extraGem = true;
  }
  UpdateResultExp();
  UpdateExtraGemUI();
}

void EnchantMenu::UpdateExtraGemUI() const {
  extraGemEnable->SetActive(extraGem);
  extraGemDisable->SetActive(!extraGem);
}

void EnchantMenu::EnchantNOW() {
  const UserInfo& user = Player();
  const std::shared_ptr<CardInfo> card = mom->SelectedCard();
  if (useChocoElixir()) {
    if (user.ChocoElixir <= 0) {
      return;
    }
  } else {
    // Elixir comes in fractions, and less than one whole is not enough: 0.7 gives the toast.
    if (user.ExpElixir < 1) {
      Hub().Toast(ClientUtil::GetLocalStr("SHORTAGE_ELIXIR"), kElixirToastHeight);
      return;
    }
  }
  // Nothing to gain: the server would refuse it, so keep the elixir and say why.
  if (!Plan(*card, useChocoElixir(), extraGem).Gains(*card)) {
    Hub().Toast(ClientUtil::GetLocalStr("LABEL_CARD_LEVEL_LIMITED"), kElixirToastHeight);
    return;
  }
  // Gold comes last, so that it is not asked for when the elixir or the gain has already ruled the
  // enchant out.
  if (!useChocoElixir() && !Hub().OnUsing(user.currentEnchantSkill().Cost, "Gold")) {
    return;
  }
  const float timeBonus = Prices::EnchantRatio(*card, Hub().GetCurrEvent());
  GameServer::Instance()->Enchant(card->ID, timeBonus, extraGem, EnumName(ci->atb),
                                  useChocoElixir(), KeepAlive(&EnchantMenu::OnEnchantComplete));
}

void EnchantMenu::OnEnchantComplete(bool success, const Dict& data) {
  // Raised before the routine starts, so that no click can close the panel in between. It is
  // lowered by ApplyEnchant on failure and by OnUpgradeComplete otherwise.
  mom->enchanting = true;
  // Runs on the panel, because PlayPageUpgrade closes this page's popup at its start and the
  // effects have to go on after that.
  mom->StartRoutine(ApplyEnchant(success, data));
}

Routine EnchantMenu::ApplyEnchant(bool success, Dict data) {
  if (!success) {
    mom->enchanting = false;
    mom->PlayAnimation("stand", false);
    co_return;
  }
  co_await mom->PlayPageUpgrade(data, "Enchant", pop);
}

void EnchantMenu::PlayEnchant() const {
  SoundManager::Instance()->PlaySfx(soundEnchant);
}

void EnchantMenu::OnFillElixir() {
  const UserInfo& user = Player();
  // A full store is refused before any price is shown.
  if (user.ExpElixir >= user.MaxExpElixir) {
    Hub().Toast(ClientUtil::GetLocalStr("ELIXIR_ALREADY_FULL"), kElixirToastHeight);
    return;
  }
  // Worked out once and captured, so that the amount charged is the one the player agreed to, even
  // if the elixir has changed while the question was open.
  const int price = Prices::FillElixir(user);
  Hub().ShowYesNoPopUpBox(
      Format(ClientUtil::GetLocalStr("POPUP_FILL_ELIXIR_ASK"), price), IfAlive([this, price] {
        if (Hub().OnUsing(price, "Cash")) {
          GameServer::Instance()->FillElixir(KeepAlive(&EnchantMenu::OnFillElixirAck));
        }
      }));
}

void EnchantMenu::OnFillElixirAck(bool success, const Dict& /*data*/) {
  if (success) {
    Hub().ShowBuySuccessPopup("ShopItemIcon/Elixir", "100%",
                              ClientUtil::GetLocalStr("POPUP_FILL_ELIXIR_SUCCESS"));
  }
}

void EnchantMenu::InvisibleBlockOn() {
  mom->ChangeSortOrderForPopup();
}

Routine EnchantMenu::OnClose() {
  // Lets one frame pass before the page changes. The half second at the end outlasts the 0.25 s in
  // which ShowPageRow moves the card back up.
  co_await NextFrame();
  mom->ShowCardDetail();
  co_await Seconds(0.5);
}

}  // namespace orvalen
