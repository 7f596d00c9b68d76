/*
 * Passes text to and from the device's clipboard, and lets a click copy a label's text and confirm
 * it with a short toast.
 */
#include "foundations/widgets/clipboard.h"

#include "foundations/core/localization.h"
#include "foundations/widgets/widget_host.h"
#include "platform/scene/register.h"
#include "platform/services/device.h"
#include "platform/ui/controls/touch_area.h"
#include "platform/ui/label.h"

namespace orvalen {

COMPONENT(CopyToClipboard, HANDLER(OnClick));

namespace {

constexpr float kToastSeconds = 1;

}  // namespace

void EditorBoard::SetText(const std::string& str) {
  Device::SetClipboardText(str);
}

std::string EditorBoard::GetText() {
  return Device::ClipboardText();
}

void CopyToClipboard::OnWake() {
  TouchArea::ForControl(node());
}

void CopyToClipboard::OnClick() {
  // The label is looked up only when `text` is empty. A label showing "1,234" can thus have "1234"
  // copied.
  EditorBoard::SetText(text.empty() ? Get<Label>()->Text() : text);
  WidgetHost::Current().ShowToast(ClientUtil::GetLocalStr("COPYED_TO_CLIPBOARD"), kToastSeconds);
}

}  // namespace orvalen
