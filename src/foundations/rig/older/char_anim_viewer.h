#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "foundations/rig/older/anim_viewer_base.h"

namespace orvalen {

// One part that an older hero figure wears.
struct CharPartsData {
  enum class PartType {
    cs_hat,
    cs_pant,
    cs_top,
    glass,
    hair,
    mst,
    skin,
    wp_1,
    wp_2,
    wp_sh,
    wp_st,
    eff
  };

  PartType type = PartType::cs_hat;
  std::string name;
  Color color;
};

// The older hero rig. Its template holds the whole skeleton, which it only dresses.
class CharAnimViewer : public AnimViewerBase {
 public:
  // Finds the skeleton's pieces; with `clear`, again.
  void InitParts(bool clear);
  void FirstFrameEvent(std::string param) override;
  void OnWake() override;

  std::vector<Ref<CharParts>> defaultHideObjs;

  std::vector<CharPartsData> parts;
  std::map<std::string, std::vector<Ref<CharParts>>> dicCreatedParts;
  std::set<std::string> defaltHideObjNames;

 protected:
  void SetPartsData(std::string_view data, size_t& index) override;
  void Create(std::string_view layerName, std::string_view material) override;
  void ClearParts() override;
  void LoadAnimation() override;

 private:
  void Dress(const CharPartsData& part, std::string_view layerName, std::string_view material,
             const std::set<std::string>& onlyPieces = {});
};

}  // namespace orvalen
