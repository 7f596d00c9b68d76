#include "platform/ui/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/text/font.h"

namespace orvalen {
namespace {

constexpr float kLineHeightShare = 1.3f;
constexpr char32_t kEllipsis = U'\u2026';
// A box that was sized from its text has to hold that text again, whatever the rounding.
constexpr float kSlack = 0.01f;

using Line = TextLayout::Line;

bool IsSpace(char32_t code) {
  return code == U' ' || code == U'\t';
}
bool IsControl(char32_t code) {
  return code < U' ' && code != U'\t';
}

float EndOf(const TextLayout::Placed& placed, const TextFormat& format) {
  return placed.x + format.font->Advance(placed.character.code) * format.fontSize;
}

void Append(Line& line, MarkedChar character, size_t index, const TextFormat& format) {
  if (IsSpace(character.code)) {
    character.code = U' ';
  }
  float x = 0;
  if (!line.characters.empty()) {
    const float kerning =
        format.font->Kerning(line.characters.back().character.code, character.code);
    x = line.width + format.letterSpacing + kerning * format.fontSize;
  }
  line.characters.push_back({character, index, x});
  line.width = EndOf(line.characters.back(), format);
}

// Keeps the first `count` characters, less any spaces at their end.
void Truncate(Line& line, size_t count, const TextFormat& format) {
  line.characters.resize(count);
  while (!line.characters.empty() && IsSpace(line.characters.back().character.code)) {
    line.characters.pop_back();
  }
  line.width = line.characters.empty() ? 0 : EndOf(line.characters.back(), format);
}

bool TooWide(const Line& line, const TextFormat& format) {
  return format.maxWidth > 0 && line.width > format.maxWidth + kSlack;
}

void EndInEllipsis(Line& line, const TextFormat& format) {
  while (true) {
    Line marked = line;
    const TextLayout::Placed last =
        line.characters.empty() ? TextLayout::Placed{} : line.characters.back();
    Append(marked, {kEllipsis, last.character.color}, last.index, format);
    if (line.characters.empty() || !TooWide(marked, format)) {
      line = std::move(marked);
      return;
    }
    Truncate(line, line.characters.size() - 1, format);
  }
}

// Adds the line that begins at `start`. Returns where the next one begins, which is beyond the end
// of the text when there is none.
size_t AddLine(TextLayout& layout, std::span<const MarkedChar> text, size_t start,
               bool lastAllowed) {
  const TextFormat& format = layout.format;
  Line& line = layout.lines.emplace_back();
  size_t keptAtBreak = 0;
  size_t nextAtBreak = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char32_t code = text[i].code;
    if (code == U'\n') {
      return i + 1;
    }
    if (IsControl(code)) {
      continue;
    }
    Append(line, text[i], i, format);
    const size_t count = line.characters.size();
    if (!IsSpace(code) && count > 1 && TooWide(line, format)) {
      // The last line is going to be cut, so it may as well show all that it has room for.
      const bool betweenWords = keptAtBreak > 0 && !lastAllowed;
      layout.splitWord = layout.splitWord || !betweenWords;
      Truncate(line, betweenWords ? keptAtBreak : count - 1, format);
      return betweenWords ? nextAtBreak : i;
    }
    const bool hyphen = code == U'-' && count > 1 && !IsSpace(text[i - 1].code);
    if (IsSpace(code) || hyphen) {
      keptAtBreak = count;
      nextAtBreak = i + 1;
    }
  }
  return text.size() + 1;
}

}  // namespace

float TextFormat::LineHeight() const {
  return fontSize * kLineHeightShare;
}

int TextFormat::LinesIn(float height) const {
  const float pitch = std::max(1.0f, LineHeight() + lineSpacing);
  return std::max(1, static_cast<int>((height + lineSpacing + kSlack) / pitch));
}

TextLayout LayOutText(std::span<const MarkedChar> text, const TextFormat& format) {
  TextLayout layout;
  layout.format = format;
  for (size_t next = 0; next <= text.size();) {
    const bool lastAllowed = std::ssize(layout.lines) + 1 == format.maxLines;
    next = AddLine(layout, text, next, lastAllowed);
    if (lastAllowed) {
      layout.cut = next < text.size();
      break;
    }
  }
  if (layout.cut) {
    EndInEllipsis(layout.lines.back(), format);
  }
  for (const Line& line : layout.lines) {
    layout.size.x = std::max(layout.size.x, line.width);
  }
  const auto count = static_cast<float>(layout.lines.size());
  layout.size.y = count * format.LineHeight() + (count - 1) * format.lineSpacing;
  return layout;
}

TextLayout ShrinkTextToFit(std::span<const MarkedChar> text, TextFormat format, float height,
                           float minFontSize) {
  const int maxLines = format.maxLines;
  while (true) {
    const int room = format.LinesIn(height);
    format.maxLines = maxLines > 0 ? std::min(maxLines, room) : room;
    TextLayout layout = LayOutText(text, format);
    // A single line only needs room for its letters, not for the air above and below them.
    const bool fits = !layout.cut && !layout.splitWord && format.fontSize <= height;
    if (fits || format.fontSize - 1 < minFontSize) {
      return layout;
    }
    format.fontSize -= 1;
  }
}

}  // namespace orvalen
