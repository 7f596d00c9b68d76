/*
 * Turns the text of scene file attributes into numbers, vectors, colours, strings and handler
 * calls, and throws an Error for text that does not fit. Lists and handler calls are split by
 * SplitUnquoted, so single quotes protect the separators inside them. ReadHandler first finds the
 * component that has the method, then lets that method's own parameter readers convert the
 * arguments.
 */
#include "platform/scene/scene_value.h"

#include "platform/core/error.h"
#include "platform/core/strings.h"
#include "platform/scene/schema.h"

namespace orvalen {
namespace {

// A static inside a function exists by the time of its first use, whatever the order in which
// static objects are initialized. The lookup is empty until SetColorNames is called.
std::function<std::optional<Color>(std::string_view)>& ColorNames() {
  static std::function<std::optional<Color>(std::string_view)> lookup;
  return lookup;
}

// Splits at the separators that stand outside single quotes, and drops empty pieces.
std::vector<std::string_view> SplitUnquoted(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  size_t start = 0;
  // Goes one past the end so that the last piece is cut like the others: with a comma as
  // separator, "a, b" is cut at 1 and at 4. The quotes stay in the pieces, and after an unclosed
  // one the rest is a single piece.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\'') {
      quoted = !quoted;
    } else if (i == text.size() || (!quoted && separators.find(text[i]) != separators.npos)) {
      if (const std::string_view piece = Trim(text.substr(start, i - start)); !piece.empty()) {
        pieces.push_back(piece);
      }
      start = i + 1;
    }
  }
  return pieces;
}

Component* HandlerOn(const Node& node, std::string_view method) {
  // When several components have the method, the first in the node's list wins.
  for (const auto& component : node.ComponentList()) {
    if (FindHandler(*component, method)) {
      return component.get();
    }
  }
  return nullptr;
}

Component& FindTarget(std::string_view reference, std::string_view method,
                      const SceneContext& context) {
  if (reference.empty()) {
    // Starts at the current node and climbs, so the nearest node with such a handler is taken.
    for (const Node* node = &context.Here(); node; node = node->ParentPtr()) {
      if (Component* found = HandlerOn(*node, method)) {
        return *found;
      }
    }
    throw Error("no component on this node or above it has a HANDLER({})", method);
  }
  Entity& entity = scene_text::ResolveOne(reference, context);
  auto* named = dynamic_cast<Component*>(&entity);
  // A named component that has the handler is used itself, even if another on the same node has it
  // too. Otherwise the reference just picks the node, and its components are searched.
  if (Component* found =
          named && FindHandler(*named, method) ? named : HandlerOn(*NodeArg(entity), method)) {
    return *found;
  }
  throw Error("{} has no HANDLER({})", reference, method);
}

Handler ReadHandler(std::string_view text, const SceneContext& context) {
  const size_t open = text.find('(');
  const std::string_view callee = Trim(text.substr(0, open));
  // The last dot before the parenthesis separates target and method: "A.B.Show(0.5)" gives the
  // target "A.B" and the method "Show". Dots in the arguments do not count.
  const size_t dot = callee.rfind('.');
  Handler handler;
  handler.method = callee.substr(dot == callee.npos ? 0 : dot + 1);
  handler.target =
      FindTarget(callee.substr(0, dot == callee.npos ? 0 : dot), handler.method, context);
  // Without parentheses the number of arguments is not checked here. "Show()" is checked, and fits
  // a method without parameters.
  if (open == text.npos) {
    return handler;
  }
  if (!text.ends_with(')')) {
    throw Error("the arguments of {} have no closing parenthesis", handler.method);
  }
  const auto& parameters = FindHandler(*handler.target, handler.method)->parameters;
  // Drops both parentheses: in "Show(1, 2)" open is 4 and the size 10, so 4 characters are kept
  // from index 5. Splitting at commas alone lets an argument contain blanks.
  const auto arguments =
      scene_text::SplitList(text.substr(open + 1, text.size() - open - 2), false);
  if (arguments.size() != parameters.size()) {
    throw Error("{} takes {} arguments, not {}", handler.method, parameters.size(),
                arguments.size());
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    handler.arguments.push_back(parameters[i](arguments[i], context));
  }
  return handler;
}

}  // namespace

void SetColorNames(std::function<std::optional<Color>(std::string_view)> lookup) {
  ColorNames() = std::move(lookup);
}

