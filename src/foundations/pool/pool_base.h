#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/scene/behaviour.h"

namespace orvalen {

// Keeps idle copies of templates and hands them out again, oldest first.
class PoolBase : public Behaviour {
 public:
  // The marker on every copy that a pool creates.
  class PooledObj : public Behaviour {
   public:
    void Init(Ref<PoolBase> pool, int id, bool releasesItself);
    // Returns the copy to its pool. One that releases itself returns by being disabled instead.
    void Release();
    int GetTemplateId() const { return templateId; }

    void OnDisabled() override;
    void OnDestroyed() override;

    Ref<PoolBase> mom;
    int templateId = 0;
    bool autoRelease = true;
  };

  // A reused copy keeps its parent, its placement and the `autoRelease` it was created with.
  Ref<Node> Instantiate(const NodeArg& original, bool autoRelease);
  // Makes sure that at least `count` copies are idle.
  void PreLoad(const NodeArg& original, int count, bool autoRelease);
  virtual bool IsAdoptionPool() const { return false; }

  void OnLateFrame() override;
  void OnSceneLoaded(const std::string& sceneName) override;

  // Idle copies by their template's instance id.
  std::map<int, std::deque<Ref<PooledObj>>> pools;
  // Copies that released themselves since the last late step.
  std::vector<Ref<PooledObj>> bins;

 protected:
  void MakeIdle(PooledObj& copy);

 private:
  Ref<PooledObj> CreateCopy(const NodeArg& original, const NodeArg& parent, bool autoRelease);
};

// A pool that also takes returned copies back under its own node.
class AdoptionPool : public PoolBase {
 public:
  bool IsAdoptionPool() const override { return true; }
  void OnLateFrame() override;

  // Taken from the bins, and adopted in the next late step.
  std::vector<Ref<PooledObj>> alives;
};

}  // namespace orvalen
