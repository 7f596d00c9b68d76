#pragma once

#include <functional>
#include <map>
#include <string>

#include "pack/tables/table_source.h"
#include "platform/core/type.h"

namespace orvalen {

// Turns the fields of a source row into values that its row type can be filled from.
class RowBuilder {
 public:
  using Labels = std::map<std::string, int, std::less<>>;
  using AddText = std::function<void(const std::string& key, const std::string& text)>;

  RowBuilder(const Labels& labels, AddText addText)
      : labels_(labels), addText_(std::move(addText)) {}

  // A quoted text is handed to `addText` under a key that begins with `keyPrefix`, and the field
  // gets that key. Throws, naming the field, for an unknown field or label.
  Dict Build(const SourceFields& fields, const FieldTable& type,
             const std::string& keyPrefix) const;

 private:
  Value Convert(const SourceValue& value, const Type& type, const std::string& key) const;
  Value ConvertList(const SourceValue& value, const ListType& type, const std::string& key) const;
  Value ConvertRecord(const SourceValue& value, const FieldTable& type,
                      const std::string& key) const;
  std::string ResolveLabel(const std::string& word) const;

  const Labels& labels_;
  AddText addText_;
};

}  // namespace orvalen
