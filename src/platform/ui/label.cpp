/*
 * Lays text out only when something asks for it, and keeps both the layout and the quads made from
 * it. SetText and SetKey end in Show, which drops the layout when the text differs; a changed
 * font, size or limit is noticed in Layout, which compares its inputs with those of the last time.
 * Measure and Paint both draw on Layout, and a new layout discards the mesh. Paint builds the mesh
 * again when there is none or its recipe has changed.
 */
#include "platform/ui/label.h"

#include "platform/core/text_table.h"
#include "platform/render/screen.h"
#include "platform/scene/register.h"
#include "platform/ui/panel.h"
#include "platform/ui/theme.h"

namespace orvalen {

REFLECT_ENUM(Overflow, MEMBER(Auto), MEMBER(Shrink), MEMBER(Clamp), MEMBER(ResizeFreely),
             MEMBER(ResizeHeight));
REFLECT_ENUM(TextAlign, MEMBER(Auto), MEMBER(Left), MEMBER(Center), MEMBER(Right));
// The colour is named again so that it is applied after the style.
COMPONENT(Label, BASE(Widget), PROPERTY(style, StyleName, SetStyle),
          PROPERTY(color, GetColor, SetColor), PROPERTY(alpha, Alpha, SetAlpha),
          PROPERTY(font, FontName, SetFont), FIELD(fontSize), FIELD(lineSpacing),
          FIELD(letterSpacing), FIELD(effect), FIELD(effectColor), FIELD(effectSize),
          FIELD(gradient), FIELD(gradientTop), FIELD(gradientBottom), FIELD(overflow), FIELD(align),
          FIELD(maxLines), FIELD(markup), PROPERTY(text, Text, SetText),
          PROPERTY(key, Key, SetKey));

namespace {

// Text shrinks to this size at most, and is cut rather than made unreadable. Text set that small,
// or smaller, to begin with keeps its size.
constexpr float kSmallestShrunkSize = 18;
// Text is seldom aligned with the screen's pixels. Below this density it is drawn twice as large
// and filtered down, which keeps it equally sharp wherever it stands.
constexpr float kOversampleBelow = 1.5f;

float AlignmentShare(TextAlign align, Pivot pivot) {
  switch (align) {
    case TextAlign::Left:
      return 0;
    case TextAlign::Center:
      return 0.5f;
    case TextAlign::Right:
      return 1;
    case TextAlign::Auto:
      break;
  }
  // Auto takes the pivot's own share, so a label with the pivot TopRight aligns right.
  return PivotShare(pivot).x;
}

std::vector<MarkedChar> Characters(std::string_view text, bool markup) {
  return markup ? ParseMarkup(text) : WithoutMarkup(text);
}

}  // namespace

Label::Label() {
  SetStyle("body");
}

void Label::SetText(std::string text) {
  key_.clear();
  Show(std::move(text));
}

void Label::SetKey(std::string key) {
  key_ = std::move(key);
  Translate();
}

void Label::SetStyle(std::string_view name) {
  const ThemeStyle& style = Theme::GetStyle(name);
  static_cast<TextStyle&>(*this) = style;
  styleName_ = name;
  // The colour comes from the style but the alpha stays the label's own, so a faded label does not
  // jump back.
  SetColor(style.color.WithAlpha(Alpha()));
}

void Label::SetFont(std::string_view name) {
  // Called for its check alone: an unknown name fails here, before the field has changed.
  Theme::GetFont(name);
  font = name;
}

const TextLayout& Label::Layout() const {
  LayoutInputs inputs{font,        fontSize,         {letterSpacing, lineSpacing},
                      GivenSize(), ActualOverflow(), maxLines,
                      markup};
  if (inputs == layoutInputs_) {
    return layout_;
  }
  TextFormat format{&Theme::GetFont(font), fontSize, lineSpacing, letterSpacing, 0, maxLines};
  if (inputs.overflow != Overflow::ResizeFreely) {
    format.maxWidth = std::max(0.0f, inputs.size.x);
  }
  // Without a height, these two keep to one line, or to `maxLines`.
  const float lines = static_cast<float>(std::max(1, maxLines));
  // With no height given, three lines of height 20 and a spacing of 4 make 3 * 20 + 2 * 4 = 68.
  const float height =
      inputs.size.y >= 0 ? inputs.size.y : lines * format.LineHeight() + (lines - 1) * lineSpacing;
  if (inputs.overflow == Overflow::Clamp) {
    // The tighter limit wins: maxLines 5 in a height for 3 lines gives 3, and a maxLines of 0
    // leaves the height alone to decide.
    format.maxLines =
        maxLines > 0 ? std::min(maxLines, format.LinesIn(height)) : format.LinesIn(height);
  }
  const std::vector<MarkedChar> characters = Characters(text_, markup);
  layout_ =
      inputs.overflow == Overflow::Shrink
          ? ShrinkTextToFit(characters, format, height, std::min(kSmallestShrunkSize, fontSize))
          : LayOutText(characters, format);
  layoutInputs_ = std::move(inputs);
  // The recipe holds neither text nor layout, so Paint could not tell from it that the old quads
  // are stale.
  mesh_.reset();
  return layout_;
}

size_t Label::CharacterCount() const {
  return Characters(text_, markup).size();
}

std::string Label::ReadableText() const {
  return markup ? StripMarkup(text_) : text_;
}

void Label::OnEnabled() {
  // A disabled label does not listen for table changes, so it catches up here.
  Translate();
  ListenWhileEnabled(TextTable::Changed(), &Label::Translate);
  Widget::OnEnabled();
}

void Label::OnDisabled() {
  mesh_.reset();
  Widget::OnDisabled();
}

Vec2 Label::Measure() const {
  const Vec2 given = GivenSize();
  const Overflow mode = ActualOverflow();
  const bool ownWidth = mode == Overflow::ResizeFreely || given.x < 0;
  const bool ownHeight =
      mode == Overflow::ResizeFreely || mode == Overflow::ResizeHeight || given.y < 0;
  // Text sizes are rounded up: with a width of 200 and no height, text 50.2 high measures 200 by
  // 51.
  return {ownWidth ? std::ceil(TextSize().x) : given.x,
          ownHeight ? std::ceil(TextSize().y) : given.y};
}

void Label::Paint(Canvas& canvas) {
  if (text_.empty()) {
    return;
  }
  const TextLayout& layout = Layout();
  // The pivot decides where the space left over goes: with 60 spare, Top starts at the upper edge,
  // Center 30 below it and Bottom 60 below. It is negative for text taller than the area, which
  // then sticks out.
  const float spare = canvas.area.height - layout.size.y;
  const TextMesh::Recipe recipe{
      .style = *this,
      .color = Tint(),
      .topLeft = {canvas.area.x, canvas.area.Max().y - spare * (1 - PivotShare(GetPivot()).y)},
      .width = canvas.area.width,
      .alignment = AlignmentShare(align, GetPivot()),
      .shade = canvas.shade,
      .density = Density(),
      .characterLimit = characterLimit_};
  if (!mesh_ || mesh_->recipe != recipe) {
    mesh_ = TextMesh::Build(layout, recipe);
  }
  for (const TextMesh::Run& run : mesh_->runs) {
    canvas.brush.texture = run.page.get();
    canvas.list.AddQuads(canvas.brush, canvas.localToWorld, run.quads);
  }
}

Overflow Label::ActualOverflow() const {
  if (overflow != Overflow::Auto) {
    return overflow;
  }
  if (GivenWidth() < 0) {
    return Overflow::ResizeFreely;
  }
  return GivenHeight() < 0 ? Overflow::ResizeHeight : Overflow::Shrink;
}

void Label::Show(std::string text) {
  if (text != text_) {
    text_ = std::move(text);
    // Dropped before the event, so a listener that asks for the size gets that of the new text.
    layoutInputs_.reset();
    textChanged.Raise();
  }
}

void Label::Translate() {
  if (!key_.empty()) {
    Show(TextTable::Get(key_));
  }
}

// A scaled label is drawn at the nearest of a few sizes, so that a tween does not fill the atlas.
float Label::Density() const {
  // Scale is measured against the outermost panel, so that panel's own world scale cancels out.
  const Panel* top = EnclosingPanel();
  while (top && top->EnclosingPanel()) {
    top = top->EnclosingPanel();
  }
  const auto heightScale = [](const Node& node) {
    return glm::length(Vec3(node.WorldMatrix()[1]));
  };
  const float unit = top ? heightScale(top->node()) : 0;
  const float scale = unit > 0 ? std::clamp(heightScale(node()) / unit, 0.5f, 4.0f) : 1;
  // Rounds to half powers of two: a scale of 1.3 is drawn at about 1.41, and 1.1 at 1.
  const float density = Screen::PixelsPerUnit() * std::exp2(std::round(2 * std::log2(scale)) / 2);
  return density < kOversampleBelow ? 2 * density : density;
}

}  // namespace orvalen
