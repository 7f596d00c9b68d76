/*
 * Runs the composing of a full board's runes into one, from borrowing the board to showing the
 * rune that came out. Open prices the board and moves it under runeBoardPos, Compose asks the
 * server, and OnCompose checks the reply and starts the Composing routine, which ends by asking
 * the popup controller to close. Two flags named composing, one here and one on the rune panel,
 * are raised together but can be lowered at different moments. The board belongs to its panel, so
 * Composing, Close and OnDisabled lead it back to oriRuneBoardParent.
 */
#include "cards/runes/rune_compose_menu.h"

#include "app/hub/game_manager.h"
#include "app/ui/black_blocker.h"
#include "app/ui/popup_controller.h"
#include "backend/game_server.h"
#include "cards/table/main_card_table.h"
#include "cards/views/rune_board.h"
#include "cards/views/rune_img.h"
#include "data/player/user_info.h"
#include "data/prices.h"
#include "data/tables/master_table.h"
#include "data/tables/rune_rows.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "foundations/sound/sound_manager.h"
#include "foundations/widgets/screen_fitters.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/motion/tween.h"
#include "platform/motion/tweener.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(RuneComposeMenu, FIELD(pc), FIELD(runeBoardPos), FIELD(blocker), FIELD(tweenBoard),
          FIELD(composeEffTemplate), FIELD(composeEndEffTemplates), FIELD(price),
          FIELD(expectLevel), FIELD(expectChances), FIELD(buttons), FIELD(runeNamesRoot),
          FIELD(runeNames), FIELD(resultRune), OPTIONAL(tooltip), OPTIONAL(soundMoveBoard),
          FIELD(time_to_compose), FIELD(time_to_showReward), HANDLER(Compose));

namespace {

constexpr float kBlockerFadeIn = 0.5f;
constexpr float kNamesDelay = 0.15f;
constexpr float kToastY = 100;
constexpr float kShrinkSeconds = 0.5f;
constexpr float kHideDelay = 0.25f;
constexpr float kResultScale = 2;
constexpr float kNamePadding = 20;

}  // namespace

void RuneComposeMenu::OnWake() {
  // Without a card table blur stays null, and Blur then does nothing.
  if (MainCardTable::obj) {
    blur = MainCardTable::obj->blur;
  }
  SetActive(false);
}

void RuneComposeMenu::OnEnabled() {
  closing = false;
  pc->RegisterCloseRoutine(this, &RuneComposeMenu::Close);
}

// Whatever ended it, nothing may keep the hub's popups back, the page frozen or its board here,
// and the pouch must not keep the runes that the server has taken.
void RuneComposeMenu::OnDisabled() {
  pc->UnregisterCloseRoutine(Ref<Component>(this));
  // Release goes first, so that the panel's composing flag is down by the time DeleteComposedRunes
  // applies the user to it.
  Release();
  closing = false;
  Blur(false);
  DeleteComposedRunes();
  // Holds only while the board is still under this popup. Once Close or Composing has sent it home
  // there is nothing to do; otherwise it snaps back here without a tween.
  if (selectedRunePanel && oriRuneBoardParent &&
      selectedRunePanel->runeBoard->node().Parent() == runeBoardPos) {
    SetRuneBoardParent(selectedRunePanel, oriRuneBoardParent);
    ClientUtil::InitTransform(selectedRunePanel->runeBoard->node());
  }
}

void RuneComposeMenu::DeleteComposedRunes() {
  if (composed_.empty()) {
    return;
  }
  // The list is emptied before the loop, so the call from OnDisabled after a finished routine
  // finds nothing left. The pouch is told once, after the last rune is gone.
  for (const std::string& id : std::exchange(composed_, {})) {
    Hub().DeleteRune(id);
  }
  RadioStation::RuneInvenUpdated();
  if (selectedRunePanel) {
    selectedRunePanel->Apply(Hub().user);
  }
}

void RuneComposeMenu::Release() {
  // The hold on popups lives in the hub, so it is lifted only if this menu was composing.
  if (composing) {
    Hub().holdPopup = false;
  }
  composing = false;
  if (selectedRunePanel) {
    selectedRunePanel->composing = false;
  }
}

void RuneComposeMenu::Blur(bool on) const {
  if (blur) {
    blur->isOn = on;
  }
}

