#pragma once

#include "platform/core/math.h"
#include "platform/scene/node.h"

namespace orvalen {

class Camera;

// Where a page lies while it is shown from a picture of itself: no camera draws it.
int PhotoLayer();

// Aims `camera`, made under `parent` the first time, as `screen` looks, at the middle of the page
// that lies between the corners `low` and `high`, over just the page, to photograph what lies on
// the photo layer. A camera ignores its node's scale, so the page is measured in the world, as the
// eye turns.
void AimPagePhotoCamera(Ref<Camera>& camera, Node& parent, const Camera& screen, Vec3 low,
                        Vec3 high);

}  // namespace orvalen
