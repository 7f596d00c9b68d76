/*
 * Keeps one registry of declared records and reaches their fields through untyped pointers.
 * Declare stores a raw list; the first lookup turns it into a flat table, with the fields of base
 * classes copied in, and later lookups return that same table. Fill, FillFrom and Write then walk
 * a table to read, copy or write one record, and an Error met in a field goes on through
 * FieldError with the field's name.
 */
#include <mutex>

#include "platform/core/type.h"

namespace orvalen {
namespace {

// Records declare themselves in no set order, so a table is put together when it is first wanted:
// its base class has been declared by then.
struct Declaration {
  std::string_view name;
  std::vector<Field> fields;
  std::optional<FieldTable> table;
};

struct Registry {
  std::mutex mutex;
  // Find hands out pointers into these entries. They hold because an unordered_map does not move
  // its elements when it grows, and nothing is erased.
  std::unordered_map<std::type_index, Declaration> byType;
  std::unordered_map<std::string_view, std::type_index> byName;
};

Registry& TheRegistry() {
  // Built at the first call, so a Declare that runs during static initialization finds it ready.
  static Registry registry;
  return registry;
}

void* Upcast(const Field& field, void* record) {
  for (const auto upcast : field.upcasts) {
    record = upcast(record);
  }
  return record;
}

}  // namespace

void* Field::Address(void* record) const {
  return locate(Upcast(*this, record));
}

const void* Field::Address(const void* record) const {
  return Address(const_cast<void*>(record));
}

bool FieldTable::Declare(std::type_index id, std::string_view name, std::vector<Field> fields) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  // A second declaration of the same type or name is ignored, as emplace keeps the first. The name
  // is kept as a view, so its characters must outlive the registry.
  registry.byType.emplace(id, Declaration{name, std::move(fields)});
  registry.byName.emplace(name, id);
  return true;
}

const FieldTable* FieldTable::Find(std::type_index id) {
  const std::lock_guard lock(TheRegistry().mutex);
  return FindLocked(id);
}

const FieldTable* FieldTable::Find(std::string_view name) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  const auto found = registry.byName.find(name);
  return found == registry.byName.end() ? nullptr : FindLocked(found->second);
}

const FieldTable& FieldTable::Of(std::type_index id) {
  if (const FieldTable* table = Find(id)) {
    return *table;
  }
  throw Error("the record {} has no REFLECT", id.name());
}

// The caller holds the mutex. It is not recursive, so the search for a base calls this again and
// not Find. The table is stored only once complete: after a throw, the next lookup starts afresh.
const FieldTable* FieldTable::FindLocked(std::type_index id) {
  const auto found = TheRegistry().byType.find(id);
  if (found == TheRegistry().byType.end()) {
    return nullptr;
  }
  Declaration& declaration = found->second;
  if (declaration.table) {
    return &*declaration.table;
  }

  FieldTable table;
  table.name_ = declaration.name;
  for (const Field& entry : declaration.fields) {
    if (!entry.base) {
      table.fields_.push_back(entry);
      continue;
    }
    const FieldTable* base = FindLocked(*entry.base);
    if (!base) {
      throw Error("the base class of {} has no REFLECT", declaration.name);
    }
    for (Field inherited : base->fields_) {
      // Upcast runs the steps from first to last, so the step out of this record goes in front. If
      // C derives from B and B from A, a field of A has B-to-A in B's table and C-to-B, B-to-A in
      // C's.
      inherited.upcasts.insert(inherited.upcasts.begin(), entry.upcasts.front());
      table.fields_.push_back(std::move(inherited));
    }
  }
  for (size_t i = 0; i < table.fields_.size(); ++i) {
    // Computed fields get no name here, so FindField cannot return them and Fill treats their keys
    // as unknown.
    if (!table.fields_[i].IsComputed()) {
      table.byName_[table.fields_[i].name] = i;
    }
  }
  return &declaration.table.emplace(std::move(table));
}

const Field* FieldTable::FindField(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : &fields_[found->second];
}

void FieldTable::Fill(void* record, const Dict& from, ReadRules rules) const {
  for (const auto& [key, value] : from) {
    const Field* field = FindField(key);
    if (!field && rules == ReadRules::Strict) {
      throw Error("there is no field \"{}\"", key);
    }
    if (!field || (rules == ReadRules::Copy && value.IsNull())) {
      continue;
    }
    try {
      field->type().Read(field->Address(record), value, rules);
    } catch (const Error&) {
      FieldError::RethrowInField(key);
    }
  }
}

void FieldTable::FillFrom(void* record, const FieldTable& sourceTable, const void* source) const {
  for (const Field& from : sourceTable.fields_) {
    const Field* to = from.IsComputed() ? nullptr : FindField(from.name);
    if (!to) {
      continue;
    }
    try {
      // Types are compared by address. Two different ones meet halfway, in a Value that is read by
      // the JSON rules.
      if (&to->type() == &from.type()) {
        to->type().Assign(to->Address(record), from.Address(source));
      } else {
        to->type().Read(to->Address(record), from.type().ToValue(from.Address(source)),
                        ReadRules::Json);
      }
    } catch (const Error&) {
      FieldError::RethrowInField(from.name);
    }
  }
}

void FieldTable::Write(const void* record, ValueWriter& writer) const {
  writer.BeginDict();
  for (const Field& field : fields_) {
    if (field.IsComputed() && !writer.WantsComputedFields()) {
      continue;
    }
    writer.Key(field.name);
    try {
      if (field.IsComputed()) {
        // A computed field has no address of its own: its writer gets the record, moved to the
        // base that declared the field.
        field.writeComputed(Upcast(field, const_cast<void*>(record)), writer);
      } else {
        field.type().Write(field.Address(record), writer);
      }
    } catch (const Error&) {
      FieldError::RethrowInField(field.name);
    }
  }
  writer.EndDict();
}

}  // namespace orvalen
