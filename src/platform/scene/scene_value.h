#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/scene/handler.h"
#include "platform/scene/node.h"

namespace orvalen {

// Where an attribute was written, which decides what its references mean.
class SceneContext {
 public:
  virtual ~SceneContext() = default;
  // The node of the component that is being filled.
  virtual Node& Here() const = 0;
  // "#id", "#id/Child", "./Child", "..", "@Template", or any of them ending in "/*".
  virtual std::vector<Entity*> Resolve(std::string_view reference) const = 0;
};

// Redirects references from the entities of a tree to their copies.
class CopyMap {
 public:
  void Add(const Entity& original, Entity& copy) { copies_[&original] = &copy; }
  template <class T>
  Ref<T> operator()(const Ref<T>& ref) const {
    const auto found = copies_.find(ref.Get());
    return found == copies_.end() ? ref : Ref<T>(static_cast<T*>(found->second));
  }

 private:
  std::unordered_map<const Entity*, Entity*> copies_;
};

// Lets scene files name the colours of a theme. The lookup returns nothing for an unknown name.
void SetColorNames(std::function<std::optional<Color>(std::string_view)> lookup);

// The readers behind SceneValue. Each throws on text it does not understand.
namespace scene_text {
bool ReadBool(std::string_view text);
long long ReadInteger(std::string_view text);
float ReadFloat(std::string_view text);
// Between `least` and `most` numbers, apart by blanks or commas.
std::vector<float> ReadFloats(std::string_view text, std::size_t least, std::size_t most);
// One number for all axes, or two for x and y, or three.
Vec3 ReadScale(std::string_view text);
// One angle about z, or three.
Vec3 ReadAngles(std::string_view text);
// "#RRGGBB", "#RRGGBBAA" or a theme name, with an optional opacity: "night 0.6".
Color ReadColor(std::string_view text);
Handlers ReadHandlers(std::string_view text, const SceneContext& context);
// Splits at commas, and also at blanks unless the items have blanks of their own.
std::vector<std::string_view> SplitList(std::string_view text, bool atBlanks);
Entity& ResolveOne(std::string_view reference, const SceneContext& context);
[[noreturn]] void ThrowWrongType(Entity& entity, const std::type_info& wanted);
}  // namespace scene_text

// The entity as a T: itself, its node, or the first T on its node.
template <class T>
Ref<T> ViewAs(Entity& entity) {
  if (T* same = dynamic_cast<T*>(&entity)) {
    return same;
  }
  const NodeArg node(entity);
  if constexpr (std::same_as<T, Node>) {
    return node;
  } else {
    return node->template Get<T>();
  }
}

// How a field's type is read from an attribute. A type of your own needs no specialisation if it
// has `static T FromScene(std::string_view)`; nor does a `shared_ptr<T>` to an asset whose class
// has `static shared_ptr<T> Load(std::string_view)`. Both throw on a bad name.
template <class T>
struct SceneValue {};

template <class T>
concept SceneReadable = requires(std::string_view text, const SceneContext& context) {
  SceneValue<T>::Read(text, context);
};

template <>
struct SceneValue<bool> {
  static bool Read(std::string_view text, const SceneContext&) {
    return scene_text::ReadBool(text);
  }
};
template <std::integral T>
struct SceneValue<T> {
  static T Read(std::string_view text, const SceneContext&) {
    return static_cast<T>(scene_text::ReadInteger(text));
  }
};
template <std::floating_point T>
struct SceneValue<T> {
  static T Read(std::string_view text, const SceneContext&) { return scene_text::ReadFloat(text); }
};
template <class T>
  requires std::is_enum_v<T>
struct SceneValue<T> {
  static T Read(std::string_view text, const SceneContext&) { return ParseEnum<T>(text); }
};
template <class T>
  requires requires(std::string_view text) { T::FromScene(text); }
struct SceneValue<T> {
  static T Read(std::string_view text, const SceneContext&) { return T::FromScene(text); }
};
template <class T>
  requires requires(std::string_view text) { T::Load(text); }
struct SceneValue<std::shared_ptr<T>> {
  static std::shared_ptr<T> Read(std::string_view text, const SceneContext&) {
    return text.empty() ? nullptr : T::Load(text);
  }
};
template <>
struct SceneValue<std::string> {
  // "\n" is a line break.
  static std::string Read(std::string_view text, const SceneContext&);
};
template <>
struct SceneValue<Vec2> {
  // One number stands for both.
  static Vec2 Read(std::string_view text, const SceneContext&);
};
template <>
struct SceneValue<Vec3> {
  // One number stands for all three; with two, z is 0.
  static Vec3 Read(std::string_view text, const SceneContext&);
};
template <>
struct SceneValue<Vec4> {
  static Vec4 Read(std::string_view text, const SceneContext&);
};
template <>
struct SceneValue<Rect> {
  // "x y width height"
  static Rect Read(std::string_view text, const SceneContext&);
};
template <>
struct SceneValue<Color> {
  static Color Read(std::string_view text, const SceneContext&) {
    return scene_text::ReadColor(text);
  }
};
template <>
struct SceneValue<Handlers> {
  static Handlers Read(std::string_view text, const SceneContext& context) {
    return scene_text::ReadHandlers(text, context);
  }
};
template <SceneReadable T>
struct SceneValue<std::optional<T>> {
  static std::optional<T> Read(std::string_view text, const SceneContext& context) {
    return SceneValue<T>::Read(text, context);
  }
};

template <class T>
struct SceneValue<Ref<T>> {
  static Ref<T> Read(std::string_view text, const SceneContext& context) {
    return text.empty() || text == "none" ? Ref<T>()
                                          : Require(scene_text::ResolveOne(text, context));
  }
  static Ref<T> Require(Entity& entity) {
    const Ref<T> found = ViewAs<T>(entity);
    if (!found) {
      scene_text::ThrowWrongType(entity, typeid(T));
    }
    return found;
  }
};

template <class T>
struct SceneValue<std::vector<Ref<T>>> {
  static std::vector<Ref<T>> Read(std::string_view text, const SceneContext& context) {
    std::vector<Ref<T>> refs;
    for (const std::string_view item : scene_text::SplitList(text, true)) {
      if (item == "none") {
        refs.emplace_back();
        continue;
      }
      for (Entity* entity : context.Resolve(item)) {
        refs.push_back(SceneValue<Ref<T>>::Require(*entity));
      }
    }
    return refs;
  }
};

template <class T>
constexpr bool kIsRef = false;
template <class T>
constexpr bool kIsRef<Ref<T>> = true;

template <SceneReadable T>
  requires(!kIsRef<T>)
struct SceneValue<std::vector<T>> {
  static std::vector<T> Read(std::string_view text, const SceneContext& context) {
    std::vector<T> items;
    for (const std::string_view item : scene_text::SplitList(text, std::is_scalar_v<T>)) {
      items.push_back(SceneValue<T>::Read(item, context));
    }
    return items;
  }
};

}  // namespace orvalen