namespace scene_text {

bool ReadBool(std::string_view text) {
  // The match is exact, so "True" is an error.
  if (text != "true" && text != "false" && text != "1" && text != "0") {
    throw Error("expected true or false");
  }
  return text == "true" || text == "1";
}

long long ReadInteger(std::string_view text) {
  const std::optional<int64_t> number = TryParseInt64(text);
  if (!number) {
    throw Error("expected a whole number");
  }
  return *number;
}

float ReadFloat(std::string_view text) {
  return ParseFloat(text);
}

std::vector<float> ReadFloats(std::string_view text, std::size_t least, std::size_t most) {
  std::vector<float> numbers;
  // Commas and blanks count alike, so "1,2", "1 2" and "1, 2" give the same numbers.
  for (const std::string_view item : SplitList(text, true)) {
    numbers.push_back(ParseFloat(item));
  }
  if (numbers.size() < least || numbers.size() > most) {
    throw least == most ? Error("expected {} numbers", least)
                        : Error("expected {} to {} numbers", least, most);
  }
  return numbers;
}

Vec3 ReadScale(std::string_view text) {
  std::vector<float> numbers = ReadFloats(text, 1, 3);
  // One number scales every axis, and a missing z is 1, which leaves that axis as it is: "2" gives
  // 2, 2, 2 and "2 3" gives 2, 3, 1.
  numbers.resize(3, numbers.size() == 1 ? numbers[0] : 1.0f);
  return {numbers[0], numbers[1], numbers[2]};
}

Vec3 ReadAngles(std::string_view text) {
  const std::vector<float> numbers = ReadFloats(text, 1, 3);
  if (numbers.size() == 2) {
    throw Error("expected one angle, about z, or three");
  }
  return numbers.size() == 1 ? Vec3(0, 0, numbers[0]) : Vec3(numbers[0], numbers[1], numbers[2]);
}

Color ReadColor(std::string_view text) {
  const std::vector<std::string_view> words = SplitList(text, true);
  std::optional<Color> color;
  // The first word is the colour and an optional second one replaces its alpha. With no words or
  // more than two, the colour stays unset and the error below is thrown.
  if (words.size() == 1 || words.size() == 2) {
    // Calling an empty std::function would throw, hence the test. Registered names come before
    // TryParse, which also gets the words that the lookup does not know.
    if (ColorNames() && !words[0].starts_with('#')) {
      color = ColorNames()(words[0]);
    }
    if (!color) {
      color = Color::TryParse(words[0]);
    }
  }
  if (!color) {
    throw Error("unknown colour \"{}\"", text);
  }
  return words.size() == 2 ? color->WithAlpha(ParseFloat(words[1])) : *color;
}

Handlers ReadHandlers(std::string_view text, const SceneContext& context) {
  Handlers handlers;
  for (const std::string_view call : SplitUnquoted(text, ";")) {
    handlers.Add(ReadHandler(call, context));
  }
  return handlers;
}

std::vector<std::string_view> SplitList(std::string_view text, bool atBlanks) {
  std::vector<std::string_view> items = SplitUnquoted(text, atBlanks ? ", \t\r\n" : ",");
  for (std::string_view& item : items) {
    // Quotes are removed after the empty pieces were dropped, so a quoted empty string survives:
    // "1,,''" gives two items, "1" and an empty one.
    if (item.size() >= 2 && item.starts_with('\'') && item.ends_with('\'')) {
      item = item.substr(1, item.size() - 2);
    }
  }
  return items;
}

Entity& ResolveOne(std::string_view reference, const SceneContext& context) {
  const std::vector<Entity*> found = context.Resolve(reference);
  // No match is as much an error as several, so callers can rely on exactly one object.
  if (found.size() != 1) {
    throw Error("{} must name one object, but names {}", reference, found.size());
  }
  return *found.front();
}

void ThrowWrongType(Entity& entity, const std::type_info& wanted) {
  throw Error("{} has no {}", NodeArg(entity)->Path(), TypeName(wanted));
}

}  // namespace scene_text

std::string SceneValue<std::string>::Read(std::string_view text, const SceneContext&) {
  // The doubled backslash is C++ escaping: the file holds a backslash followed by n, which becomes
  // a line break.
  return ReplaceAll(text, "\\n", "\n");
}

Vec2 SceneValue<Vec2>::Read(std::string_view text, const SceneContext&) {
  const std::vector<float> numbers = scene_text::ReadFloats(text, 1, 2);
  // With a single number, front and back are the same element, so "3" gives 3, 3.
  return {numbers.front(), numbers.back()};
}

Vec3 SceneValue<Vec3>::Read(std::string_view text, const SceneContext&) {
  std::vector<float> numbers = scene_text::ReadFloats(text, 1, 3);
  // Unlike in ReadScale, a missing z is 0: "2 3" gives 2, 3, 0, while "2" still fills all three.
  numbers.resize(3, numbers.size() == 1 ? numbers[0] : 0.0f);
  return {numbers[0], numbers[1], numbers[2]};
}

Vec4 SceneValue<Vec4>::Read(std::string_view text, const SceneContext&) {
  const std::vector<float> numbers = scene_text::ReadFloats(text, 4, 4);
  return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

Rect SceneValue<Rect>::Read(std::string_view text, const SceneContext& context) {
  const Vec4 numbers = SceneValue<Vec4>::Read(text, context);
  return {numbers.x, numbers.y, numbers.z, numbers.w};
}

}  // namespace orvalen
