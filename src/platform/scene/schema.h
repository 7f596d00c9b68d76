#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/argument.h"
#include "platform/scene/component.h"

namespace orvalen {

class CopyMap;
class SceneContext;
struct Schema;

// One value of a component or record that scene files set and copies carry. The object is a
// `Component*` for components, and the record's own address for records.
struct SceneField {
  std::string name;
  // A reference that the file must set.
  bool required = false;
  std::function<void(void* object, std::string_view text, const SceneContext&)> read;
  std::function<void(void* from, void* to, const CopyMap&)> copy;
  // References only.
  std::function<bool(void* object)> isSet;
  // References only: takes the entity if it has the right type, and says so.
  std::function<bool(void* object, Entity& entity)> tryBind;
  // Records only: the record to fill, newly appended if the field is a list.
  std::function<void*(void* object)> openRecord;
  const std::type_info* recordType = nullptr;
  // Numbers, switches, vectors and colours only: how a clip writes it.
  std::function<void(void* object, const Vec4& value)> animate;
};

// A method that scene files, clips and Node::Send call by name.
struct SceneMethod {
  using ArgumentReader = Argument (*)(std::string_view text, const SceneContext&);

  std::string name;
  std::vector<ArgumentReader> parameters;
  std::function<void(Component&, const Arguments&)> call;
};

// What COMPONENT or SCENE_RECORD declared about a type. The lists include those of its bases.
struct Schema {
  std::string name;
  std::type_index type;
  // Null for records and abstract components.
  std::shared_ptr<Component> (*make)() = nullptr;
  std::vector<SceneField> fields = {};
  std::vector<SceneMethod> methods = {};
  // Cleared once the base's entries have been merged in.
  const std::type_info* base = nullptr;

  const SceneField* FindField(std::string_view fieldName) const;
  const SceneMethod* FindMethod(std::string_view methodName) const;

  static void Register(Schema schema);
  static const Schema* Find(std::string_view typeName);
  static const Schema* Find(const std::type_info& type);

  // The attribute, on a node with no component that has such a field, adds this component.
  static void RegisterShorthand(std::string attribute, std::string typeName);
  static const Schema* FindShorthand(std::string_view attribute);
};

// The component's HANDLER of that name, or null.
const SceneMethod* FindHandler(const Component& component, std::string_view name);

// A type's name as its source spells it, without the game's namespace.
std::string TypeName(const std::type_info& type);

}  // namespace orvalen
