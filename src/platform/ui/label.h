#pragma once

#include <limits>
#include <optional>
#include <string>

#include "platform/core/event.h"
#include "platform/ui/text/text_mesh.h"
#include "platform/ui/widget.h"

namespace orvalen {

// What a label does when its text and its rectangle differ in size.
enum class Overflow {
  Auto,          // ResizeFreely without a width, ResizeHeight without a height, else Shrink.
  Shrink,        // Wraps, and takes a smaller font size until the text fits.
  Clamp,         // Wraps, and ends what does not fit in an ellipsis.
  ResizeFreely,  // Never wraps; the label is as large as its text.
  ResizeHeight,  // Wraps at the label's width; the label is as high as its text.
};

// Auto follows the pivot.
enum class TextAlign { Auto, Left, Center, Right };

// A widget that shows text. Its size is right as soon as anything about it has changed. The fields
// of its TextStyle are public; its colour is that of the widget.
class Label : public Widget, public TextStyle {
 public:
  static constexpr size_t kAllCharacters = std::numeric_limits<size_t>::max();

  Overflow overflow = Overflow::Auto;
  TextAlign align = TextAlign::Auto;
  int maxLines = 0;  // 0: any number.
  // Turn this off for text that players wrote.
  bool markup = true;
  Event<> textChanged;

  Label();

  const std::string& Text() const { return text_; }
  // Also forgets the key.
  void SetText(std::string text);
  const std::string& Key() const { return key_; }
  // Shows the text of a key of the text table, from now on in whatever language is selected.
  // An empty key leaves the text as it is.
  void SetKey(std::string key);
  // Takes everything from a style of the theme. A label starts with "body".
  void SetStyle(std::string_view name);
  const std::string& StyleName() const { return styleName_; }
  const std::string& FontName() const { return font; }
  // An unknown name is an error.
  void SetFont(std::string_view name);

  const TextLayout& Layout() const;
  // The size of the text itself.
  Vec2 TextSize() const { return Layout().size; }
  int LineCount() const { return static_cast<int>(Layout().lines.size()); }
  // Characters that a reader sees, so without markup.
  size_t CharacterCount() const;
  // Shows only the first characters, each at the place it has in the whole text.
  void SetCharacterLimit(size_t count) { characterLimit_ = count; }

  std::string ReadableText() const override;
  void OnEnabled() override;
  // A hidden label lets its quads go, and with them the glyphs' page, which may be a full one that
  // the atlas has moved on from: the hidden labels of the screens that stay up through a session
  // (the loading page, the toasts) held one each, 4 MB a page.
  void OnDisabled() override;

 protected:
  Vec2 Measure() const override;
  void Paint(Canvas& canvas) override;

 private:
  // Everything that the layout depends on, apart from the text.
  struct LayoutInputs {
    std::string font;
    float fontSize = 0;
    Vec2 spacing = {0, 0};
    Vec2 size = {0, 0};
    Overflow overflow = Overflow::Auto;
    int maxLines = 0;
    bool markup = false;

    bool operator==(const LayoutInputs&) const = default;
  };

  Overflow ActualOverflow() const;
  void Show(std::string text);
  void Translate();
  float Density() const;

  std::string text_;
  std::string key_;
  std::string styleName_;
  size_t characterLimit_ = kAllCharacters;
  mutable std::optional<LayoutInputs> layoutInputs_;
  mutable TextLayout layout_;
  mutable std::optional<TextMesh> mesh_;
};

}  // namespace orvalen
