#include "platform/core/type.h"

#include <algorithm>
#include <utility>

#include "platform/core/numeric.h"
#include "platform/core/strings.h"
#include "platform/core/type_of.h"

namespace orvalen {
namespace {

class ValueBuilder final : public ValueWriter {
 public:
  Value TakeResult() { return std::move(result_); }

  bool WantsComputedFields() const override { return false; }
  void Write(const Value& value) override { Add(value); }
  void WriteFloat(float number) override { Add(static_cast<double>(number)); }
  void WriteText(std::string_view text) override { Add(text); }
  void BeginList() override { open_.push_back({List()}); }
  void EndList() override { Close(); }
  void BeginDict() override { open_.push_back({Dict()}); }
  void Key(std::string_view key) override { open_.back().key = key; }
  void EndDict() override { Close(); }

 private:
  struct Container {
    Value value;
    std::string key;
  };

  void Add(Value value) {
    if (open_.empty()) {
      result_ = std::move(value);
    } else if (Container& parent = open_.back(); parent.value.IsList()) {
      parent.value.AsList().push_back(std::move(value));
    } else {
      parent.value.AsDict().Set(parent.key, std::move(value));
    }
  }

  void Close() {
    Value finished = std::move(open_.back().value);
    open_.pop_back();
    Add(std::move(finished));
  }

