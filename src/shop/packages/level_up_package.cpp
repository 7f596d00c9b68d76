/*
 * Shows one step of the level-up package: the package on sale and a ladder of presents, each
 * claimable from a certain level. The page picks the reward rows of the chosen step and hands them
 * to its boxes in table order. Each box remembers its row's ID and draws itself again from the
 * table and the current player record whenever that record is updated. A claim sends only this ID.
 */
#include "shop/packages/level_up_package.h"

#include "app/hub/game_manager.h"
#include "backend/game_server.h"
#include "data/packages.h"
#include "data/reward_names.h"
#include "data/tables/master_table.h"
#include "foundations/client_util.h"
#include "foundations/core/localization.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/format.h"
#include "platform/core/lists.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shop/packages/package_item.h"
#include "shop/rewards/item_box.h"

namespace orvalen {

COMPONENT(VizivLvUpBox, FIELD(conditionText), FIELD(rewardText), FIELD(rewardIcon), FIELD(reqBtn),
          FIELD(unableBtn), FIELD(takenBtn), HANDLER(Req));
COMPONENT(VizivLvUpPackage, FIELD(boxes), FIELD(vizivItem), OPTIONAL(character));

namespace {

using ClientUtil::GetLocalStr;

constexpr std::string_view kLevelUpPackage = "LevelUpPackage";

}  // namespace

void VizivLvUpBox::OnEnabled() {
  ListenWhileEnabled(RadioStation::OnUserDataUpdated, &VizivLvUpBox::Reset);
  Reset(Hub().user);
}

// Does nothing until Apply has given the box a row, or when the table no longer has that row. The
// argument is unused because Apply reads the player from the hub.
void VizivLvUpBox::Reset(UserInfo& /*user*/) {
  const auto& rows = MasterTable::Instance().MasterLvUPPackageReward;
  if (rowID_ && rows.Has(*rowID_)) {
    Apply(rows[*rowID_]);
  }
}

void VizivLvUpBox::Apply(const MasterLvUPPackageReward& data) {
  rowID_ = data.ID;
  // A level below 1 means no condition, so the text says the present is available at once.
  conditionText->SetText(data.Level < 1 ? GetLocalStr("VIZIV_IMMEDIATLY")
                                        : Format(GetLocalStr("VIZIV_LV_CNDT"), data.Level));
  std::vector<std::string> parts;
  for (const GeneralReward& reward : data.Reward) {
    parts.push_back(ClientUtil::GetRewardName(reward, true));
  }
  rewardText->SetText(Join(parts, "\n"));
  // A single reward shows itself and several show as a package; with none, the icon stays as it
  // was.
  if (data.Reward.size() == 1) {
    rewardIcon->SetBox(data.Reward[0]);
  } else if (!data.Reward.empty()) {
    rewardIcon->SetPackageBox();
  }
  const UserInfo& user = Hub().user;
  // Exactly one of the three buttons shows. For an owner of this step at level 30, a present for
  // level 35 is unavailable; at 35 it can be claimed, and once its ID is in the record it counts
  // as taken. For a player on another step it is unavailable at any level.
  const bool owner = user.LevelUpPackStep == data.Step;
  const bool taken = owner && Contains(user.LevelUpPackRewardRecord, data.ID);
  const bool claimable = owner && !taken && user.Level >= data.Level;
  takenBtn->SetActive(taken);
  reqBtn->SetActive(claimable);
  unableBtn->SetActive(!taken && !claimable);
}

// The reply's player record turns the box, through the player-data event.
void VizivLvUpBox::Req() {
  if (!rowID_) {
    return;
  }
  GameServer::Instance()->CallCloudFunc(
      "ReqGappaLvUpReward",
      [](bool success, const Dict& reply) {
        if (!success) {
          Hub().ShowPopUpBox(GetLocalStr(reply["ErrNo"].ToString()));
        }
      },
      {{"ID", *rowID_}});
}

// A ladder shorter than the page hides the boxes beyond it.
void VizivLvUpPackage::OnStart() {
  std::vector<const MasterLvUPPackageReward*> rows;
  for (const MasterLvUPPackageReward& row : MasterTable::Instance().MasterLvUPPackageReward) {
    if (row.Step == *step) {
      rows.push_back(&row);
    }
  }
  const std::vector<Ref<Node>> shown = boxes->Children();
  // Boxes and rows are paired by position, so rows beyond the last box aren't drawn.
  for (size_t i = 0; i < shown.size(); ++i) {
    shown[i]->SetActive(i < rows.size());
    if (i < rows.size()) {
      shown[i]->Get<VizivLvUpBox>()->Apply(*rows[i]);
    }
  }
  // The first shop item of this type and step decides, and the search ends there even if it has no
  // package; the package row then keeps what the scene gave it.
  for (const MasterShopItem& item : MasterTable::Instance().Shop) {
    if (item.ProductType == kLevelUpPackage && item.ProductValue == *step) {
      if (const MasterPackageItem* package = PackageOfShopItem(item.ID)) {
        vizivItem->Apply(*package);
        if (character && !Util::IsNullOrEmptyOrNone(package->CharImg)) {
          ClientUtil::LoadTexture(package->CharImg, character);
        }
      }
      break;
    }
  }
}

}  // namespace orvalen
