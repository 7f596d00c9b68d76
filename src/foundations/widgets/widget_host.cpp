/*
 * Current returns the installed host while its owner exists, and otherwise a plain WidgetHost, so
 * callers need no null check.
 */
#include "foundations/widgets/widget_host.h"

namespace orvalen {
namespace {

WidgetHost* installed = nullptr;
Ref<Entity> installedOwner;

}  // namespace

WidgetHost& WidgetHost::Current() {
  static WidgetHost plain;
  return installedOwner ? *installed : plain;
}

void WidgetHost::Install(WidgetHost& host, Ref<Entity> owner) {
  installed = &host;
  installedOwner = std::move(owner);
}

}  // namespace orvalen
