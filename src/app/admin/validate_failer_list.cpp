#include "app/admin/validate_failer_list.h"

#include "app/admin/admin_panels.h"
#include "app/hub/game_manager.h"
#include "backend/client/backend_client.h"
#include "backend/game_server.h"
#include "battle/view/replay/replay_controller.h"
#include "foundations/client_util.h"
#include "foundations/core/util.h"
#include "foundations/radio_station.h"
#include "platform/core/log.h"
#include "platform/scene/register.h"
#include "platform/ui/controls/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout/grid.h"

namespace orvalen {

COMPONENT(ValidateFailerView, FIELD(head), FIELD(detail), FIELD(date), HANDLER(OnClick));
COMPONENT(ValidateFailerList, FIELD(rowTemplate), FIELD(grid));

namespace {

constexpr int kMostRecords = 10;

}  // namespace

void ValidateFailerView::Apply(const Dict& record) {
  if (record.Contains("message")) {
    head->SetText(record["message"].ToString());
  }
  if (record.Contains("detailMsg")) {
    detail->SetText(record["detailMsg"].ToString());
  }
  date->SetText(record["createdAt"].ToString());
  sendedParam = {};
  // What a cheat sent need not make sense. It is listed all the same, but cannot be replayed.
  try {
    Util::CopySameNameValues(record.At("SendedParam").AsDict(), sendedParam);
  } catch (const Error& error) {
    LogWarning("A refused battle cannot be read: {}", error.what());
    sendedParam = {};
  }
  Get<Button>()->SetEnabled(static_cast<bool>(sendedParam.originStatus));
}

void ValidateFailerView::OnClick() {
  ReplayController::Watch(*sendedParam.originStatus, sendedParam.userActions);
  Hub().ShowBattleLoading(nullptr);
}

Routine ValidateFailerList::Start() {
  if (!AdminCommandBase::IsSuperUser()) {
    co_return;
  }
  RadioStation::SyncPacketSended();
  const BackendTask query = BackendClient::Current().Find(
      {.className = "GameValidateLog", .equalTo = {}, .greaterThan = {}, .limit = kMostRecords});
  co_await query;
  RadioStation::SyncPacketReceived();
  if (query.IsFaulted()) {
    co_return;
  }
  for (const Value& record : query.Result().AsList()) {
    const Ref<ValidateFailerView> row = Instantiate(rowTemplate, grid);
    ClientUtil::SetLayerRecursive(row, node().Layer(), true);
    row->Apply(GameServerInner::ConvertServerObjToDic(BackendObject::From(record)));
  }
  grid->Reposition();
}

}  // namespace orvalen
