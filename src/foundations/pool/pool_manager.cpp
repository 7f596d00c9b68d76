/*
 * Indexes the scene's templates by name as it wakes, and stocks the pool with character rigs ahead
 * of their use. The calls by name only look the template up and pass it to the base's calls, so
 * both kinds share the same idle copies.
 */
#include "foundations/pool/pool_manager.h"

#include "foundations/rig/char_animation_viewer.h"
#include "platform/core/log.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

constexpr int kPreloadedRigs = 12;

}  // namespace

COMPONENT(PoolManager, FIELD(templates));

void PoolManager::OnWake() {
  Instance = this;
  for (const Ref<Node>& original : templates) {
    // An existing entry is left alone, so the first of two templates with one name is the one that
    // is found.
    if (!templatesByName.emplace(original->Name(), original).second) {
      LogError("{}: two templates are named {}", Describe(), original->Name());
    }
  }
  // Has to follow the loop, which fills the map that this name is looked up in. An unknown name
  // would preload nothing, without a message.
  PreLoad("CharAnimationViewerPrefab", kPreloadedRigs, false);
  CharAnimationViewer::PreLoadAnimation();
}

Ref<Node> PoolManager::Instantiate(std::string_view templateName, bool autoRelease) {
  const auto found = templatesByName.find(templateName);
  return found == templatesByName.end() ? nullptr : Instantiate(found->second, autoRelease);
}

void PoolManager::PreLoad(std::string_view templateName, int count, bool autoRelease) {
  if (const auto found = templatesByName.find(templateName); found != templatesByName.end()) {
    PreLoad(found->second, count, autoRelease);
  }
}

}  // namespace orvalen
