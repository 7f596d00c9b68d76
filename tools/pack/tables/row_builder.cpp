/*
 * Turns the parsed fields of a source row into a Dict, led by the field types of the row type.
 * Build looks up each field and Convert follows its type: a list converts each element, and a
 * record sorts its values into fields and goes back to Build. The key grows on the way down, so
 * that every quoted text has a key of its own.
 */
#include "pack/tables/row_builder.h"

#include "platform/core/strings.h"
#include "platform/core/type_of.h"

namespace orvalen {

using Kind = SourceValue::Kind;

Dict RowBuilder::Build(const SourceFields& fields, const FieldTable& type,
                       const std::string& keyPrefix) const {
  Dict row;
  for (const auto& [name, value] : fields) {
    // Such a field is only there to be filled into others.
    if (name.starts_with('_')) {
      continue;
    }
    try {
      const Field* field = type.FindField(name);
      if (!field) {
        throw Error("{} has no such field", type.name());
      }
      // With the prefix "Quest_7", the second text of a list field "Names" gets the key
      // "Quest_7_Names_1".
      row.Set(name, Convert(value, field->type(), keyPrefix + "_" + name));
    } catch (const Error&) {
      FieldError::RethrowInField(name);
    }
  }
  return row;
}

Value RowBuilder::Convert(const SourceValue& value, const Type& type,
                          const std::string& key) const {
  if (const auto* list = dynamic_cast<const ListType*>(&type)) {
    return ConvertList(value, *list, key);
  }
  if (const auto* record = dynamic_cast<const AnyRecordType*>(&type)) {
    return ConvertRecord(value, record->Fields(), key);
  }
  if (value.kind == Kind::Text) {
    addText_(key, value.text);
    return key;
  }
  if (value.kind != Kind::Word) {
    throw Error("expected a single value");
  }
  return ResolveLabel(value.text);
}

Value RowBuilder::ConvertList(const SourceValue& value, const ListType& type,
                              const std::string& key) const {
  // A single value where a list is expected becomes a list of one.
  std::vector<SourceValue> items = {value};
  if (value.kind == Kind::List) {
    items = value.items;
  } else if (const size_t dots = value.text.find("..");
             value.kind == Kind::Word && dots != std::string::npos) {
    // A range gives its two ends and not the numbers between: "3..7" becomes "3" and "7".
    items = {{.text = value.text.substr(0, dots)}, {.text = value.text.substr(dots + 2)}};
  }
  List list;
  for (const SourceValue& item : items) {
    list.push_back(Convert(item, type.Element(), fmt::format("{}_{}", key, list.size())));
  }
  return list;
}

Value RowBuilder::ConvertRecord(const SourceValue& value, const FieldTable& type,
                                const std::string& key) const {
  if (value.kind != Kind::Record) {
    throw Error("expected a {} in braces", type.name());
  }
  SourceFields fields;
  size_t column = 0;
  for (const SourceValue& item : value.items) {
    if (!item.field.empty()) {
      fields[item.field] = item;
    } else if (column == type.fields().size()) {
      throw Error("a {} has only {} fields", type.name(), column);
    } else if (const std::string name(type.fields()[column++].name); item.text != "-") {
      fields[name] = item;
    }
  }
  return Build(fields, type, key);
}

std::string RowBuilder::ResolveLabel(const std::string& word) const {
  const size_t sign = word.find('$');
  if (sign == std::string::npos) {
    return word;
  }
  const auto label = labels_.find(word.substr(sign + 1));
  if (label == labels_.end()) {
    throw Error("no row has the label {}", word.substr(sign + 1));
  }
  // What stands before the sign is kept: if Boss labels row 12, "Hit$Boss" becomes "Hit12".
  return word.substr(0, sign) + std::to_string(label->second);
}

}  // namespace orvalen
