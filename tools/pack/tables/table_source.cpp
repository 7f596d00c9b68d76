/*
 * Parses the text form of a table into rows of named values. Each line is cut into values by
 * LineReader; SourceReader then takes it as a directive, which changes the state for later lines,
 * or as a row. A row starts from the defaults, takes its label, values and ID, and last has its
 * <Field> references filled in. Lines are read in order, so columns, defaults and presets must
 * stand above the rows that use them.
 */
#include "pack/tables/table_source.h"

#include <map>
#include <span>
#include <utility>

#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

using Kind = SourceValue::Kind;

// Cuts one line into values.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  // The values up to `closer`, or up to the end of the line or a comment when that is '\0'.
  std::vector<SourceValue> ReadValues(char closer = '\0') {
    std::vector<SourceValue> values;
    // A '#' begins a comment only before a space or at the very end, so "#12" is still a value. A
    // list or record must close on its own line, as the reader sees no other.
    for (rest_ = Trim(rest_); !rest_.empty() && !rest_.starts_with("# ") && rest_ != "#";
         rest_ = Trim(rest_)) {
      if (Take(closer)) {
        return values;
      }
      values.push_back(ReadValue());
    }
    if (closer != '\0') {
      throw Error("'{}' is missing", closer);
    }
    return values;
  }

 private:
  bool Take(char expected) {
    const bool found = rest_.starts_with(expected);
    rest_.remove_prefix(found ? 1 : 0);
    return found;
  }

  // Leaves the stop character in place for the caller to take or refuse.
  std::string ReadUpTo(std::string_view stops) {
    const std::string text(rest_.substr(0, rest_.find_first_of(stops)));
    rest_.remove_prefix(text.size());
    return text;
  }

  SourceValue ReadValue() {
    if (Take('[')) {
      return {.kind = Kind::List, .items = ReadValues(']')};
    }
    if (Take('{')) {
      return {.kind = Kind::Record, .items = ReadValues('}')};
    }
    if (Take('"')) {
      // A quoted text runs to the next quote, and there is no way to write a quote inside it.
      SourceValue value{.kind = Kind::Text, .text = ReadUpTo("\"")};
      if (!Take('"')) {
        throw Error("a quote is never closed");
      }
      return value;
    }
    const bool isPreset = Take('+');
    std::string word = ReadUpTo(" \t=[]{}()\"");
    // A stray closing bracket or '=' ends up here, since it stops the word before its first
    // character.
    if (word.empty()) {
      throw Error("expected a value at '{}'", rest_);
    }
    if (isPreset) {
      return {.kind = Kind::Preset,
              .text = std::move(word),
              .items = Take('(') ? ReadValues(')') : std::vector<SourceValue>()};
    }
    if (!Take('=')) {
      return {.text = std::move(word)};
    }
    // The word was a field's name. Its value is read like any other, so "Cost=[1 2]" gives a list
    // whose field is "Cost".
    SourceValue value = ReadValue();
    value.field = std::move(word);
    return value;
  }

  std::string_view rest_;
};

// Named values that a row takes on, and the fields that its unnamed values go to.
struct Preset {
  std::vector<std::string> columns;
  SourceFields fields;
};

// Replaces each <Field> in a word by that field's own word.
void FillInFields(SourceValue& value, const SourceFields& fields) {
  for (SourceValue& item : value.items) {
    FillInFields(item, fields);
  }
  if (value.kind != Kind::Word) {
    return;
  }
  std::string& word = value.text;
  for (size_t open = word.find('<'); open != std::string::npos; open = word.find('<', open)) {
    const size_t close = word.find('>', open);
    const SourceValue* other =
        close == std::string::npos ? nullptr : fields.Find(word.substr(open + 1, close - open - 1));
    // Refusing a text that still holds '<' keeps the loop finite, since the search goes on from
    // the place just filled. It also catches a field that names itself.
    if (!other || Contains(other->text, "<")) {
      throw Error("{} names a field that this row does not set", word);
    }
    // With an ID of 7, "item_<ID>" becomes "item_7".
    word.replace(open, close - open + 1, other->text);
  }
}

