#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/file/scene_document.h"
#include "platform/scene/node.h"

namespace orvalen {

class SceneLibrary;
struct Schema;
struct SceneField;

// Builds the dormant tree of one file in two passes: first every node and component, then the
// fields, whose references may point anywhere in the tree.
class SceneBuilder {
 public:
  explicit SceneBuilder(SceneLibrary& library) : library_(library) {}

  std::vector<std::shared_ptr<Node>> CreateNodes(const SceneDocument& document);
  void FillFields();

 private:
  struct Scope;
  class Context;

  // Where something was written. A template's argument keeps the place of its caller.
  struct Place {
    Scope* scope = nullptr;
    int line = 0;
  };
  struct Attribute {
    std::string name;
    std::string value;
    Place place;
  };
  using Attributes = std::vector<Attribute>;

  // One file, or one use of a template: ids and parameters mean something only within it.
  struct Scope {
    const SceneDocument* document;
    const Scope* user;
    std::map<std::string, Entity*, std::less<>> ids = {};
    std::map<std::string, Attribute, std::less<>> parameters = {};
  };

  // What the file says about one component or record. Of two values for a field, the later holds.
  struct Filling {
    const Schema* schema;
    Place place;
    Component* component = nullptr;
    Attributes values = {};
    std::vector<std::pair<const SceneElement*, Scope*>> records = {};
  };

  [[noreturn]] static void Fail(const Place& place, std::string_view reason);
  template <class Action>
  static void Interpret(const Attribute& attribute, Action action);
  static Attributes Expand(const SceneElement& element, Scope& scope);
  static std::optional<Attribute> Take(Attributes& attributes, std::string_view name);

  Scope& OpenScope(const SceneDocument& document, const Scope* user, Attributes& arguments);
  std::shared_ptr<Node> CreateNode(const SceneElement& element, Scope& scope, Node* parent);
  std::shared_ptr<Node> UseTemplate(const Attribute& use, Attributes& arguments, Node* parent);
  Filling& ComponentFor(const SceneElement& element, Scope& scope, Node& node);
  Filling& AddComponent(const Schema& schema, const Place& place, Node& node);
  void Configure(const SceneElement& element, Scope& scope, Attributes attributes, Node& node,
                 Filling* filling, bool ownsNode);
  void AddChild(const SceneElement& element, Scope& scope, Node& node);
  void ApplyOverride(const SceneElement& element, Scope& scope, Node& node);
  void RouteToComponent(const Attribute& attribute, Node& node);
  static bool SetNodeAttribute(const Attribute& attribute, Node& node);

  Entity* Descend(Entity& from, std::string_view step) const;
  void Fill(const Filling& filling, void* object, Node& node);
  void FillRecord(const SceneField& field, const SceneElement& element, Scope& scope, void* object,
                  Node& node);
  void BindByName(const SceneField& field, const Filling& filling, void* object, Node& node) const;

  SceneLibrary& library_;
  std::deque<Scope> scopes_;
  std::deque<Filling> fillings_;
  std::unordered_map<const Component*, Filling*> fillingOf_;
  // The scopes of the templates that a node is the top of, outermost first.
  std::unordered_map<const Node*, std::vector<const Scope*>> innerScopes_;
};

template <class Action>
void SceneBuilder::Interpret(const Attribute& attribute, Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    Fail(attribute.place, attribute.name + "=\"" + attribute.value + "\": " + error.what());
  }
}

}  // namespace orvalen
