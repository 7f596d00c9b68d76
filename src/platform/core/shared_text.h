#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/core/type_of.h"

namespace orvalen {

// A text that is set whole and never edited, such as a skill's name or particle from its design
// row. Copies share one string, so a record that is copied on every hit copies none of its texts.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string_view text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(text)) {}
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(std::string&& text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
  SharedText(const char* text) : SharedText(std::string_view(text)) {}

  // The one string of this text that lasts as long as the program, shared by every copy without a
  // count: copying and dropping it touch nothing but the copy. For the texts of the tables, which
  // the rules copy into every skill that they make and which each reload reads again: texts
  // that are equal share one string, so the strings kept are only as many as the different texts.
  static SharedText Lasting(std::string_view text);

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return !text_; }
  size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }

  // Only a text that is not empty has a string, so one with a string and one without differ.
  [[gnu::always_inline]] friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.text_ == b.text_ || (a.text_ && b.text_ && *a.text_ == *b.text_);
  }
  template <std::convertible_to<std::string_view> Text>
    requires(!std::same_as<Text, SharedText>)
  friend bool operator==(const SharedText& a, const Text& b) {
    return std::string_view(a.str()) == std::string_view(b);
  }

 private:
  static const std::string& Empty() {
    static const std::string none;
    return none;
  }

  // Null for the empty text; a lasting text has no count.
  std::shared_ptr<const std::string> text_;
};

class SharedTextType final : public TypeBase<SharedText> {
 public:
  void Read(void* target, const Value& value, ReadRules rules) const override {
    std::string text;
    TypeOf<std::string>().Read(&text, value, rules);
    As(target) = SharedText(text);
  }
  void Write(const void* source, ValueWriter& writer) const override {
    TypeOf<std::string>().Write(&As(source).str(), writer);
  }
};

template <>
struct TypeFor<SharedText> {
  using Impl = SharedTextType;
};

}  // namespace orvalen

template <>
struct fmt::formatter<orvalen::SharedText> : fmt::formatter<std::string_view> {
  auto format(const orvalen::SharedText& text, format_context& context) const {
    return fmt::formatter<std::string_view>::format(text.str(), context);
  }
};
