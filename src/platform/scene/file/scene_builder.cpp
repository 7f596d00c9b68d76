/*
 * Turns parsed elements into nodes and components and collects, for each component, the attribute
 * values and record elements that a later pass reads. CreateNodes opens a Scope for the file, and
 * CreateNode works down from there: attributes are expanded, a template is built in place if one
 * is used, and Configure sorts what remains between component, node and children. Configure and
 * AddChild call each other until the elements are used up. A template, its user and an override
 * add to the same Filling one after another, so FillFields has to wait until CreateNodes is done.
 */
#include "platform/scene/file/scene_builder.h"

#include <algorithm>
#include <cctype>

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/file/dormant_tree.h"
#include "platform/scene/file/scene_library.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_value.h"
#include "platform/scene/schema.h"

namespace orvalen {
namespace {

constexpr std::string_view kNodeTag = "Node";
constexpr std::string_view kParamsTag = "Params";

// Looks at the attributes as written, before parameters are put in. An at="$spot" therefore gives
// the element a node even if the argument turns out empty.
bool HasOwnNode(const SceneElement& element) {
  return element.tag == kNodeTag ||
         std::ranges::any_of(element.attributes, [](const auto& attribute) {
           return attribute.first == "name" || attribute.first == "at" || attribute.first == "use";
         });
}

// True for "$title", where the argument replaces the whole value. "$5" fails the letter test and
// stays plain text, and "${n}" is left to the replacement inside a text.
bool IsWholeParameter(std::string_view value) {
  return value.size() > 1 && value[0] == '$' &&
         std::isalpha(static_cast<unsigned char>(value[1])) &&
         std::ranges::all_of(value.substr(1),
                             [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

// Follows the chain of users outwards, so an error inside a template also names the files that led
// to it: "b.xml:4: reason (used by a.xml)".
void SceneBuilder::Fail(const Place& place, std::string_view reason) {
  std::string users;
  for (const Scope* user = place.scope->user; user; user = user->user) {
    users += " (used by " + user->document->file + ")";
  }
  throw Error("{}:{}: {}{}", place.scope->document->file, place.line, reason, users);
}

// The element's attributes with the template's arguments put in.
SceneBuilder::Attributes SceneBuilder::Expand(const SceneElement& element, Scope& scope) {
  const Place place{&scope, element.line};
  const auto argumentFor = [&](std::string_view name) -> const Attribute& {
    const auto found = scope.parameters.find(name);
    if (found == scope.parameters.end()) {
      Fail(place, fmt::format("<Params> declares no {}", name));
    }
    return found->second;
  };
  Attributes attributes;
  for (auto [name, value] : element.attributes) {
    if (IsWholeParameter(value)) {
      const Attribute& argument = argumentFor(value.substr(1));
      // An empty argument drops the attribute altogether, so the field counts as not mentioned.
      // Otherwise the attribute keeps the argument's place, and a reference in it is looked up
      // among the ids of the caller.
      if (!argument.value.empty()) {
        attributes.push_back({name, argument.value, argument.place});
      }
      continue;
    }
    // With n as 12, "Item ${n}!" has open at 5 and close at 8; four characters give way to "12"
    // and the search goes on at 7. Stepping past the inserted text keeps a "${" within an argument
    // from being expanded again.
    for (size_t open = value.find("${"); open != value.npos; open = value.find("${", open)) {
      const size_t close = std::min(value.find('}', open), value.size());
      const std::string& text = argumentFor(value.substr(open + 2, close - open - 2)).value;
      value.replace(open, close - open + 1, text);
      open += text.size();
    }
    attributes.push_back({name, value, place});
  }
  return attributes;
}

std::optional<SceneBuilder::Attribute> SceneBuilder::Take(Attributes& attributes,
                                                          std::string_view name) {
  const auto found = std::ranges::find(attributes, name, &Attribute::name);
  if (found == attributes.end()) {
    return std::nullopt;
  }
  Attribute taken = std::move(*found);
  attributes.erase(found);
  return taken;
}

std::vector<std::shared_ptr<Node>> SceneBuilder::CreateNodes(const SceneDocument& document) {
  Attributes noArguments;
  Scope& scope = OpenScope(document, nullptr, noArguments);
  std::vector<std::shared_ptr<Node>> roots;
  if (document.root.tag != "Scene") {
    roots.push_back(CreateNode(document.root, scope, nullptr));
  } else if (!document.root.attributes.empty()) {
    Fail({&scope, document.root.line}, "<Scene> takes no attributes");
  } else {
    for (const SceneElement& element : document.root.children) {
      roots.push_back(CreateNode(element, scope, nullptr));
    }
  }
  // Waits until the whole tree stands, because a user or an override may still change a layer
  // after the template's nodes were made.
  for (const auto& root : roots) {
    DormantTree::SpreadLayers(*root);
  }
  return roots;
}

// Takes the arguments that the file declares as parameters, and leaves the rest.
SceneBuilder::Scope& SceneBuilder::OpenScope(const SceneDocument& document, const Scope* user,
                                             Attributes& arguments) {
  // Places, fillings and innerScopes_ keep the address of this scope. A deque leaves its elements
  // where they are when it grows at the end; a vector would not.
  Scope& scope = scopes_.emplace_back(&document, user);
  for (const SceneElement& element : document.root.children) {
    if (element.tag == kParamsTag) {
      for (const auto& [name, fallback] : element.attributes) {
        // A fallback gets the place of the <Params> element, so a reference in it is looked up in
        // the template. An argument from the caller keeps the caller's place.
        scope.parameters[name] =
            Take(arguments, name).value_or(Attribute{name, fallback, {&scope, element.line}});
      }
    }
  }
  return scope;
}

std::shared_ptr<Node> SceneBuilder::CreateNode(const SceneElement& element, Scope& scope,
                                               Node* parent) {
  Attributes attributes = Expand(element, scope);
  std::shared_ptr<Node> node;
  // UseTemplate removes the declared parameters from attributes. What it leaves is applied below
  // to the template's top node, like the attributes of any other element.
  if (const std::optional<Attribute> use = Take(attributes, "use")) {
    node = UseTemplate(*use, attributes, parent);
  } else {
    node = DormantTree::NewNode(element.tag, parent);
  }
  // Sets only a default name: the file's stem for the top element, else the id, else the tag or
  // the template's own name. The id stays in the list for Configure to register, and a name=
  // attribute replaces the default there.
  if (&element == &scope.document->root) {
    node->SetName(std::string(FileStem(scope.document->file)));
  } else if (const auto id = std::ranges::find(attributes, "id", &Attribute::name);
             id != attributes.end()) {
    node->SetName(id->value);
  }
  Filling* filling = element.tag == kNodeTag ? nullptr : &ComponentFor(element, scope, *node);
  Configure(element, scope, std::move(attributes), *node, filling, true);
  return node;
}

std::shared_ptr<Node> SceneBuilder::UseTemplate(const Attribute& use, Attributes& arguments,
                                                Node* parent) {
  const SceneDocument* document = nullptr;
  Interpret(use, [&] {
    document = &library_.TemplateDocument(use.value);
    // Compares addresses, which works because the library hands out the same document for the same
    // path. If A uses B and B uses A, the walk from B's scope reaches A and fails here instead of
    // recursing without end.
    for (const Scope* outer = use.place.scope; outer; outer = outer->user) {
      if (outer->document == document) {
        throw Error("the template contains itself");
      }
    }
  });
  Scope& scope = OpenScope(*document, use.place.scope, arguments);
  std::shared_ptr<Node> node = CreateNode(document->root, scope, parent);
  std::vector<const Scope*>& inner = innerScopes_[node.get()];
  // If the template's top element itself uses a template, that inner call has already stored its
  // scope for the same node. Inserting at the front puts the outer one before it.
  inner.insert(inner.begin(), &scope);
  return node;
}

// A component that a template brought along is changed rather than doubled.
SceneBuilder::Filling& SceneBuilder::ComponentFor(const SceneElement& element, Scope& scope,
                                                  Node& node) {
  const Place place{&scope, element.line};
  const Schema* schema = Schema::Find(element.tag);
  if (!schema || !schema->make) {
    Fail(place, fmt::format("unknown component <{}>", element.tag));
  }
  for (const auto& component : node.ComponentList()) {
    Filling& existing = *fillingOf_.at(component.get());
    // Only a component written in another scope is taken over. Two elements with the same tag in
    // one file give two components, unless a template already brought one.
    if (existing.schema == schema && existing.place.scope != &scope) {
      return existing;
    }
  }
  return AddComponent(*schema, place, node);
}

SceneBuilder::Filling& SceneBuilder::AddComponent(const Schema& schema, const Place& place,
                                                  Node& node) {
  const std::shared_ptr<Component> component = schema.make();
  node.Attach(component);
  // fillingOf_ points into this deque, so fillings may be added at its end but not moved. Later
  // elements, overrides and routed attributes find a component's filling through that map.
  Filling& filling = fillings_.emplace_back(&schema, place, component.get());
  fillingOf_[component.get()] = &filling;
  return filling;
}

// Applies an element that stands for the node, for one of its components, or for both.
void SceneBuilder::Configure(const SceneElement& element, Scope& scope, Attributes attributes,
                             Node& node, Filling* filling, bool ownsNode) {
  if (const std::optional<Attribute> id = Take(attributes, "id")) {
    // The id names the component if the element stands for one, otherwise the node. It is
    // registered in the scope where it was written, so an id passed in as an argument belongs to
    // the caller's file.
    Entity* entity = filling ? static_cast<Entity*>(filling->component) : &node;
    if (!id->place.scope->ids.emplace(id->value, entity).second) {
      Fail(id->place, fmt::format("the id \"{}\" is used twice", id->value));
    }
  }
  Attributes forOthers;
  for (Attribute& attribute : attributes) {
    const bool namesNode = attribute.name == "name" || attribute.name == "at";
    // The order of these cases decides who gets an attribute: a field of the component comes
    // before a node attribute of the same name, such as scale, but name and at go to the node
    // regardless.
    if (filling && !namesNode && filling->schema->FindField(attribute.name)) {
      filling->values.push_back(std::move(attribute));
    } else if (filling && attribute.name == "enabled") {
      Interpret(attribute,
                [&] { filling->component->SetEnabled(scene_text::ReadBool(attribute.value)); });
    } else if (!ownsNode && !Schema::FindShorthand(attribute.name)) {
      Fail(attribute.place,
           fmt::format("{} has no field {} (for a node of its own, give it name= or at=)",
                       element.tag, attribute.name));
    } else if (!SetNodeAttribute(attribute, node)) {
      // Kept back until the children are done, since one of them may bring the component that has
      // this field.
      forOthers.push_back(std::move(attribute));
    }
  }
  for (const SceneElement& child : element.children) {
    const SceneField* field = filling ? filling->schema->FindField(child.tag) : nullptr;
    if (field && field->openRecord) {
      // Only noted here with its scope; its attributes are expanded and read when the fields are
      // filled.
      filling->records.emplace_back(&child, &scope);
    } else if (!ownsNode) {
      Fail({&scope, child.line},
           fmt::format("<{}> needs name= or at= to have children", element.tag));
    } else if (child.tag != kParamsTag || &element != &scope.document->root) {
      AddChild(child, scope, node);
    }
  }
  for (const Attribute& attribute : forOthers) {
    RouteToComponent(attribute, node);
  }
}

void SceneBuilder::AddChild(const SceneElement& element, Scope& scope, Node& node) {
  if (element.tag == "Override") {
    // Acts at once, so the path can lead only to nodes and components that have been created by
    // this point.
    ApplyOverride(element, scope, node);
  } else if (HasOwnNode(element)) {
    CreateNode(element, scope, &node);
  } else {
    Configure(element, scope, Expand(element, scope), node, &ComponentFor(element, scope, node),
              false);
  }
}

void SceneBuilder::ApplyOverride(const SceneElement& element, Scope& scope, Node& node) {
  Attributes attributes = Expand(element, scope);
  const std::optional<Attribute> path = Take(attributes, "of");
  if (!path) {
    Fail({&scope, element.line}, "<Override> needs of=");
  }
  Entity* target = &node;
  Interpret(*path, [&] {
    for (const std::string& step : SplitWords(path->value, "/")) {
      target = Descend(*target, step);
    }
  });
  // For a component, the values join its existing filling behind those already there, and the last
  // one counts. For a node there is no filling, and fields are routed to its components.
  const auto* component = dynamic_cast<Component*>(target);
  Configure(element, scope, std::move(attributes), *NodeArg(target),
            component ? fillingOf_.at(component) : nullptr, true);
}

void SceneBuilder::RouteToComponent(const Attribute& attribute, Node& node) {
  // The first component with such a field gets the value. A shorthand adds a component only if
  // none has the field.
  for (const auto& component : node.ComponentList()) {
    Filling& filling = *fillingOf_.at(component.get());
    if (filling.schema->FindField(attribute.name)) {
      filling.values.push_back(attribute);
      return;
    }
  }
  const Schema* schema = Schema::FindShorthand(attribute.name);
  if (!schema) {
    Fail(attribute.place,
         fmt::format("nothing on the node {} has a field {}", node.Name(), attribute.name));
  }
  AddComponent(*schema, attribute.place, node).values.push_back(attribute);
}

bool SceneBuilder::SetNodeAttribute(const Attribute& attribute, Node& node) {
  using Text = const std::string&;
  static const std::map<std::string_view, void (*)(Node&, Text)> kSetters = {
      {"name", [](Node& n, Text text) { n.SetName(text); }},
      {"tag", [](Node& n, Text text) { n.SetTag(text); }},
      {"layer", [](Node& n, Text text) { n.SetLayer(LayerByName(text)); }},
      {"active", [](Node& n, Text text) { n.SetActive(scene_text::ReadBool(text)); }},
      {"rot", [](Node& n, Text text) { n.SetLocalAngles(scene_text::ReadAngles(text)); }},
      {"scale", [](Node& n, Text text) { n.SetLocalScale(scene_text::ReadScale(text)); }},
      {"at",
       [](Node& n, Text text) {
         // ReadFloats is given the bounds 2 and 3, which the unchecked at[0] and at[1] depend on.
         // With two numbers, z becomes 0.
         const std::vector<float> at = scene_text::ReadFloats(text, 2, 3);
         n.SetLocalPosition({at[0], at[1], at.size() > 2 ? at[2] : 0});
       }},
  };
  const auto setter = kSetters.find(attribute.name);
  // False means only that the name is no node attribute, so the caller can try the components. A
  // value that cannot be read throws instead.
  if (setter == kSetters.end()) {
    return false;
  }
  Interpret(attribute, [&] { setter->second(node, attribute.value); });
  return true;
}

}  // namespace orvalen