// The panel is off while its board changes parent and is on afterwards, whatever it was before.
// The board takes the layer of its new parent, and the full-board effect shows only away from this
// popup.
void RuneComposeMenu::SetRuneBoardParent(const Ref<RunePanel>& rp, const Ref<Node>& parent) const {
  const Ref<Node> board = rp->runeBoard->node();
  rp->SetActive(false);
  board->SetParent(parent);
  ClientUtil::SetLayerRecursive(board, parent->Layer(), true);
  rp->SetActive(true);
  if (rp->runeFullEquipEff) {
    rp->runeFullEquipEff->SetActive(parent != runeBoardPos);
  }
}

void RuneComposeMenu::MoveBoard(const Ref<Node>& parent) const {
  SetRuneBoardParent(selectedRunePanel, parent);
  const Ref<Node> board = selectedRunePanel->runeBoard->node();
  // The board glides from wherever it stands under the new parent to that parent's origin at full
  // size.
  Tween::MoveLocal(board, {0, 0, 0}, TWEEN_TIME).With(Ease::OutSine);
  Tween::Scale(board, 1, TWEEN_TIME).With(Ease::OutSine);
  PlaySound(soundMoveBoard);
}

bool RuneComposeMenu::Open(Ref<RunePanel> rp) {
  const UserInfo& user = Hub().user;
  const std::optional<Prices::ComposeRune> compose = Prices::ComposeRuneBoard(user, rp->index);
  // Leaves before anything is changed, so a refused Open needs no undoing.
  if (!compose) {
    Hub().Toast(ClientUtil::GetLocalStr("EXIST_EMPTY_RUNE_SLOT"), kToastY);
    return false;
  }
  selectedRunePanel = std::move(rp);
  SetActive(true);
  // Must be read before MoveBoard, which replaces the parent; the ways out depend on it.
  oriRuneBoardParent = selectedRunePanel->runeBoard->node().Parent();
  Blur(true);
  MoveBoard(runeBoardPos);
  blocker->time = kBlockerFadeIn;
  blocker->On();
  tweenBoard->ResetToBeginning();
  tweenBoard->PlayForward();
  runeNamesRoot->SetAlpha(0);
  Tween::Alpha(runeNamesRoot, 1, TWEEN_TIME).After(kNamesDelay);
  ButtonEnable(true);

  ShowRunes(user.GetRuneInfos(selectedRunePanel->index));
  expectLevel->SetText(
      Format(ClientUtil::GetLocalStr("RUNE_COMPOSE_EXPECT_LEVEL"), compose->expectedLevel));
  // Kept as a number because Compose checks the gold against the price that was shown.
  shownPrice_ = compose->price;
  price->SetText(ToText(shownPrice_, "N0"));
  // The labels set the count: with four labels and three chances, the fourth shows a chance of 0.
  for (int tier = 0; tier < std::ssize(expectChances); ++tier) {
    const double chance = tier < std::ssize(compose->chances) ? compose->chances[tier] : 0;
    expectChances[tier]->SetText(Format("{0:0.00%}", chance));
  }
  // The last composing left this shrunk to 0 and hidden, so it is set up afresh at each opening.
  resultRune->SetActive(false);
  resultRune->node().SetLocalPosition({0, 0, 0});
  resultRune->node().SetLocalScale(kResultScale);
  if (tooltip) {
    const int add = MasterTable::Instance().Constants().ComposeRuneAddReqLevel;
    // The sign is part of the pattern, hence the absolute value: 3 gives " +3", -2 gives " -2" and
    // 0 gives no suffix.
    const std::string suffix = add == 0 ? "" : Format(add > 0 ? " +{0}" : " -{0}", std::abs(add));
    tooltip->desc = Format(ClientUtil::GetLocalStr("TOOLTIP_COMPOSE_RUNE"), suffix);
    tooltip->descTextOverride = true;
  }
  return true;
}

void RuneComposeMenu::ShowRunes(const std::vector<std::shared_ptr<RuneInfo>>& runes) const {
  for (int slot = 0; slot < std::min(std::ssize(runes), std::ssize(runeNames)); ++slot) {
    const MasterRune& kind = runes[slot]->GetMasterRune();
    const Ref<Label>& name = runeNames[slot];
    name->SetText(kind.GetName());
    const Ref<Node> level = name->node().Find("ReqLevel");
    const Ref<Label> levelLabel = level ? level->Get<Label>() : nullptr;
    if (levelLabel) {
      levelLabel->SetText(Format(ClientUtil::GetLocalStr("RUNE_REQ_LV"), kind.ReqLv));
    }
    if (const Ref<Image> back = name->node().GetInChildren<Image>(Include::Inactive)) {
      // The backing fits the wider of the two texts: 80 for the name and 110 for the level give
      // 110 + 20 = 130. A missing level label counts as 0.
      const float widest = std::max(name->Width(), levelLabel ? levelLabel->Width() : 0.0f);
      back->SetWidth(widest + kNamePadding);
    }
  }
}

