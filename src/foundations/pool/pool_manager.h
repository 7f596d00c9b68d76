#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/pool/pool_base.h"

namespace orvalen {

// The scene's pool of templates by name, from which the character rigs come.
class PoolManager : public AdoptionPool {
 public:
  // Empty while no loaded scene has one.
  static inline Ref<PoolManager> Instance;

  using PoolBase::Instantiate;
  using PoolBase::PreLoad;
  // Empty for a name that is not among the templates.
  Ref<Node> Instantiate(std::string_view templateName, bool autoRelease);
  void PreLoad(std::string_view templateName, int count, bool autoRelease);

  void OnWake() override;

  std::vector<Ref<Node>> templates;
  std::map<std::string, Ref<Node>, std::less<>> templatesByName;
};

}  // namespace orvalen
