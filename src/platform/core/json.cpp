#include "platform/core/json.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/utf8.h"

namespace orvalen {
namespace {

// Builds a Value straight from the parser's events, in the order of the text.
class ValueReader final : public nlohmann::json_sax<nlohmann::ordered_json> {
 public:
  Value TakeResult() { return std::move(result_); }

  bool null() override { return Add(Value()); }
  bool boolean(bool flag) override { return Add(flag); }
  bool number_integer(int64_t number) override { return Add(number); }
  bool number_unsigned(uint64_t number) override {
    return std::in_range<int64_t>(number) ? Add(number) : Add(static_cast<double>(number));
  }
  bool number_float(double number, const std::string&) override { return Add(number); }
  bool string(std::string& text) override { return Add(text); }
  bool binary(binary_t&) override { return false; }
  bool start_object(size_t) override { return Open(Dict()); }
  bool start_array(size_t) override { return Open(List()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(std::string& name) override {
    key_ = name;
    return true;
  }

  bool parse_error(size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    throw Error("malformed JSON at byte {}", position);
  }

 private:
  Value* Place(Value value) {
    if (open_.empty()) {
      result_ = std::move(value);
      return &result_;
    }
    if (open_.back()->IsList()) {
      return &open_.back()->AsList().emplace_back(std::move(value));
    }
    // A reader that kept the first would see another object than one that kept the last.
    Value* placed = open_.back()->AsDict().Insert(key_, std::move(value));
    if (!placed) {
      throw Error("JSON repeats the key \"{}\"", key_);
    }
    return placed;
  }

  bool Add(Value value) {
    Place(std::move(value));
    return true;
  }

  bool Open(Value container) {
    if (open_.size() >= kMaxJsonDepth) {
      throw Error("JSON is nested more than {} deep", kMaxJsonDepth);
    }
    open_.push_back(Place(std::move(container)));
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  Value result_;
  // A container gets no siblings while it is open, so these addresses hold.
  std::vector<Value*> open_;
  std::string key_;
};

bool IsPlain(char c) {
  return c >= ' ' && c <= '~' && c != '"' && c != '\\';
}

// How many plain characters the text begins with. Most texts are plain throughout, and the server
// writes a great many of them: they are looked at eight at a time, and a word that may hold another
// character is looked at again one by one.
size_t PlainRun(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = kOnes * 0x80;
  const auto zeroIn = [](uint64_t bytes) { return (bytes - kOnes) & ~bytes; };
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    // Below a space; from 0x7f up; a quote; a backslash.
    const uint64_t others = ((word - kOnes * ' ') & ~word) | (word + kOnes) | word |
                            zeroIn(word ^ (kOnes * '"')) | zeroIn(word ^ (kOnes * '\\'));
    if ((others & kHighs) != 0) {
      break;
    }
  }
  while (at < text.size() && IsPlain(text[at])) {
    ++at;
  }
  return at;
}

// Writes straight into text: a battle is saved after every action, and builds no tree for it.
class JsonWriter final : public ValueWriter {
 public:
  std::string TakeText() { return std::move(text_); }

  bool WantsComputedFields() const override { return true; }

  void Write(const Value& value) override {
    switch (value.kind()) {
      case Value::Kind::Null:
        return WriteToken("null");
      case Value::Kind::Bool:
        return WriteToken(value.ToBool() ? "true" : "false");
      case Value::Kind::Integer:
        return WriteToken(Digits(value.ToInt64()));
      case Value::Kind::Real:
        return WriteReal(value.ToDouble());
      case Value::Kind::Text:
        return WriteText(value.AsText());
      case Value::Kind::DateTime:
        return WriteText(value.ToDateTime().ToIsoString());
      case Value::Kind::List:
        return WriteElements(value.AsList(), *this);
      case Value::Kind::Dict:
        return WriteEntries(value.AsDict());
    }
  }

  void WriteFloat(float number) override {
    // The short form is read back through a double, which very rarely rounds to another float.
    const std::string_view digits = Digits(number);
    double reread = 0;
    std::from_chars(digits.begin(), digits.end(), reread);
    WriteReal(static_cast<float>(reread) == number ? reread : number);
  }

  void WriteText(std::string_view text) override {
    WriteToken("\"");
    while (!text.empty()) {
      size_t position = PlainRun(text);
      text_.append(text.data(), position);
      if (position < text.size()) {
        AppendEscaped(NextCodePoint(text, position));
      }
      text.remove_prefix(position);
    }
    text_ += '"';
  }

  void BeginList() override { Open("["); }
  void EndList() override { Close(']'); }
  void BeginDict() override { Open("{"); }
  void EndDict() override { Close('}'); }

  void Key(std::string_view key) override {
    WriteText(key);
    text_ += ':';
    needsComma_ = false;
  }

 private:
  template <class Number>
  std::string_view Digits(Number number) {
    return {digits_.data(), std::to_chars(digits_.begin(), digits_.end(), number).ptr};
  }

  void WriteToken(std::string_view token) {
    if (std::exchange(needsComma_, true)) {
      text_ += ',';
    }
    text_ += token;
  }

  void WriteReal(double number) {
    if (!std::isfinite(number)) {
      throw Error("{} cannot be written as JSON", number);
    }
    const std::string_view digits = Digits(number);
    WriteToken(digits);
    if (digits.find_first_of(".e") == std::string_view::npos) {
      text_ += ".0";
    }
  }

  void WriteEntries(const Dict& entries) {
    BeginDict();
    for (const auto& [key, value] : entries) {
      Key(key);
      Write(value);
    }
    EndDict();
  }

  void AppendEscaped(char32_t character) {
    if (character == '"' || character == '\\') {
      text_ += '\\';
    }
    if (character == '\n') {
      text_ += "\\n";
    } else if (character < ' ') {
      text_ += fmt::format("\\u{:04x}", static_cast<int>(character));
    } else {
      AppendUtf8(text_, character);
    }
  }

  void Open(std::string_view bracket) {
    if (++depth_ > kMaxJsonDepth) {
      throw Error("JSON is nested more than {} deep", kMaxJsonDepth);
    }
    WriteToken(bracket);
    needsComma_ = false;
  }

  void Close(char bracket) {
    --depth_;
    text_ += bracket;
    needsComma_ = true;
  }

  std::string text_;
  std::array<char, 32> digits_{};
  int depth_ = 0;
  bool needsComma_ = false;
};

}  // namespace

Value ParseJson(std::string_view text) {
  // The parser would take it as the end, and ignore whatever follows.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw Error("malformed JSON at byte {}: a NUL byte", nul);
  }
  ValueReader reader;
  nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &reader);
  return reader.TakeResult();
}

std::string WriteJson(const Type& type, const void* source) {
  JsonWriter writer;
  type.Write(source, writer);
  return writer.TakeText();
}

}  // namespace orvalen
