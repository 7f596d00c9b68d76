/*
 * Lists the fields of a rig's base pose for reflection, from the list of nodes down to the axes of
 * their vectors.
 */
#include "foundations/rig/char_hierarchy.h"

#include "platform/core/reflect.h"

namespace orvalen {

REFLECT(CharHierarchyInfo::Axes, FIELD(x), FIELD(y), FIELD(z));
REFLECT(CharHierarchyInfo, FIELD(id), FIELD(parentId), FIELD(name), FIELD(partType), FIELD(pos),
        FIELD(angle), FIELD(scale), FIELD(order), FIELD(hideWhenFirst), FIELD(effMaterial),
        FIELD(alpha));
REFLECT(CharHierarchyList, FIELD(list));

}  // namespace orvalen
