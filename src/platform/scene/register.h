/*
 * Turns a COMPONENT declaration into a Schema while static objects are initialized. Each macro
 * entry becomes a small typed struct, the matching Builder::Add turns that into closures that take
 * an untyped object, and Register hands over the finished schema. The closures get back to the
 * real type through Cast, so whoever calls them must pass the address that Cast expects. Handler
 * arguments make a similar round trip: ReadArgument stores them in a variant when the file is
 * read, and TakeArgument takes them out when the method is called.
 */
#pragma once

// Makes a component known to scene files. Include this in the component's .cpp only:
//
//   COMPONENT(NotiPopupView, BASE(MenuView), FIELD(label), OPTIONAL(titleText),
//   HANDLER(OnYesClick));
//
// BASE(B)                  inherits the entries of another COMPONENT. Not needed for Behaviour.
// FIELD(x)                 a public member. A Ref must be set by the file, or the load fails.
// OPTIONAL(x)              a Ref that may stay empty.
// PROPERTY(x, Get, Set)    attribute x through a getter and a setter, called before OnWake.
// HANDLER(Method)          callable by name; one that returns a Routine is started.
// SHORTHAND(x)             `x="..."` on a plain <Node> adds this component to it.
//
// Entries are applied in this order, whatever the order of the attributes. Instantiate copies
// exactly these values, so everything a scene file sets must be readable back through them.

#include <type_traits>
#include <utility>

#include "platform/core/reflect.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene_value.h"
#include "platform/scene/schema.h"

