#include "platform/core/value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/core/numeric.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

// Most maps are small enough to search. The index keeps a huge one from taking quadratic time.
// A design table's rows hold up to some 50 fields; searching them is quicker than indexing each.
constexpr size_t kIndexedFrom = 64;

[[noreturn]] void FailExpecting(std::string_view expected, const Value& found) {
  throw Error("expected {}, found {}", expected, found.KindName());
}

}  // namespace

// The index is either empty or covers the whole list, so PositionOf can rely on it whenever it has
// entries. A position equal to the list's size means that the key is absent.
struct Dict::Entries {
  std::vector<Entry> list;
  std::map<std::string, size_t, std::less<>> index;

  size_t PositionOf(std::string_view key) const {
    if (!index.empty()) {
      const auto found = index.find(key);
      return found == index.end() ? list.size() : found->second;
    }
    return std::ranges::find(list, key, &Entry::first) - list.begin();
  }

  // Keys are distinct, so the index's size is also the position of the first entry not yet in it.
  // The 64th entry brings all 64 into the index, and each later one adds only itself.
  void IndexNewEntries() {
    for (size_t i = index.size(); list.size() >= kIndexedFrom && i < list.size(); ++i) {
      index.emplace(list[i].first, i);
    }
  }
};

Dict::Dict() : entries_(std::make_shared<Entries>()) {}

Dict::Dict(std::initializer_list<Entry> entries) : Dict() {
  for (const auto& [key, value] : entries) {
    Set(key, value);
  }
}

const Value& Dict::operator[](std::string_view key) const {
  static const Value kNull;
  const Value* value = Find(key);
  return value ? *value : kNull;
}

const Value& Dict::At(std::string_view key) const {
  const Value& value = (*this)[key];
  if (value.IsNull()) {
    throw Error("\"{}\" is missing", key);
  }
  return value;
}

// The pointer leads into the list, so adding or removing an entry can invalidate it.
const Value* Dict::Find(std::string_view key) const {
  const size_t position = entries_->PositionOf(key);
  return position < size() ? &entries_->list[position].second : nullptr;
}

Value* Dict::Find(std::string_view key) {
  return const_cast<Value*>(std::as_const(*this).Find(key));
}

void Dict::Set(std::string_view key, Value value) {
  if (Value* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  entries_->list.emplace_back(std::string(key), std::move(value));
  entries_->IndexNewEntries();
}

Value* Dict::Insert(std::string_view key, Value value) {
  if (Contains(key)) {
    return nullptr;
  }
  entries_->list.emplace_back(std::string(key), std::move(value));
  entries_->IndexNewEntries();
  return &entries_->list.back().second;
}

bool Dict::Remove(std::string_view key) {
  const size_t position = entries_->PositionOf(key);
  if (position == size()) {
    return false;
  }
  // Erasing moves the later entries down, which makes their indexed positions wrong. The index is
  // built anew, or stays empty when fewer than 64 entries remain.
  entries_->list.erase(entries_->list.begin() + static_cast<std::ptrdiff_t>(position));
  entries_->index.clear();
  entries_->IndexNewEntries();
  return true;
}

void Dict::Reserve(size_t entries) {
  entries_->list.reserve(entries);
}

// Assigns the entries themselves and not the pointer to them, so adding a key to one map leaves
// the other as it was.
Dict Dict::Copy() const {
  Dict copy;
  *copy.entries_ = *entries_;
  return copy;
}

size_t Dict::size() const {
  return entries_->list.size();
}
const Dict::Entry* Dict::begin() const {
  return entries_->list.data();
}
const Dict::Entry* Dict::end() const {
  return begin() + size();
}
// Order counts: the same entries inserted in another order compare unequal.
bool Dict::operator==(const Dict& other) const {
  return entries_->list == other.entries_->list;
}

std::string_view Value::KindName() const {
  // Looked up by the variant's index, so the names must keep the order of Kind and of the
  // alternatives in data_.
  constexpr std::string_view kNames[] = {"null", "a flag", "an integer", "a real number",
                                         "text", "a date", "a list",     "an object"};
  return kNames[data_.index()];
}

const std::string& Value::AsText() const {
  if (!IsText()) {
    FailExpecting("text", *this);
  }
  return std::get<std::string>(data_);
}

const List& Value::AsList() const {
  if (!IsList()) {
    FailExpecting("a list", *this);
  }
  return std::get<List>(data_);
}

const Dict& Value::AsDict() const {
  if (!IsDict()) {
    FailExpecting("an object", *this);
  }
  return std::get<Dict>(data_);
}

List& Value::AsList() {
  return const_cast<List&>(std::as_const(*this).AsList());
}
Dict& Value::AsDict() {
  return const_cast<Dict&>(std::as_const(*this).AsDict());
}

// Null and zero are false. Text must be one of the two words, so the text "1" throws although the
// integer 1 is true.
bool Value::ToBool() const {
  if (!IsText()) {
    return ToDouble() != 0;
  }
  const std::string word = ToLower(Trim(AsText()));
  if (word != "true" && word != "false") {
    throw Error("\"{}\" is neither True nor False", AsText());
  }
  return word == "true";
}

int Value::ToInt() const {
  const int64_t number = ToInt64();
  if (!std::in_range<int>(number)) {
    throw Error("{} is out of range", number);
  }
  return static_cast<int>(number);
}

int64_t Value::ToInt64() const {
  // Returned without passing through a double, which cannot hold every integer beyond 2^53.
  if (IsInteger()) {
    return std::get<int64_t>(data_);
  }
  if (IsText()) {
    if (const std::optional<int64_t> number = TryParseInt64(AsText())) {
      return *number;
    }
    throw Error("\"{}\" is not a whole number", AsText());
  }
  const double rounded = RoundHalfEven(ToDouble());
  // The upper bound is exclusive because 2^63 is one more than the largest int64_t. The test is
  // negated so that NaN, which fails both comparisons, throws as well.
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) {
    throw Error("{} is out of range", rounded);
  }
  return static_cast<int64_t>(rounded);
}

double Value::ToDouble() const {
  switch (kind()) {
    case Kind::Null:
      return 0;
    case Kind::Bool:
      return std::get<bool>(data_) ? 1 : 0;
    case Kind::Integer:
      return static_cast<double>(std::get<int64_t>(data_));
    case Kind::Real:
      return std::get<double>(data_);
    case Kind::Text:
      return ParseDouble(AsText());
    default:
      FailExpecting("a number", *this);
  }
}

float Value::ToFloat() const {
  const double number = ToDouble();
  const auto narrowed = static_cast<float>(number);
  // A finite number too large for a float, such as 1e39, turns infinite and throws. One that was
  // infinite already is passed on.
  if (std::isinf(narrowed) && !std::isinf(number)) {
    throw Error("{} is out of range", number);
  }
  return narrowed;
}

std::string Value::ToString() const {
  return IsText() ? AsText() : ToText(*this);
}

DateTime Value::ToDateTime() const {
  switch (kind()) {
    case Kind::Null:
      return {};
    case Kind::DateTime:
      return std::get<DateTime>(data_);
    case Kind::Text:
      return DateTime::Parse(AsText());
    default:
      FailExpecting("a date", *this);
  }
}

// The kinds must match too, so the integer 1 and the real 1.0 are unequal.
bool Value::operator==(const Value& other) const {
  return data_ == other.data_;
}

}  // namespace orvalen
