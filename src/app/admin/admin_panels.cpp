#include "app/admin/admin_panels.h"

#include "backend/client/backend_client.h"
#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(AdminCommandBase, BASE(SlidePanel));
COMPONENT(AdminCardController, BASE(SlidePanel));
COMPONENT(AdminInformationPanel, BASE(SlidePanel));
COMPONENT(AdminQuestController, BASE(SlidePanel));
COMPONENT(AdminCommandTool, BASE(SlidePanel));
COMPONENT(AdminQuestElt);

bool AdminCommandBase::IsSuperUser() {
  const BackendUser* account = BackendClient::Current().CurrentUser();
  return account != nullptr && account->SuperUser;
}

void AdminCommandTool::OnWake() {
  SlidePanel::OnWake();
  node().Destroy();
}

}  // namespace orvalen