namespace orvalen::schema_detail {

// Member is a whole pointer-to-member type, because the class in it may be a base of Self when the
// member is inherited.
template <class Member>
struct OptionalEntry {
  const char* name;
  Member member;
};
template <class Getter, class Setter>
struct PropertyEntry {
  const char* name;
  Getter get;
  Setter set;
};
template <class Method>
struct HandlerEntry {
  const char* name;
  Method method;
};
struct ShorthandEntry {
  const char* name;
};

template <class T>
constexpr bool kIsVector = false;
template <class T>
constexpr bool kIsVector<std::vector<T>> = true;

// For a component, the untyped pointer must hold the address of its Component part, which can
// differ from the address of Self when there are several bases. Going through Component lets the
// compiler adjust it. For a record, it is the address of the struct itself.
template <class Self>
Self& Cast(void* object) {
  if constexpr (std::derived_from<Self, Component>) {
    return static_cast<Self&>(*static_cast<Component*>(object));
  } else {
    return *static_cast<Self*>(object);
  }
}

void CopyRecord(const std::type_info& type, void* from, void* to, const CopyMap& map);
Handlers CopyHandlers(const Handlers& handlers, const CopyMap& map);
[[noreturn]] void ThrowBadArgument(std::size_t index, const std::type_info& wanted);

// Refs and handlers go through the map, also when they sit inside lists or records. Their branches
// must stay ahead of SceneReadable: a type that passes both tests would otherwise be returned as
// it is, still referring to whatever the original refers to.
template <class T>
T CopyValue(const T& value, const CopyMap& map) {
  if constexpr (kIsRef<T>) {
    return map(value);
  } else if constexpr (std::same_as<T, Handlers>) {
    return CopyHandlers(value, map);
  } else if constexpr (kIsVector<T>) {
    T items;
    for (const auto& item : value) {
      items.push_back(CopyValue<typename T::value_type>(item, map));
    }
    return items;
  } else if constexpr (SceneReadable<T>) {
    return value;
  } else {
    T record{};
    // The closures of a SceneField take plain void pointers for both sides, hence the const_cast.
    // The record starts from its default values, so T must be default constructible.
    CopyRecord(typeid(T), const_cast<T*>(&value), &record, map);
    return record;
  }
}

template <class T>
constexpr bool kIsAnimatable = std::is_arithmetic_v<T> || std::same_as<T, Vec2> ||
                               std::same_as<T, Vec3> || std::same_as<T, Color>;

// Narrows four animated channels to T. A single number uses x alone, and an integer drops the
// fraction, so 2.9 becomes 2.
template <class T>
T FromAnimated(const Vec4& value) {
  // Tested before the other arithmetic types, since a plain cast would make 0.5 true. Here a value
  // that rises from 0 to 1 turns true when it reaches 1.
  if constexpr (std::same_as<T, bool>) {
    return value.x >= 1;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(value.x);
  } else if constexpr (std::same_as<T, Color>) {
    return Color{value.x, value.y, value.z, value.w};
  } else {
    return T(value);
  }
}

// `get` and `set` reach the value from the untyped object.
template <class T, class Get, class Set>
SceneField MakeField(std::string_view name, Get get, Set set) {
  SceneField field;
  field.name = name;
  // The closures outlive this call, so they hold get and set by value.
  field.copy = [get, set](void* from, void* to, const CopyMap& map) {
    set(to, CopyValue<T>(get(from), map));
  };
  // Without this, read stays empty, and MakeMemberField offers openRecord for the field instead.
  if constexpr (SceneReadable<T>) {
    field.read = [set](void* object, std::string_view text, const SceneContext& context) {
      set(object, SceneValue<T>::Read(text, context));
    };
  }
  // An empty isSet also marks the field as no Ref, which is how FIELD decides whether it is
  // required.
  if constexpr (kIsRef<T>) {
    field.isSet = [get](void* object) { return static_cast<bool>(get(object)); };
    field.tryBind = [set](void* object, Entity& entity) {
      // The decltype is never evaluated and just names the type the Ref points to. When the entity
      // has no such view, the field keeps its value and the result is false.
      const T found = ViewAs<std::remove_pointer_t<decltype(T().Get())>>(entity);
      if (found) {
        set(object, found);
      }
      return static_cast<bool>(found);
    };
  }
  if constexpr (kIsAnimatable<T>) {
    field.animate = [set](void* object, const Vec4& value) { set(object, FromAnimated<T>(value)); };
  }
  return field;
}

// Owner is deduced apart from Self, since for an inherited member &Self::x has the type of the
// base that declares it.
template <class Self, class T, class Owner>
SceneField MakeMemberField(std::string_view name, T Owner::* member) {
  // Returns a reference, so that the same closure can read the member, assign to it and give out
  // its address.
  const auto get = [member](void* object) -> T& { return Cast<Self>(object).*member; };
  SceneField field =
      MakeField<T>(name, get, [get](void* object, T value) { get(object) = std::move(value); });
  if constexpr (!SceneReadable<T> && kIsVector<T>) {
    field.recordType = &typeid(typename T::value_type);
    // Opening a record appends a new item. Its address is good until the list next grows, as that
    // may move the items, so one item must be filled before the next is opened.
    field.openRecord = [get](void* object) -> void* { return &get(object).emplace_back(); };
  } else if constexpr (!SceneReadable<T>) {
    field.recordType = &typeid(T);
    // A single record is filled in place: opening it again gives the same object with the values
    // it has by then.
    field.openRecord = [get](void* object) -> void* { return &get(object); };
  }
  return field;
}

// Widens the value to what the variant holds: a Ref of whatever type becomes Ref<Entity>, and an
// enum becomes int. TakeArgument reverses both, so the two must change together.
template <class T>
Argument ReadArgument(std::string_view text, const SceneContext& context) {
  const T value = SceneValue<T>::Read(text, context);
  if constexpr (kIsRef<T>) {
    return Ref<Entity>(value);
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<int>(value);
  } else {
    return value;
  }
}

template <class T>
T TakeArgument(const Arguments& arguments, std::size_t index) {
  // get_if returns null for a null variant pointer, so a missing argument ends in ThrowBadArgument
  // just like one of the wrong type.
  const Argument* argument = index < arguments.size() ? &arguments[index] : nullptr;
  if constexpr (kIsRef<T>) {
    if (const auto* entity = std::get_if<Ref<Entity>>(argument)) {
      // An unset or destroyed target is passed on as an empty T and is no error here.
      return *entity ? SceneValue<T>::Require(**entity) : T();
    }
  } else if constexpr (std::is_enum_v<T> || std::same_as<T, float>) {
    // An int is accepted for a float as well as for an enum: a held 3 arrives as 3.0. The reverse
    // is not, so a held 2.5 for an int parameter ends in the error.
    if (const int* number = std::get_if<int>(argument)) {
      return static_cast<T>(*number);
    }
  }
  // get_if<T> compiles only for a type that the variant itself lists, so typed Refs and enums must
  // be kept out at compile time.
  if constexpr (!kIsRef<T> && !std::is_enum_v<T>) {
    if (const T* value = std::get_if<T>(argument)) {
      return *value;
    }
  }
  ThrowBadArgument(index, typeid(T));
}

// The type in which a parameter's argument is held.
template <class T>
using Held = std::conditional_t<std::same_as<std::remove_cvref_t<T>, std::string_view>, std::string,
                                std::remove_cvref_t<T>>;

template <class Self, class Result, class... Parameters, class Method>
SceneMethod MakeMethod(const char* name, Method method) {
  const auto call = [method](Component& component, const Arguments& arguments) {
    // Expands Parameters and Index side by side, so that parameter 0 takes arguments[0], and so
    // on. The values taken out are temporaries that last until the call returns, which is long
    // enough for parameters that are references or string views.
    [&]<std::size_t... Index>(std::index_sequence<Index...>) {
      Self& self = static_cast<Self&>(component);
      if constexpr (std::same_as<Result, Routine>) {
        // Calling the method merely creates the coroutine; without StartRoutine it would be
        // destroyed at once, having run nothing.
        self.StartRoutine((self.*method)(TakeArgument<Held<Parameters>>(arguments, Index)...));
      } else {
        (void)(self.*method)(TakeArgument<Held<Parameters>>(arguments, Index)...);
      }
    }(std::index_sequence_for<Parameters...>());
  };
  // There is one reader for each parameter, in order, so the length of this list is also the
  // number of arguments that a scene file must give.
  return {name, {&ReadArgument<Held<Parameters>>...}, call};
}

// Turns the entries of one declaration into a schema.
template <class Self>
struct Builder {
  Schema schema;

