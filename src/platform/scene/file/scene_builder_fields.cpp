/*
 * Reads the collected text into the fields of components and records. FillFields goes through the
 * fillings, Fill looks for a value for each field of the schema, and FillRecord calls Fill again
 * for nested records. A reference is resolved through a Context for the scope in which its value
 * was written, so CreateNodes must have registered the ids first. Descend also serves the
 * overrides, while the tree is still being built.
 */
#include <algorithm>
#include <ranges>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/file/scene_builder.h"
#include "platform/scene/file/scene_library.h"
#include "platform/scene/scene_value.h"
#include "platform/scene/schema.h"

namespace orvalen {

class SceneBuilder::Context final : public SceneContext {
 public:
  Context(const SceneBuilder& builder, const Scope& scope, Node& node)
      : builder_(builder), scope_(scope), node_(node) {}

  Node& Here() const override { return node_; }

  std::vector<Entity*> Resolve(std::string_view reference) const override {
    if (reference.starts_with('@')) {
      return {builder_.library_.Template(reference.substr(1)).Get()};
    }
    if (!reference.starts_with('#') && !reference.starts_with('.')) {
      throw Error("a reference begins with #, . or @");
    }
    Entity* entity = &node_;
    for (const std::string& step : SplitWords(reference, "/")) {
      if (step == "*") {
        return ChildrenOf(*entity);
      }
      // A step with # looks in the scope's ids and ignores where the path has got to; other steps
      // go on from the current entity.
      entity = step.starts_with('#') ? WithId(step.substr(1)) : builder_.Descend(*entity, step);
    }
    return {entity};
  }

 private:
  Entity* WithId(std::string_view id) const {
    const auto found = scope_.ids.find(id);
    if (found == scope_.ids.end()) {
      throw Error("nothing has the id \"{}\"", id);
    }
    return found->second;
  }

  static std::vector<Entity*> ChildrenOf(Entity& entity) {
    std::vector<Entity*> children;
    for (const Ref<Node>& child : NodeArg(entity)->Children()) {
      children.push_back(child.Get());
    }
    return children;
  }

  const SceneBuilder& builder_;
  const Scope& scope_;
  Node& node_;
};

// One step of a path: an id inside the template that the node uses, or a child's name.
Entity* SceneBuilder::Descend(Entity& from, std::string_view step) const {
  Node& node = *NodeArg(from);
  // Ids come before child names, and the outermost template is asked first, so its id hides the
  // same id of a template within it. The result may be a component; the next step then starts from
  // its node.
  if (const auto inner = innerScopes_.find(&node); inner != innerScopes_.end()) {
    for (const Scope* scope : inner->second) {
      if (const auto found = scope->ids.find(step); found != scope->ids.end()) {
        return found->second;
      }
    }
  }
  Node* next = step == "." ? &node : step == ".." ? node.ParentPtr() : node.Find(step).Get();
  if (!next) {
    throw Error("{} has nothing called \"{}\"", node.Path(), step);
  }
  return next;
}

void SceneBuilder::FillFields() {
  // Filling may make the library build other templates, but those use a builder of their own, so
  // fillings_ does not change during this loop.
  for (const Filling& filling : fillings_) {
    Fill(filling, filling.component, filling.component->node());
  }
}

void SceneBuilder::Fill(const Filling& filling, void* object, Node& node) {
  // Values stand in the order they were added. If a template gave A and its user B, the search
  // from the back finds B, and A is never read.
  const auto latestFirst = std::views::reverse(filling.values);
  for (const SceneField& field : filling.schema->fields) {
    const auto value = std::ranges::find(latestFirst, field.name, &Attribute::name);
    if (value != latestFirst.end()) {
      Interpret(*value, [&] {
        if (!field.read) {
          throw Error("write it as a child element, <{} .../>", field.name);
        }
        field.read(object, value->value, Context(*this, *value->place.scope, node));
      });
    } else if (field.tryBind && filling.component) {
      // Records have no component in their filling and are therefore not bound by name.
      BindByName(field, filling, object, node);
    }
    if (field.required && !field.isSet(object)) {
      Fail(filling.place, fmt::format("{} needs {}", filling.schema->name, field.name));
    }
    for (const auto& [element, scope] : filling.records) {
      if (element->tag == field.name) {
        FillRecord(field, *element, *scope, object, node);
      }
    }
  }
}

void SceneBuilder::FillRecord(const SceneField& field, const SceneElement& element, Scope& scope,
                              void* object, Node& node) {
  Filling record{Schema::Find(*field.recordType), {&scope, element.line}};
  if (!record.schema) {
    Fail(record.place, fmt::format("{} needs a SCENE_RECORD", TypeName(*field.recordType)));
  }
  record.values = Expand(element, scope);
  // Fill walks the fields of the schema and would pass over a name it does not know, so unknown
  // attributes have to be caught here.
  for (const Attribute& attribute : record.values) {
    if (!record.schema->FindField(attribute.name)) {
      Fail(record.place, fmt::format("{} has no field {}", record.schema->name, attribute.name));
    }
  }
  for (const SceneElement& child : element.children) {
    const SceneField* inner = record.schema->FindField(child.tag);
    if (!inner || !inner->openRecord) {
      Fail({&scope, child.line},
           fmt::format("{} has no record {}", record.schema->name, child.tag));
    }
    record.records.emplace_back(&child, &scope);
  }
  Fill(record, field.openRecord(object), node);
}

// A reference that the file does not mention takes the object below the node with its name as id.
void SceneBuilder::BindByName(const SceneField& field, const Filling& filling, void* object,
                              Node& node) const {
  // The scope in which the component was written comes first, then the templates that its node is
  // the top of.
  std::vector<const Scope*> scopes = {filling.place.scope};
  if (const auto inner = innerScopes_.find(&node); inner != innerScopes_.end()) {
    scopes.insert(scopes.end(), inner->second.begin(), inner->second.end());
  }
  for (const Scope* scope : scopes) {
    const auto found = scope->ids.find(field.name);
    // The check against node keeps an id elsewhere in the file from being bound. If tryBind
    // declines, the next scope gets its turn; if none fits, the field stays as it is, and only a
    // required field makes that an error.
    if (found != scope->ids.end() && NodeArg(found->second)->IsWithin(node) &&
        field.tryBind(object, *found->second)) {
      return;
    }
  }
}

}  // namespace orvalen
