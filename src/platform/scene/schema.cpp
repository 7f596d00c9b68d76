/*
 * Keeps the table of declared types and answers lookups by type, by name and by shorthand
 * attribute. Register stores a schema as declared, and the first Find of it merges in the entries
 * of its base, which Find completes in the same way. Both kinds of lookup lead to the same stored
 * schema. The copy helpers at the end use these schemas to carry records and handlers over to a
 * copied tree.
 */
#include "platform/scene/schema.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/register.h"

namespace orvalen {
namespace {

struct Registry {
  std::unordered_map<std::type_index, Schema> byType;
  // Points into byType, whose elements stay in place when the table grows. A multimap, so that a
  // name used twice is reported by Find and not lost at registration.
  std::multimap<std::string, Schema*, std::less<>> byName;
  std::map<std::string, std::string, std::less<>> shorthands;
};

Registry& TheRegistry() {
  // Built on first call, so that types can register during static initialisation in any order.
  static Registry registry;
  return registry;
}

// Bases are merged on first use, because types register in no particular order.
const Schema* Completed(Schema& schema) {
  // Clearing the base first makes the merge happen once. It is not tried again if the base is
  // unknown at that moment, so bases must be registered before the first lookup.
  const std::type_info* baseType = std::exchange(schema.base, nullptr);
  if (const Schema* base = baseType ? Schema::Find(*baseType) : nullptr) {
    std::vector<SceneField> inherited;
    // A field redeclared under the same name replaces the inherited one. Inherited fields go in
    // front, while inherited methods go behind, where FindNamed reaches the type's own method
    // first.
    std::ranges::copy_if(base->fields, std::back_inserter(inherited),
                         [&](const SceneField& field) { return !schema.FindField(field.name); });
    schema.fields.insert(schema.fields.begin(), inherited.begin(), inherited.end());
    schema.methods.insert(schema.methods.end(), base->methods.begin(), base->methods.end());
  }
  return &schema;
}

template <class Entry>
const Entry* FindNamed(const std::vector<Entry>& entries, std::string_view name) {
  const auto found = std::ranges::find(entries, name, &Entry::name);
  return found == entries.end() ? nullptr : &*found;
}

}  // namespace

const SceneField* Schema::FindField(std::string_view fieldName) const {
  return FindNamed(fields, fieldName);
}

const SceneMethod* Schema::FindMethod(std::string_view methodName) const {
  return FindNamed(methods, methodName);
}

void Schema::Register(Schema schema) {
  Registry& registry = TheRegistry();
  Schema& stored = registry.byType.emplace(schema.type, std::move(schema)).first->second;
  registry.byName.emplace(stored.name, &stored);
}

const Schema* Schema::Find(std::string_view typeName) {
  const auto [first, last] = TheRegistry().byName.equal_range(typeName);
  if (std::distance(first, last) > 1) {
    throw Error("more than one component is declared as {}", typeName);
  }
  return first == last ? nullptr : Completed(*first->second);
}

const Schema* Schema::Find(const std::type_info& type) {
  const auto found = TheRegistry().byType.find(type);
  return found == TheRegistry().byType.end() ? nullptr : Completed(found->second);
}

void Schema::RegisterShorthand(std::string attribute, std::string typeName) {
  // The first registration of an attribute wins. The type is kept by name and looked up later, so
  // it may register after its shorthand.
  TheRegistry().shorthands.emplace(std::move(attribute), std::move(typeName));
}

const Schema* Schema::FindShorthand(std::string_view attribute) {
  const auto found = TheRegistry().shorthands.find(attribute);
  return found == TheRegistry().shorthands.end() ? nullptr : Find(found->second);
}

const SceneMethod* FindHandler(const Component& component, std::string_view name) {
  // Uses the object's dynamic type, so handlers declared by a derived component are found too.
  const Schema* schema = Schema::Find(typeid(component));
  return schema ? schema->FindMethod(name) : nullptr;
}

std::string TypeName(const std::type_info& type) {
  // The demangled text is allocated with malloc, hence std::free. It is null on failure, and then
  // the raw name is used.
  const std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), std::free);
  const std::string name = ReplaceAll(readable ? readable.get() : type.name(), "orvalen::", "");
  return ReplaceAll(name, "(anonymous namespace)::", "");
}

namespace schema_detail {

void CopyRecord(const std::type_info& type, void* from, void* to, const CopyMap& map) {
  const Schema* schema = Schema::Find(type);
  if (!schema) {
    throw Error("the field type {} needs a SCENE_RECORD or a SceneValue", TypeName(type));
  }
  for (const SceneField& field : schema->fields) {
    field.copy(from, to, map);
  }
}

Handlers CopyHandlers(const Handlers& handlers, const CopyMap& map) {
  Handlers copies;
  for (Handler handler : handlers.list) {
    // Handlers with code set are left out of the copy.
    if (handler.code) {
      continue;
    }
    // The loop works on its own copy of the handler, so the original keeps its target. Entities
    // outside the copied tree are not in the map and stay as they are.
    handler.target = map(handler.target);
    for (Argument& argument : handler.arguments) {
      if (auto* entity = std::get_if<Ref<Entity>>(&argument)) {
        *entity = map(*entity);
      }
    }
    copies.Add(std::move(handler));
  }
  return copies;
}

void ThrowBadArgument(std::size_t index, const std::type_info& wanted) {
  // The index counts from 0 and the message from 1.
  throw Error("argument {} is missing or is not a {}", index + 1, TypeName(wanted));
}

}  // namespace schema_detail
}  // namespace orvalen
