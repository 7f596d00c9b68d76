#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/type_of.h"

// Declares an enumeration whose members are spelt like the keys of the design tables. The first
// member stands for every text that is no key. A leading underscore lets a key begin with a digit;
// a trailing one marks a key that is followed by an argument, as in "OnFieldID:12".
#define VOCABULARY(Name, ...)                \
  enum class Name { __VA_ARGS__ };           \
  constexpr std::string_view Members(Name) { \
    return #__VA_ARGS__;                     \
  }

namespace orvalen {

// The keys of one VOCABULARY, in the order of its enumeration.
class Vocabulary {
 public:
  explicit Vocabulary(std::string_view members);

  template <class E>
  static const Vocabulary& Of() {
    static const Vocabulary vocabulary(Members(E{}));
    return vocabulary;
  }

  // The number of the member that the text names, or -1.
  int Find(std::string_view text) const;
  std::string_view Spelling(int number) const;
  std::vector<std::string_view> Keys() const;

 private:
  struct Key {
    std::string_view spelling;
    bool takesArgument = false;
  };
  std::vector<Key> keys_;
};

// The text between the first colon and the next one, or the end.
std::string_view KeyArgument(std::string_view text);

// The one lasting copy of a keyword's text, so that copying a keyword copies no text. The number of
// different keywords is small, and each is kept for the rest of the run. Any thread may call it.
const std::string& KeywordText(std::string_view text);

// A key of a design table. It is stored as its text, and resolved once, when the text is set.
template <class E>
class Keyword {
 public:
  Keyword() = default;
  Keyword(const std::string& text) : Keyword(std::string_view(text)) {}
  Keyword(std::string_view text) : text_(text.empty() ? &NoText() : &KeywordText(text)) {
    const int number = Vocabulary::Of<E>().Find(*text_);
    known_ = number >= 0;
    kind_ = known_ ? static_cast<E>(number) : E{};
  }
  Keyword(const char* text) : Keyword(std::string_view(text)) {}

  E kind() const { return kind_; }
  const std::string& text() const { return *text_; }
  std::string_view Argument() const { return KeyArgument(*text_); }
  bool IsKnown() const { return known_; }
  bool empty() const { return text_->empty(); }
  bool Contains(std::string_view part) const { return text_->find(part) != std::string::npos; }

  operator const std::string&() const { return *text_; }
  operator std::string_view() const { return *text_; }

  friend bool operator==(const Keyword& key, E kind) { return key.kind_ == kind; }
  template <std::convertible_to<std::string_view> Text>
  bool operator==(const Text& text) const {
    return std::string_view(*text_) == std::string_view(text);
  }

 private:
  static const std::string& NoText() {
    static const std::string none;
    return none;
  }

  const std::string* text_ = &NoText();
  E kind_{};
  bool known_ = false;
};

template <class E>
class KeywordType final : public TypeBase<Keyword<E>> {
 public:
  void Read(void* target, const Value& value, ReadRules rules) const override {
    std::string text;
    TypeOf<std::string>().Read(&text, value, rules);
    this->As(target) = std::move(text);
  }
  void Write(const void* source, ValueWriter& writer) const override {
    writer.WriteText(this->As(source).text());
  }
};

template <class E>
struct TypeFor<Keyword<E>> {
  using Impl = KeywordType<E>;
};

}  // namespace orvalen
