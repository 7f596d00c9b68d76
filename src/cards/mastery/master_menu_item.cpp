/*
 * Shows one skill's level, value, price and limits, and starts its upgrade. `Apply` is the common
 * drawing path: it keeps the skill, works out a status and lets that status decide the button, the
 * limit label and the completed marks. `ApplyMasterySkill` runs `Apply` first and then corrects
 * the button and label for the points of a page. An upgrade press checks level and gold again,
 * then goes through the popup or straight to the server. The registered widgets are optional, so a
 * layout can leave some out.
 */
#include "cards/mastery/master_menu_item.h"

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "cards/mastery/master_menu.h"
#include "cards/mastery/mastery_menu.h"
#include "cards/views/elixir_img.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/widgets/tooltip.h"
#include "platform/core/format.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "story/script/event_scene_controller.h"

namespace orvalen {

COMPONENT(MasterMenuItem, OPTIONAL(currLevel), OPTIONAL(nextLevel), OPTIONAL(currStat),
          OPTIONAL(nextStat), OPTIONAL(goldText), OPTIONAL(canUpgrade), OPTIONAL(levelLimit),
          OPTIONAL(completed), OPTIONAL(nextArrow), OPTIONAL(disableWhenCompleted),
          OPTIONAL(skillName), OPTIONAL(skillDesc), OPTIONAL(imggg), OPTIONAL(upgradeBtn),
          OPTIONAL(levelBar), OPTIONAL(levelBarBack), OPTIONAL(selected), OPTIONAL(tooltipBtn),
          HANDLER(OnClick), HANDLER(OnUpgrade));

namespace {

// The intro script that shows a trick, the first time that the player has one.
constexpr int kTrickLearnedStory = 29;
// A required level above this means that there is no next level: 999 counts as completed, while
// 998 is still an ordinary requirement.
constexpr int kNoNextLevel = 998;
constexpr float kToastY = 100;
constexpr float kFullBarLevel = 10;

void SetText(const Ref<Label>& label, const std::string& text) {
  if (label) {
    label->SetText(text);
  }
}

void Show(const Ref<Node>& node, bool shown) {
  if (node) {
    node->SetActive(shown);
  }
}

// The text's key is built from the type, so a `SuperSwap` row is formatted by `SuperSwap_STAT`.
std::string StatText(const MasterUserSkill& row, double value) {
  return Format(ClientUtil::GetLocalStr(row.Type + "_STAT"), value);
}

// The value of the next level from the row's own table: a combination kind's, or a master
// skill's. Nothing for a row at its top.
std::string NextStatText(const MasterUserSkill& row, MasterMenuItem::Status status) {
  if (status == MasterMenuItem::Status::Completed) {
    return "";
  }
  const MasterTable& tables = MasterTable::Instance();
  const MasterUserSkill* next = tables.GetUserSkill(row.Type, row.Level + 1);
  // The cast needs the caller's own row. A copy kept as a plain `MasterUserSkill`, as `data` is,
  // has lost its kind, and the result would stay with the lookup by type.
  if (const auto* kind = dynamic_cast<const MasterCardCombination*>(&row)) {
    next = tables.GetCombinationSkill(kind->type(), row.Level + 1);
  }
  return next ? StatText(row, next->Value) : "";
}

// The row's own picture, or the master skill's icon; the bottle's shows a full bottle.
std::string PictureOf(const MasterUserSkill& row) {
  // The word `None` counts as no picture, just as an empty name does.
  if (!row.Img.empty() && row.Img != "None") {
    return row.Img;
  }
  if (row.Type == "ElixirBottle") {
    return "MasterSkillIcon/" + ElixirImg::GetSpriteName(row.Level, 1, 1);
  }
  return "MasterSkillIcon/" + row.Type + "Icon";
}

}  // namespace

// The first obstacle found wins, so the order of the tests is part of the result. A player at
// level 5 who also lacks the gold for a skill that asks for level 8 gets LevelLimited, and
// GoldLimited only from level 8 on. PointLimited does not come from here, since it depends on a
// page; `ApplyMasterySkill` adds it.
MasterMenuItem::Status MasterMenuItem::GetCurStatus(const MasterUserSkill& d) {
  const UserInfo& user = Hub().user;
  if (d.ReqUserLevelToNextLevel > kNoNextLevel || !d.Upgradable) {
    return Status::Completed;
  }
  if (user.Level < d.ReqUserLevelToNextLevel) {
    return Status::LevelLimited;
  }
  if (user.Gold < d.ReqGoldToNextLevel) {
    return Status::GoldLimited;
  }
  return Status::Upgradable;
}

void MasterMenuItem::Apply(const MasterUserSkill& d, Ref<MasterSkillEnchantPopup> popup) {
  // Only the `MasterUserSkill` part is kept for later presses, so the drawing below reads `d`,
  // which may be a combination kind.
  data = d;
  enchantPopup = std::move(popup);
  const Status status = GetCurStatus(d);
  node().SetName(d.Type);
  const std::string levelFormat = ClientUtil::GetLocalStr("CODE_LV");
  SetText(currLevel, Format(levelFormat, d.Level));
  // `ElixirRecharge` repeats its present level here, while another skill at level 3 shows 4.
  SetText(nextLevel, Format(levelFormat, d.Type == "ElixirRecharge" ? d.Level : d.Level + 1));
  SetText(goldText, ToText(d.ReqGoldToNextLevel, "N0"));
  SetText(currStat, StatText(d, d.Value));
  SetText(nextStat, NextStatText(d, status));
  SetText(skillName, ClientUtil::GetLocalStr(d.Name));
  SetText(skillDesc, ClientUtil::GetLocalStr(d.Type + "Desc"));
  if (tooltipBtn) {
    tooltipBtn->TOOLTIP_STRING = d.Type + "Desc";
  }
  if (imggg) {
    ClientUtil::LoadTexture(PictureOf(d), imggg);
  }
  // A row short of gold keeps its button enabled, so that a press still reaches the gold check in
  // `OnUpgrade`.
  ShowUpgradeButton(status, status == Status::Upgradable || status == Status::GoldLimited);
  SetExtraLabel(status, d.ReqUserLevelToNextLevel);
  if (levelBar && levelBarBack) {
    levelBar->SetActive(d.Level > 0);
    const Vec2 back = levelBarBack->Size();
    // The bar is a share of its background's width: level 3 fills 3 / 10 of it. The cast keeps the
    // division from being a whole-number one should either constant change type.
    levelBar->SetSize({static_cast<float>(d.Level) / kFullBarLevel * back.x, back.y});
  }
}

void MasterMenuItem::ApplyMasterySkill(const MasterUserSkill* d, int masteryPageIndex) {
  if (d == nullptr) {
    data.reset();
    if (upgradeBtn) {
      upgradeBtn->SetEnabled(false);
    }
    SetText(skillName, "");
    SetText(skillDesc, "");
    return;
  }
  // Draws the whole row first. The button and the extra label are provisional and set again below,
  // except on a completed row, which keeps them.
  Apply(*d);
  Status status = GetCurStatus(*d);
  if (status == Status::Completed) {
    return;
  }
  const UserInfo& user = Hub().user;
  // A spent page overrides the other limits: with 12 of 12 points used the status is PointLimited
  // even if the player's level is too low as well. An index of -1 fails the range test, so no page
  // is read for it.
  if (masteryPageIndex >= 0 && masteryPageIndex < std::ssize(user.MasteryPage) &&
      UserInfo::MasteryPoints(user.MasteryPage[masteryPageIndex]) >= user.GetTotalMasteryStat()) {
    status = Status::PointLimited;
  }
  // Unlike in `Apply`, a GoldLimited row has its button disabled here.
  ShowUpgradeButton(status, status == Status::Upgradable);
  SetExtraLabel(status, d->ReqUserLevelToNextLevel);
}

void MasterMenuItem::SetExtraLabel(Status status, int lv) {
  if (levelLimit) {
    const bool limited = status == Status::PointLimited || status == Status::LevelLimited;
    if (const Ref<Label> text = levelLimit->GetInChildren<Label>()) {
      text->SetText(status == Status::PointLimited
                        ? ClientUtil::GetLocalStr("LABEL_POINT_SHORTAGE")
                        : Format(ClientUtil::GetLocalStr("LABEL_LEVEL_REQUIRED"), lv));
    }
    // This flag is more than display: `IsLimitShowing` reads it back, and
    // `CombinationMenu::OnUpgrade` refuses a raise because of it. Toggling the node elsewhere
    // would change what can be raised.
    levelLimit->SetActive(limited);
  }
  Show(completed, status == Status::Completed);
  Show(nextArrow, status != Status::Completed);
  for (const Ref<Widget>& widget : disableWhenCompleted) {
    widget->SetEnabled(status != Status::Completed);
  }
  Show(canUpgrade, status == Status::Upgradable || status == Status::GoldLimited);
}

bool MasterMenuItem::IsLimitShowing() const {
  return levelLimit && levelLimit->IsActiveSelf();
}

void MasterMenuItem::OnClick() {
  // `CombinationMenu::OnWake` sets `page` on its rows; a row without one ignores the press.
  if (page) {
    page->OnSelect(this);
  }
}

void MasterMenuItem::OnUpgrade() {
  if (!data) {
    return;
  }
  // Level and gold are tested against the record as it is at the press, not against the status
  // last drawn.
  if (Hub().user.Level < data->ReqUserLevelToNextLevel) {
    Hub().Toast(ClientUtil::GetLocalStr("LABEL_LEVEL_LIMITED"), kToastY, {}, 1);
    return;
  }
  if (!Hub().OnUsing(data->ReqGoldToNextLevel, "Gold")) {
    return;
  }
  if (enchantPopup) {
    // Nothing is sent yet: the popup calls `SendUpgradePacket` on this row once the player
    // confirms.
    enchantPopup->Show(this);
  } else {
    SendUpgradePacket();
  }
}

void MasterMenuItem::SendUpgradePacket() {
  if (data) {
    GameServer::Instance()->UpgradeUserSkill(data->Type, KeepAlive(&MasterMenuItem::Upgraded));
  }
}

// The new levels come with the player's record, which redraws the menu.
void MasterMenuItem::Upgraded(bool success, const Dict& reply) {
  // `data` must still hold the level from before the raise, so that 0 marks the first one. Once
  // `Apply` has brought in level 1, the story would not play.
  if (success && reply["ErrNo"].ToString() == "0" && data && data->Type == "SuperSwap" &&
      data->Level == 0) {
    EventSceneController::Instance()->Play(true, kTrickLearnedStory);
  }
}

void MasterMenuItem::ShowUpgradeButton(Status status, bool enabled) {
  if (!upgradeBtn) {
    return;
  }
  // A button short of gold can be pressed but goes without its `PressScale`; the other statuses
  // have it switched on again.
  if (const Ref<PressScale> press = upgradeBtn->Get<PressScale>()) {
    press->SetEnabled(status != Status::GoldLimited);
  }
  upgradeBtn->SetEnabled(enabled);
  upgradeBtn->SetActive(status != Status::Completed);
}

}  // namespace orvalen