  template <class Base>
  void Add(BaseEntry<Self, Base>) {
    // The base must be a component too, so a record cannot inherit entries.
    static_assert(std::derived_from<Self, Base> && std::derived_from<Base, Component>);
    schema.base = &typeid(Base);
  }
  template <auto Member>
  void Add(FieldEntry<Self, Member> entry) {
    schema.fields.push_back(MakeMemberField<Self>(entry.name, Member));
    // Just Refs have isSet. Other types have no unset state to check, so FIELD does not make them
    // required.
    schema.fields.back().required = schema.fields.back().isSet != nullptr;
  }
  template <class Member>
  void Add(OptionalEntry<Member> entry) {
    schema.fields.push_back(MakeMemberField<Self>(entry.name, entry.member));
  }
  template <class Getter, class Setter>
  void Add(PropertyEntry<Getter, Setter> entry) {
    using T = Held<std::invoke_result_t<Getter, Self&>>;
    static_assert(SceneReadable<T>, "Scene files cannot read this type: see SceneValue.");
    // T is a value without const or reference, and a string view becomes std::string. The value
    // read therefore owns its text and does not depend on what the getter returned.
    schema.fields.push_back(MakeField<T>(
        entry.name,
        [get = entry.get](void* object) { return T(std::invoke(get, Cast<Self>(object))); },
        [set = entry.set](void* object, T value) {
          std::invoke(set, Cast<Self>(object), std::move(value));
        }));
  }
  template <class Result, class Owner, class... Parameters>
  void Add(HandlerEntry<Result (Owner::*)(Parameters...)> entry) {
    schema.methods.push_back(MakeMethod<Self, Result, Parameters...>(entry.name, entry.method));
  }
  // The pointer to a const method is a different type, which the overload above does not match.
  template <class Result, class Owner, class... Parameters>
  void Add(HandlerEntry<Result (Owner::*)(Parameters...) const> entry) {
    schema.methods.push_back(MakeMethod<Self, Result, Parameters...>(entry.name, entry.method));
  }
  void Add(ShorthandEntry entry) { Schema::RegisterShorthand(entry.name, schema.name); }
};

template <class Self, class... Entries>
bool Register(const char* name, Entries... entries) {
  // The name is filled in before the entries are added, because SHORTHAND reads it from the
  // schema.
  Builder<Self> builder{Schema{name, typeid(Self)}};
  // Abstract components and records get no make function.
  if constexpr (std::derived_from<Self, Component> && std::is_default_constructible_v<Self>) {
    builder.schema.make = []() -> std::shared_ptr<Component> { return Component::Make<Self>(); };
  }
  (builder.Add(entries), ...);
  Schema::Register(std::move(builder.schema));
  return true;
}

}  // namespace orvalen::schema_detail

// The entries are expanded inside the lambda, which is what lets their macros say Self. #Type
// makes the name exactly what is written here, including a namespace if there is one. __VA_OPT__
// drops the comma when there are no entries.
#define COMPONENT(Type, ...)                                                           \
  [[maybe_unused]] static const bool ORVALEN_UNIQUE_NAME(kRegistered) = [] {           \
    using Self = Type;                                                                 \
    return ::orvalen::schema_detail::Register<Self>(#Type __VA_OPT__(, ) __VA_ARGS__); \
  }()

// A plain struct that is the type of a field, or of a list field's items. Files write each one as
// a child element named after the field: <Rig><bufferPart template="@Part"/></Rig>.
#define SCENE_RECORD(Type, ...) COMPONENT(Type, __VA_ARGS__)

#define OPTIONAL(name)                                             \
  ::orvalen::schema_detail::OptionalEntry<decltype(&Self::name)> { \
    #name, &Self::name                                             \
  }
// decltype needs a single method, so an overloaded getter or setter does not compile here.
#define PROPERTY(name, Getter, Setter)                                                        \
  ::orvalen::schema_detail::PropertyEntry<decltype(&Self::Getter), decltype(&Self::Setter)> { \
    #name, &Self::Getter, &Self::Setter                                                       \
  }
#define HANDLER(name)                                             \
  ::orvalen::schema_detail::HandlerEntry<decltype(&Self::name)> { \
    #name, &Self::name                                            \
  }
// For an overloaded method: HANDLER_OVERLOAD(Show, void(bool)).
#define HANDLER_OVERLOAD(name, ...)                                                   \
  ::orvalen::schema_detail::HandlerEntry<std::type_identity_t<__VA_ARGS__> Self::*> { \
    #name, &Self::name                                                                \
  }
#define SHORTHAND(name)                      \
  ::orvalen::schema_detail::ShorthandEntry { \
    #name                                    \
  }
