#pragma once

#include "platform/scene/behaviour.h"

namespace orvalen {

class Grid;

// Makes a window as tall as the rows of its list, as far as the screen has room.
class ListWindow : public Behaviour {
 public:
  void OnLateFrame() override;

  Ref<Grid> grid;
  // The window's height without any rows.
  float frame = 0;
  // The part of the screen's height that it leaves free.
  float clearance = 0;
};

}  // namespace orvalen