void RuneComposeMenu::ButtonEnable(bool enable) const {
  for (const Ref<Button>& button : buttons) {
    button->SetEnabled(enable);
  }
}

void RuneComposeMenu::Compose() {
  if (closing || composing || !selectedRunePanel || selectedRunePanel->composing) {
    return;
  }
  if (!Hub().OnUsing(shownPrice_, "Gold")) {
    return;
  }
  // Both flags go up before the request, so a second tap is turned away and Close is rejected
  // until the reply.
  selectedRunePanel->composing = true;
  composing = true;
  GameServer::Instance()->CallCloudFuncNonBlock("ComposeRune",
                                                KeepAlive(&RuneComposeMenu::OnCompose),
                                                {{"ComposeIndex", selectedRunePanel->index}});
  ButtonEnable(false);
}

// A reply without what the routine shows counts as a failure.
void RuneComposeMenu::OnCompose(bool success, const Dict& data) {
  const bool whole = data.Contains("Tier") && data.Contains("Deleted") && data.Contains("Rune");
  if (!success || !whole || !node().IsActive()) {
    Release();
    ButtonEnable(true);
    return;
  }
  Hub().holdPopup = true;
  // Only noted here; the runes stay in the pouch until the effect has played, or until the popup
  // is disabled.
  for (const Value& id : data["Deleted"].AsList()) {
    composed_.push_back(id.ToString());
  }
  StartRoutine(Composing(data));
}

Routine RuneComposeMenu::Composing(Dict data) {
  const Ref<Node> eff = Instantiate(composeEffTemplate, runeBoardPos);
  ClientUtil::InitTransform(eff);
  const int tier = data["Tier"].ToInt();
  // A tier without an end effect of its own plays just the common one.
  if (tier >= 0 && tier < std::ssize(composeEndEffTemplates)) {
    const Ref<Node> end = Instantiate(composeEndEffTemplates[tier], runeBoardPos);
    ClientUtil::InitTransform(end);
  }
  Tween::Alpha(runeNamesRoot, 0, TWEEN_TIME);
  co_await Seconds(time_to_compose);

  // Lowered before the deletion, which applies the user to the panel. This menu's own flag stays
  // up, so the popup still cannot be closed.
  selectedRunePanel->composing = false;
  DeleteComposedRunes();
  auto made = std::make_shared<RuneInfo>();
  Util::CopySameNameValues(data["Rune"].AsDict(), *made);
  resultRune->SetRune(made);
  resultRune->SetActive(true);
  // The board goes home while the result is on show; MoveBoard in Close later settles its position
  // and scale.
  SetRuneBoardParent(selectedRunePanel, oriRuneBoardParent);
  co_await Seconds(time_to_showReward);

  Tween::Scale(resultRune->node(), 0, kShrinkSeconds).With(Ease::InElastic);
  co_await Seconds(kShrinkSeconds);
  // Popups are let go only after the new rune has shrunk away. The frame's wait comes before the
  // first look at whether a RewardPopup is pending.
  Hub().holdPopup = false;
  co_await NextFrame();
  CallAfter(kHideDelay, [this] { resultRune->SetActive(false); });
  co_await While([] { return Hub().IsPopupPending("RewardPopup"); });
  // Must come before pc->Close, since Close rejects while this flag is up.
  composing = false;
  pc->Close();
}

Routine RuneComposeMenu::Close() {
  if (composing || (selectedRunePanel && selectedRunePanel->composing)) {
    pc->RejectClose();
    co_return;
  }
  // Stays up through the closing tween, so that Compose ignores taps; OnEnabled and OnDisabled
  // lower it.
  closing = true;
  Blur(false);
  if (selectedRunePanel && oriRuneBoardParent) {
    MoveBoard(oriRuneBoardParent);
  }
  blocker->time = TWEEN_TIME;
  blocker->Off();
  tweenBoard->PlayReverse();
  runeNamesRoot->SetAlpha(0);
  // Waits as long as the board's flight and the blocker's fade take.
  co_await Seconds(TWEEN_TIME);
}

}  // namespace orvalen
