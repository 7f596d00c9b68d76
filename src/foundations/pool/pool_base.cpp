/*
 * Hands out idle copies of a template and creates a new one when none is left. A copy comes back
 * through Release, which makes it idle at once, or, if it releases itself, by being disabled,
 * which leaves it in the bins until the late step. The marker on each copy remembers the pool and
 * the template id, which is the key of its idle queue. AdoptionPool needs one late step more,
 * because it moves such copies under its own node first.
 */
#include "foundations/pool/pool_base.h"

#include <algorithm>

#include "platform/scene/register.h"

namespace orvalen {

COMPONENT(PoolBase);
COMPONENT(AdoptionPool);

void PoolBase::PooledObj::Init(Ref<PoolBase> pool, int id, bool releasesItself) {
  mom = std::move(pool);
  templateId = id;
  autoRelease = releasesItself;
}

void PoolBase::PooledObj::Release() {
  if (autoRelease) {
    return;
  }
  if (mom) {
    if (mom->IsAdoptionPool()) {
      node().SetParent(mom);
    }
    mom->MakeIdle(*this);
  }
  SetActive(false);
}

void PoolBase::PooledObj::OnDisabled() {
  if (autoRelease && mom && !World::Current().IsQuitting()) {
    mom->bins.emplace_back(this);
  }
}

// An entry in an adoption pool's alives is not removed here, as the late step there checks each
// copy before using it.
void PoolBase::PooledObj::OnDestroyed() {
  if (mom && !World::Current().IsQuitting()) {
    std::erase(mom->pools[templateId], this);
    std::erase(mom->bins, this);
  }
}

Ref<Node> PoolBase::Instantiate(const NodeArg& original, bool autoRelease) {
  std::deque<Ref<PooledObj>>& idle = pools[original->InstanceId()];
  while (!idle.empty()) {
    const NodeArg copy = idle.front();
    idle.pop_front();
    // An idle copy may have been destroyed in the meantime. It is dropped and the next one tried.
    if (copy) {
      copy->SetActive(true);
      return copy;
    }
  }
  return CreateCopy(original, nullptr, autoRelease)->node();
}

void PoolBase::PreLoad(const NodeArg& original, int count, bool autoRelease) {
  // Only idle copies count, not those in use: with 3 idle and a count of 12, 9 are created.
  const int missing = count - static_cast<int>(pools[original->InstanceId()].size());
  for (int i = 0; i < missing; ++i) {
    const Ref<PooledObj> copy = CreateCopy(original, this, autoRelease);
    MakeIdle(*copy);
    copy->SetActive(false);
    // Disabling a copy that releases itself puts it into the bins, although it is idle already.
    std::erase(bins, copy);
  }
}

void PoolBase::OnLateFrame() {
  for (const Ref<PooledObj>& copy : std::exchange(bins, {})) {
    if (copy) {
      MakeIdle(*copy);
    }
  }
}

void PoolBase::OnSceneLoaded(const std::string&) {
  for (auto& [templateId, idle] : pools) {
    std::erase_if(idle, [](const Ref<PooledObj>& copy) { return !copy; });
  }
}

// A copy that is returned twice must not be handed to two users.
void PoolBase::MakeIdle(PooledObj& copy) {
  std::deque<Ref<PooledObj>>& idle = pools[copy.templateId];
  if (std::find(idle.begin(), idle.end(), &copy) == idle.end()) {
    idle.emplace_back(copy);
  }
}

Ref<PoolBase::PooledObj> PoolBase::CreateCopy(const NodeArg& original, const NodeArg& parent,
                                              bool autoRelease) {
  // A template that carries a marker of its own passes it on to the copy, and Init then overwrites
  // its values.
  const Ref<PooledObj> marker = orvalen::Instantiate(original, parent)->GetOrAdd<PooledObj>();
  marker->Init(this, original->InstanceId(), autoRelease);
  return marker;
}

void AdoptionPool::OnLateFrame() {
  for (const Ref<PooledObj>& copy : std::exchange(alives, {})) {
    if (copy) {
      copy->node().SetParent(this);
      MakeIdle(*copy);
    }
  }
  // Comes after the loop, so that a copy binned before this step is adopted in the next one and
  // not in this.
  alives = std::exchange(bins, {});
}

}  // namespace orvalen