class SourceReader {
 public:
  void ReadLine(std::string_view text, int line) {
    const std::vector<SourceValue> values = LineReader(text).ReadValues();
    if (values.empty()) {
      return;
    }
    if (values[0].kind == Kind::Word && values[0].text.starts_with('@')) {
      ReadDirective(values[0].text, std::span(values).subspan(1));
    } else {
      ReadRow(values, line);
    }
  }

  TableSource source;

 private:
  void Apply(std::span<const SourceValue> values, const std::vector<std::string>& columns,
             SourceFields& fields) const {
    size_t column = 0;
    for (const SourceValue& value : values) {
      if (value.kind == Kind::Preset) {
        ApplyPreset(value, fields);
      } else if (!value.field.empty()) {
        fields[value.field] = value;
      } else if (column == columns.size()) {
        // Named values and presets use up no column, so only unnamed values can run out of them. A
        // "-" uses its column but leaves the field as it was, for instance at its default.
        throw Error("there is no column for the value '{}'", value.text);
      } else if (const std::string& field = columns[column++]; value.text != "-") {
        fields[field] = value;
      }
    }
  }

  void ApplyPreset(const SourceValue& use, SourceFields& fields) const {
    const auto preset = presets_.find(use.text);
    if (preset == presets_.end()) {
      throw Error("there is no preset +{}", use.text);
    }
    // The preset's own fields go in first, so that the values in its brackets can replace them.
    // Both replace what the row had set further left.
    for (const auto& [field, value] : preset->second.fields) {
      fields[field] = value;
    }
    Apply(use.items, preset->second.columns, fields);
  }

  Preset ReadPreset(std::span<const SourceValue> values) const {
    Preset preset;
    for (const SourceValue& value : values) {
      // Bare words name the columns and the rest sets fields. With no columns given to Apply, an
      // unnamed list or quoted text is refused here. A preset used inside another is filled in at
      // once, so it must be defined already.
      if (value.kind == Kind::Word && value.field.empty()) {
        preset.columns.push_back(value.text);
      } else {
        Apply({&value, 1}, {}, preset.fields);
      }
    }
    return preset;
  }

  void ReadDirective(const std::string& name, std::span<const SourceValue> values) {
    if (name == "@columns") {
      columns_ = ReadPreset(values).columns;
    } else if (name == "@default") {
      Apply(values, {}, defaults_);
    } else if (name == "@filler") {
      Apply(values, {}, source.filler);
    } else if (name == "@preset" && !values.empty()) {
      presets_[values[0].text] = ReadPreset(values.subspan(1));
    } else {
      throw Error("{} is none of @columns, @default, @filler and @preset NAME", name);
    }
  }

  void ReadRow(std::span<const SourceValue> values, int line) {
    // Copies the defaults as they stand now, so a later @default changes only the rows below it.
    SourceRow row{.line = line, .fields = defaults_};
    if (const std::string& first = values[0].text;
        values[0].kind == Kind::Word && first.ends_with(':')) {
      row.label = first.substr(0, first.size() - 1);
      values = values.subspan(1);
    }
    Apply(values, columns_, row.fields);
    const SourceValue* id = row.fields.Find("ID");
    // A row without an ID counts on from the one before: after ID=10 comes 11.
    row.id = id ? ParseInt(id->text) : nextID_;
    nextID_ = row.id + 1;
    // Written back before the references are filled in, so that <ID> works for a counted ID too.
    row.fields["ID"] = {.text = std::to_string(row.id)};
    for (auto& [field, value] : row.fields) {
      FillInFields(value, row.fields);
    }
    source.rows.push_back(std::move(row));
  }

  std::vector<std::string> columns_;
  SourceFields defaults_;
  std::map<std::string, Preset> presets_;
  int nextID_ = 0;
};

}  // namespace

TableSource ParseTableSource(std::string_view text) {
  SourceReader reader;
  int line = 0;
  for (const std::string& each : Split(text, '\n')) {
    try {
      // Adds the line number, which the readers below do not know.
      reader.ReadLine(each, ++line);
    } catch (const Error& error) {
      throw Error("line {}: {}", line, error.what());
    }
  }
  return std::move(reader.source);
}

}  // namespace orvalen