  std::vector<Container> open_;
  Value result_;
};

// JSON does not convert between kinds: "3" is no number and 3 is no text.
void RequireKind(bool matches, std::string_view expected, const Value& value, ReadRules rules) {
  if (rules != ReadRules::Copy && !matches) {
    throw Error("expected {}, found {}", expected, value.KindName());
  }
}

template <class Int>
Int ReadInteger(const Value& value, ReadRules rules) {
  RequireKind(value.IsNumber(), "a number", value, rules);
  if (rules == ReadRules::Request) {
    RequireKind(value.IsInteger(), "an integer", value, rules);
  }
  if (ReadsAsJson(rules)) {
    // A wider integer wraps, where a real saturates.
    return value.IsInteger() ? static_cast<Int>(value.ToInt64())
                             : TruncateTo<Int>(value.ToDouble());
  }
  const int64_t number = value.ToInt64();
  if (!std::in_range<Int>(number)) {
    throw Error("{} is out of range", number);
  }
  return static_cast<Int>(number);
}

std::unordered_map<std::type_index, const EnumTable*>& EnumTables() {
  static std::unordered_map<std::type_index, const EnumTable*> tables;
  return tables;
}

}  // namespace

FieldError::FieldError(std::string path, std::string reason)
    : Error("{}: {}", path, reason), path_(std::move(path)), reason_(std::move(reason)) {}

void FieldError::RethrowInField(std::string_view name) {
  try {
    throw;
  } catch (const FieldError& inner) {
    const std::string_view dot = inner.path_.starts_with('[') ? "" : ".";
    throw FieldError(fmt::format("{}{}{}", name, dot, inner.path_), inner.reason_);
  } catch (const Error& cause) {
    throw FieldError(std::string(name), cause.what());
  }
}

void FieldError::RethrowInElement(size_t index) {
  RethrowInField(fmt::format("[{}]", index));
}

Value Type::ToValue(const void* source) const {
  ValueBuilder builder;
  Write(source, builder);
  return builder.TakeResult();
}

void ListType::Read(void* target, const Value& value, ReadRules rules) const {
  static const List kNoElements;
  // The same-name copy makes a new record of whatever type from an object, and a list made so has
  // no elements.
  const bool empty = value.IsNull() || (rules == ReadRules::Copy && value.IsDict());
  const List& elements = empty ? kNoElements : value.AsList();
  Clear(target);
  for (size_t i = 0; i < elements.size(); ++i) {
    if (rules == ReadRules::Copy && elements[i].IsNull()) {
      continue;
    }
    try {
      Element().Read(Append(target), elements[i], rules);
    } catch (const Error&) {
      FieldError::RethrowInElement(i);
    }
  }
}

EnumTable::EnumTable(std::type_index id, std::string_view name, std::vector<Member> members)
    : name_(name), members_(std::move(members)) {
  EnumTables()[id] = this;
}

const EnumTable& EnumTable::Of(std::type_index id) {
  const auto found = EnumTables().find(id);
  if (found == EnumTables().end()) {
    throw Error("the enumeration {} has no REFLECT_ENUM", id.name());
  }
  return *found->second;
}

std::string EnumTable::NameOf(int64_t number) const {
  const auto member = std::ranges::find(members_, number, &Member::number);
  return member == members_.end() ? std::to_string(number) : std::string(member->name);
}

std::optional<int64_t> EnumTable::TryParse(std::string_view text) const {
  if (const std::optional<int> number = TryParseInt(text)) {
    return number;
  }
  // One name, as nearly always: a card's element and job are read whenever a player is loaded.
  if (text.find(',') == std::string_view::npos) {
    const auto member = std::ranges::find(members_, Trim(text), &Member::name);
    return member == members_.end() ? std::nullopt : std::optional(member->number);
  }
  int64_t combined = 0;
  for (const std::string& name : Split(text, ',')) {
    const auto member = std::ranges::find(members_, Trim(name), &Member::name);
    if (member == members_.end()) {
      return std::nullopt;
    }
    combined |= member->number;
  }
  return combined;
}

int64_t EnumTable::Parse(std::string_view text) const {
  if (const std::optional<int64_t> number = TryParse(text)) {
    return *number;
  }
  throw Error("\"{}\" is not a {}", text, name_);
}

int64_t EnumTable::Read(const Value& value) const {
  if (!value.IsText() && !value.IsInteger()) {
    throw Error("expected a {}, found {}", name_, value.KindName());
  }
  return value.IsText() ? Parse(value.AsText()) : value.ToInt();
}

#define DEFINE_INTEGER_TYPE(T)                                                      \
  template <>                                                                       \
  void LeafType<T>::Read(void* target, const Value& value, ReadRules rules) const { \
    As(target) = ReadInteger<T>(value, rules);                                      \
  }                                                                                 \
  template <>                                                                       \
  void LeafType<T>::Write(const void* source, ValueWriter& writer) const {          \
    writer.Write(As(source));                                                       \
  }

DEFINE_INTEGER_TYPE(int)
DEFINE_INTEGER_TYPE(uint32_t)
DEFINE_INTEGER_TYPE(int64_t)

template <>
void LeafType<float>::Read(void* target, const Value& value, ReadRules rules) const {
  RequireKind(value.IsNumber(), "a number", value, rules);
  As(target) = value.ToFloat();
}
template <>
void LeafType<float>::Write(const void* source, ValueWriter& writer) const {
  writer.WriteFloat(As(source));
}

template <>
void LeafType<double>::Read(void* target, const Value& value, ReadRules rules) const {
  RequireKind(value.IsNumber(), "a number", value, rules);
  As(target) = value.ToDouble();
}
template <>
void LeafType<double>::Write(const void* source, ValueWriter& writer) const {
  writer.Write(As(source));
}

template <>
void LeafType<bool>::Read(void* target, const Value& value, ReadRules rules) const {
  RequireKind(value.IsBool(), "true or false", value, rules);
  As(target) = value.ToBool();
}
template <>
void LeafType<bool>::Write(const void* source, ValueWriter& writer) const {
  writer.Write(As(source));
}

template <>
void LeafType<std::string>::Read(void* target, const Value& value, ReadRules rules) const {
  RequireKind(value.IsText() || value.IsNull(), "text", value, rules);
  As(target) = value.ToString();
}
template <>
void LeafType<std::string>::Write(const void* source, ValueWriter& writer) const {
  writer.WriteText(As(source));
}

template <>
void LeafType<DateTime>::Read(void* target, const Value& value, ReadRules) const {
  As(target) = value.ToDateTime();
}
template <>
void LeafType<DateTime>::Write(const void* source, ValueWriter& writer) const {
  writer.Write(As(source));
}

template <>
void LeafType<Value>::Read(void* target, const Value& value, ReadRules) const {
  As(target) = value;
}
template <>
void LeafType<Value>::Write(const void* source, ValueWriter& writer) const {
  writer.Write(As(source));
}

template <>
void LeafType<Dict>::Read(void* target, const Value& value, ReadRules) const {
  As(target) = value.IsNull() ? Dict() : value.AsDict().Copy();
}
template <>
void LeafType<Dict>::Write(const void* source, ValueWriter& writer) const {
  writer.Write(As(source).Copy());
}

template <>
void LeafType<std::vector<bool>>::Read(void* target, const Value& value, ReadRules rules) const {
  std::vector<std::optional<bool>> flags;
  TypeOf<decltype(flags)>().Read(&flags, value, rules);
  As(target).clear();
  for (const std::optional<bool> flag : flags) {
    As(target).push_back(flag.value_or(false));
  }
}
template <>
void LeafType<std::vector<bool>>::Write(const void* source, ValueWriter& writer) const {
  WriteElements(As(source), writer);
}

}  // namespace orvalen
