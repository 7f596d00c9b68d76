#include "platform/core/json.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/core/utf8.h"

namespace orvalen {
namespace {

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

// Reads JSON as the standard has it, and nothing more lenient (no comments, no trailing commas),
// building the Value as it goes. The design tables, the atlases' indexes and every message are
// read through it, several megabytes as the game starts, so it reads a plain run of a text at a
// time and copies nothing twice. A complaint gives the byte after the one that spoiled the text.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  Value Read() {
    SkipBlanks();
    ReadValue();
    SkipBlanks();
    if (at_ != text_.size()) {
      Fail();
    }
    return std::move(result_);
  }

 private:
  [[noreturn]] void Fail() const { throw Error("malformed JSON at byte {}", at_ + 1); }

  bool AtEnd() const { return at_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
        return;
      }
      ++at_;
    }
  }

  void Expect(char c) {
    if (Peek() != c) {
      Fail();
    }
    ++at_;
  }

  void ExpectWord(std::string_view word) {
    for (const char c : word) {
      Expect(c);
    }
  }

  void ReadValue() {
    switch (Peek()) {
      case '{':
        ReadObject();
        return;
      case '[':
        ReadArray();
        return;
      case '"': {
        std::string text;
        ReadText(text);
        Place(std::move(text));
        return;
      }
      case 't':
        ExpectWord("true");
        Place(true);
        return;
      case 'f':
        ExpectWord("false");
        Place(false);
        return;
      case 'n':
        ExpectWord("null");
        Place(Value());
        return;
      default:
        ReadNumber();
        return;
    }
  }

  void ReadObject() {
    Dict object;
    // The rows of a table, like most lists of objects, share their keys: room for as many entries
    // as the object before held spares each row growing step by step, and holds no more.
    if (!open_.empty() && open_.back()->IsList()) {
      object.Reserve(lastObjectSizes_.back());
    }
    ReadItems(std::move(object), '}', [this] {
      if (Peek() != '"') {
        Fail();
      }
      key_.clear();
      ReadText(key_);
      SkipBlanks();
      Expect(':');
      SkipBlanks();
      ReadValue();
    });
  }

  void ReadArray() {
    ReadItems(List(), ']', [this] { ReadValue(); });
  }

  // An object or a list, from its opening mark to just past `close`, its items separated by commas.
  template <class ReadItem>
  void ReadItems(Value container, char close, const ReadItem& readItem) {
    Open(std::move(container));
    ++at_;
    SkipBlanks();
    if (Peek() != close) {
      for (;;) {
        readItem();
        SkipBlanks();
        if (Peek() != ',') {
          break;
        }
        ++at_;
        SkipBlanks();
      }
    }
    Expect(close);
    const Value* closed = open_.back();
    open_.pop_back();
    lastObjectSizes_.pop_back();
    if (closed->IsDict() && !lastObjectSizes_.empty()) {
      lastObjectSizes_.back() = closed->AsDict().size();
    }
  }

  // From the opening quote to just past the closing one.
  void ReadText(std::string& text) {
    ++at_;
    for (;;) {
      const size_t plain = PlainRun(text_.substr(at_));
      text.append(text_.data() + at_, plain);
      at_ += plain;
      if (AtEnd()) {
        Fail();
      }
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return;
      }
      if (c == '\\') {
        ReadEscape(text);
      } else if (c < ' ') {
        Fail();
      } else if (c < 0x80) {
        text += static_cast<char>(c);
        ++at_;
      } else {
        ReadUtf8(text);
      }
    }
  }

  void ReadEscape(std::string& text) {
    ++at_;
    const char c = Peek();
    ++at_;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        text += c;
        return;
      case 'b':
        text += '\b';
        return;
      case 'f':
        text += '\f';
        return;
      case 'n':
        text += '\n';
        return;
      case 'r':
        text += '\r';
        return;
      case 't':
        text += '\t';
        return;
      case 'u':
        break;
      default:
        --at_;
        Fail();
    }
    char32_t character = ReadHex();
    if (character >= 0xDC00 && character <= 0xDFFF) {
      Fail();
    }
    if (character >= 0xD800 && character <= 0xDBFF) {
      // The high half of a pair, which the low half must follow at once.
      if (Peek() != '\\' || at_ + 1 >= text_.size() || text_[at_ + 1] != 'u') {
        Fail();
      }
      at_ += 2;
      const char32_t low = ReadHex();
      if (low < 0xDC00 || low > 0xDFFF) {
        Fail();
      }
      character = 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(text, character);
  }

  char32_t ReadHex() {
    char32_t number = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const char c = Peek();
      int value = 0;
      if (c >= '0' && c <= '9') {
        value = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
      } else {
        Fail();
      }
      number = number * 16 + static_cast<char32_t>(value);
      ++at_;
    }
    return number;
  }

  // One character of two to four bytes, as the standard of UTF-8 allows them, kept as it is.
  void ReadUtf8(std::string& text) {
    const size_t first = at_;
    const auto lead = static_cast<unsigned char>(text_[at_]);
    int more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      Fail();
    }
    ++at_;
    for (int i = 0; i < more; ++i) {
      const auto c = static_cast<unsigned char>(Peek());
      if (c < low || c > high || AtEnd()) {
        Fail();
      }
      low = 0x80;
      high = 0xBF;
      ++at_;
    }
    text.append(text_.data() + first, at_ - first);
  }

  void ReadDigits() {
    if (Peek() < '0' || Peek() > '9') {
      Fail();
    }
    while (Peek() >= '0' && Peek() <= '9') {
      ++at_;
    }
  }

  // A whole number is kept whole while it fits; any other is read as the nearest double.
  void ReadNumber() {
    const size_t first = at_;
    bool whole = true;
    if (Peek() == '-') {
      ++at_;
    }
    if (Peek() == '0') {
      ++at_;
    } else {
      ReadDigits();
    }
    if (Peek() == '.') {
      whole = false;
      ++at_;
      ReadDigits();
    }
    if (Peek() == 'e' || Peek() == 'E') {
      whole = false;
      ++at_;
      if (Peek() == '+' || Peek() == '-') {
        ++at_;
      }
      ReadDigits();
    }
    const char* begin = text_.data() + first;
    const char* end = text_.data() + at_;
    if (whole) {
      int64_t number = 0;
      const auto [stop, error] = std::from_chars(begin, end, number);
      if (error == std::errc() && stop == end) {
        Place(number);
        return;
      }
    }
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error == std::errc::result_out_of_range) {
      // Too small, which is read as the nearest there is, or too large, which is refused.
      number = std::strtod(std::string(begin, end).c_str(), nullptr);
    } else if (error != std::errc() || stop != end) {
      Fail();
    }
    if (!std::isfinite(number)) {
      Fail();
    }
    Place(number);
  }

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

  void Open(Value container) {
    if (open_.size() >= kMaxJsonDepth) {
      throw Error("JSON is nested more than {} deep", kMaxJsonDepth);
    }
    open_.push_back(Place(std::move(container)));
    lastObjectSizes_.push_back(0);
  }

  std::string_view text_;
  size_t at_ = 0;
  Value result_;
  // A container gets no siblings while it is open, so these addresses hold.
  std::vector<Value*> open_;
  // For each open container, the size of the last object closed in it.
  std::vector<size_t> lastObjectSizes_;
  std::string key_;
};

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
  return JsonReader(text).Read();
}

std::string WriteJson(const Type& type, const void* source) {
  JsonWriter writer;
  type.Write(source, writer);
  return writer.TakeText();
}

}  // namespace orvalen
