/*
 * Finds or makes the single instance behind a Singleton type. FindOrCreate returns the remembered
 * instance if there is one, then searches for one that exists, and creates one only when the
 * search finds nothing.
 */
#include "foundations/singleton.h"

#include "platform/core/log.h"
#include "platform/scene/schema.h"

namespace orvalen {

Ref<Node> SingletonSlot::NewNode(const std::type_info& type) {
  return Node::Create("(singleton) " + TypeName(type));
}

Ref<Component> SingletonSlot::FindOrCreate(const Kind& kind) {
  if (applicationIsQuitting) {
    LogWarning(
        "[Singleton] Instance '{}' already destroyed on application quit. Won't create again - "
        "returning null.",
        TypeName(kind.type));
    return {};
  }
  // Held through the search and the creation, so two threads cannot each make an instance.
  const std::lock_guard lock(_lock);
  if (_instance) {
    return _instance;
  }

  const std::vector<Ref<Component>> found = kind.findAll();
  if (found.empty()) {
    _instance = kind.create();
    _instance->node().SurviveSceneLoads();
    LogDebug("[Singleton] {} was needed, so '{}' was created to survive scene loads.",
             TypeName(kind.type), _instance->node().Name());
    return _instance;
  }

  // Of several, the first found is kept and the others are left as they are.
  _instance = found.front();
  if (found.size() > 1) {
    LogError(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
        "Reopenning the scene might fix it.");
  } else {
    LogDebug("[Singleton] Using instance already created: {}", _instance->node().Name());
  }
  return _instance;
}

}  // namespace orvalen
