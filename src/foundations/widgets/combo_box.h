#pragma once

#include <map>

#include "platform/motion/ease.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/handler.h"

namespace orvalen {

class Grid;
class Image;
class Label;
class Panel;

// A drop-down list of an "all" entry and the children of a grid. Each is a button.
class ComboBox : public Behaviour {
 public:
  static constexpr int kAll = -1;

  // Shows the text of the picked entry.
  Ref<Label> seledted;
  Ref<Image> arrow;
  Ref<Panel> dropDownPanel;
  Ref<Image> dropDownBack;
  Ref<Node> all;
  Ref<Grid> grid;
  Curve animCurve;
  // Gets the picked index.
  Handlers onValueChanged;
  std::map<int, Ref<Label>> dropDownMenuLabels;
  int selectedIndex = kAll;

  void Toggle();
  void Open();
  void Close();
  // Picks an entry.
  void OnClick(Ref<Node> elt);
  void UpdateSelectedLabel();

  void OnWake() override;

 private:
  void AddEntry(int index, const Ref<Node>& entry);
  void ShowPickedText();
  void AddOpeningTweens();
};

}  // namespace orvalen
