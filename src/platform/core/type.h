#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/value.h"

namespace orvalen {

// The two ways of filling a field from a dynamic value.
enum class ReadRules {
  // Kinds must match, reals are truncated, and null clears a field.
  Json,
  // As Json, but a key that names no field is an error: for files that a person writes, where a
  // misspelt key would otherwise be dropped without a word.
  Strict,
  // As Json, but an integer must be given as one, and fit: for what a client sends.
  Request,
  // Values are converted (text is parsed), reals round half to even, and nulls are skipped.
  Copy,
};

// Json and Strict read a value the same way; they differ only over unknown keys.
constexpr bool ReadsAsJson(ReadRules rules) {
  return rules == ReadRules::Json || rules == ReadRules::Strict;
}

// Takes a value apart, piece by piece. There is one that writes JSON and one that builds a Value.
class ValueWriter {
 public:
  virtual ~ValueWriter() = default;
  virtual bool WantsComputedFields() const = 0;
  virtual void Write(const Value& value) = 0;
  virtual void WriteFloat(float number) = 0;
  virtual void WriteText(std::string_view text) = 0;
  virtual void BeginList() = 0;
  virtual void EndList() = 0;
  virtual void BeginDict() = 0;
  virtual void Key(std::string_view key) = 0;
  virtual void EndDict() = 0;
};

// An error below a record, such as "Cards[3].Level: expected a number, found text".
class FieldError : public Error {
 public:
  // Call these while handling an Error, to throw it again one step further up the path.
  [[noreturn]] static void RethrowInField(std::string_view name);
  [[noreturn]] static void RethrowInElement(size_t index);

 private:
  FieldError(std::string path, std::string reason);

  std::string path_;
  std::string reason_;
};

// How one C++ type is read, written and copied at run time. See TypeOf in reflect.h.
class Type {
 public:
  virtual ~Type() = default;
  virtual void Read(void* target, const Value& value, ReadRules rules) const = 0;
  virtual void Write(const void* source, ValueWriter& writer) const = 0;
  virtual void Assign(void* target, const void* source) const = 0;

  Value ToValue(const void* source) const;
};

// A growable list of any element type.
class ListType : public Type {
 public:
  virtual const Type& Element() const = 0;
  virtual void Clear(void* list) const = 0;
  // Adds a default element and returns it.
  virtual void* Append(void* list) const = 0;

  void Read(void* target, const Value& value, ReadRules rules) const override;
};

// The members of an enumeration, by name and number.
class EnumTable {
 public:
  struct Member {
    std::string_view name;
    int64_t number;
  };

  EnumTable(std::type_index id, std::string_view name, std::vector<Member> members);
  static const EnumTable& Of(std::type_index id);

  const std::vector<Member>& members() const { return members_; }
  // A number that no member has is spelt in digits.
  std::string NameOf(int64_t number) const;
  // Reads a member's name, a number, or several names with commas between them.
  std::optional<int64_t> TryParse(std::string_view text) const;
  int64_t Parse(std::string_view text) const;
  int64_t Read(const Value& value) const;

 private:
  std::string_view name_;
  std::vector<Member> members_;
};

// One entry of a record's field table.
struct Field {
  std::string_view name;
  const Type& (*type)() = nullptr;
  void* (*locate)(void* owner) = nullptr;
  // Set in place of the two above for a value that is computed and only ever written.
  void (*writeComputed)(const void* owner, ValueWriter& writer) = nullptr;
  // Set in place of all the above for a base class, whose fields stand at this place.
  const std::type_info* base = nullptr;
  // The casts from the table's own record up to the base class that declares the field.
  std::vector<void* (*)(void*)> upcasts;

  bool IsComputed() const { return writeComputed != nullptr; }
  void* Address(void* record) const;
  const void* Address(const void* record) const;
};

// The ordered fields of a record, inherited ones included. Made by REFLECT.
class FieldTable {
 public:
  // Returns true, so that it can initialise a variable before main.
  static bool Declare(std::type_index id, std::string_view name, std::vector<Field> fields);
  static const FieldTable* Find(std::type_index id);
  static const FieldTable* Find(std::string_view name);
  // Throws for a type without REFLECT.
  static const FieldTable& Of(std::type_index id);

  std::string_view name() const { return name_; }
  const std::vector<Field>& fields() const { return fields_; }
  // Computed values are not found.
  const Field* FindField(std::string_view name) const;

  // Fills the record in place. Unknown keys are skipped, and a failure leaves it partly filled.
  void Fill(void* record, const Dict& from, ReadRules rules) const;
  void FillFrom(void* record, const FieldTable& sourceTable, const void* source) const;
  void Write(const void* record, ValueWriter& writer) const;

 private:
  static const FieldTable* FindLocked(std::type_index id);

  std::string_view name_;
  std::vector<Field> fields_;
  std::unordered_map<std::string_view, size_t> byName_;
};

}  // namespace orvalen
