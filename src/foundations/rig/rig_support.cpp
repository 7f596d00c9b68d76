/*
 * Offers helpers that keep no state of their own: taking viewers from the scene's pool and giving
 * them back, placing them, timing the stand and the outline's pulse, and choosing materials. The
 * pulse yields a spread between two limits, and ApplyTo maps that same range to a width.
 */
#include "foundations/rig/rig_support.h"

#include "foundations/client_util.h"
#include "foundations/pool/pool_manager.h"
#include "platform/core/error.h"
#include "platform/core/random.h"
#include "platform/core/strings.h"

namespace orvalen::RigSupport {

namespace {

constexpr float kThinSpread = 0.0001f;
constexpr float kWideSpread = 0.0004f;
constexpr float kThinWidth = 1.5f;
constexpr float kWideWidth = 3.5f;

}  // namespace

void OutlineMaterial::ApplyTo(SpriteRenderer& outline) const {
  outline.material = Material::Outline;
  outline.color = color.WithAlpha(outline.color.a);
  // A spread of 0.00025 lies halfway, so the width is 2.5.
  outline.outlineWidth =
      std::lerp(kThinWidth, kWideWidth, (spread - kThinSpread) / (kWideSpread - kThinSpread));
}

Ref<Node> TakeFromPool(std::string_view templateName) {
  if (!PoolManager::Instance) {
    // The template's manager must set PoolManager::Instance as it is created, since the next step
    // uses it at once.
    Instantiate(LoadTemplate("rig/RigPool"));
  }
  const Ref<Node> viewer = PoolManager::Instance->Instantiate(templateName, false);
  if (!viewer) {
    throw Error("the scene's pool has no template {}", templateName);
  }
  return viewer;
}

void ReturnToPool(Node& viewer) {
  if (const auto pooled = viewer.Get<PoolBase::PooledObj>()) {
    pooled->Release();
  }
}

void PlaceUnder(Node& viewer, const NodeArg& parent) {
  viewer.SetParent(parent, Keep::Local);
  ClientUtil::InitTransform(viewer);
  ClientUtil::SetLayerRecursive(viewer, parent->Layer(), true);
}

float RandomStandSpeed(float usualSpeed) {
  // A usual speed of 0.66 gives about 0.63 to 0.69.
  return Random::Range(0.95f, 1.05f) * usualSpeed;
}

Tween PulseOutline(Component& viewer, float standSpeed, std::function<void(float)> setSpread) {
  return Tween::Value(&viewer, kThinSpread, kWideSpread, standSpeed * 0.75f, std::move(setSpread))
      .With(Ease::InOutSine)
      .PingPong();
}

Material ChooseMaterial(std::string_view materialType, Material usual, Material effect,
                        Material eventScene) {
  // Any other type, an empty one included, gives the usual material; MonsterAnimViewer::TakePiece
  // relies on that.
  if (materialType == "Effect") {
    return effect;
  }
  return materialType == "EventScene" ? eventScene : usual;
}

bool IsWeapon(const Node& piece) {
  return Contains(piece.Name(), "wp_");
}

}  // namespace orvalen::RigSupport
