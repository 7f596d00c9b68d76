/*
 * Reads an SVG source and the files that it includes, and turns its sprites into drawings whose
 * markup carries its own styles and definitions. Load fills the shared tables, where the first
 * entry of a name stays. Drawings then makes one drawing for each sprite and variant choice, with
 * Markup writing the elements through a MarkupWriter, which records the ids used so that their
 * definitions can be added at the end. The nodes in the tables are handles into documents_, which
 * must outlive their use.
 */
#include "pack/art/sheet.h"

#include <algorithm>

#include "pack/art/xml_values.h"
#include "platform/core/error.h"

namespace orvalen {

namespace fs = std::filesystem;

namespace {

// Elements that organise a source file and draw nothing themselves.
bool IsStructure(std::string_view name) {
  return name == "include" || name == "palette" || name == "sprite" || name == "node" ||
         name == "clip";
}

// Writes elements out for one choice of variants, and notes the ids that they define and use.
struct MarkupWriter {
  void Write(pugi::xml_node node) {
    if (node.type() != pugi::node_element) {
      WriteEscaped(choice.Fill(node.value()));
      return;
    }
    // An element whose `when` fails is dropped with all its children. A missing attribute reads as
    // an empty text, which always matches.
    if (IsStructure(node.name()) || !choice.Matches(node.attribute("when").value())) {
      return;
    }
    text.append("<").append(node.name());
    for (const pugi::xml_attribute attribute : node.attributes()) {
      WriteAttribute(attribute.name(), choice.Fill(attribute.value()));
    }
    text += '>';
    for (const pugi::xml_node child : node.children()) {
      Write(child);
    }
    text.append("</").append(node.name()).append(">");
  }

  void WriteAttribute(std::string_view name, const std::string& value) {
    // Ids are noted after the placeholders are filled, and the suffix test covers both href and
    // xlink:href.
    if (name == "id") {
      defined.insert(value);
    } else if (name.ends_with("href") && value.starts_with('#')) {
      used.push_back(value.substr(1));
    }
    text.append(" ").append(name).append("=\"");
    WriteEscaped(value);
    text += '"';
  }

  void WriteEscaped(const std::string& value) {
    // Both attributes and the text of style sheets pass through here, so references in either are
    // noted. In "url(#glow)" the bracket closes at 9, and 9 - 0 - 5 leaves the four letters of
    // "glow".
    for (size_t at = value.find("url(#"); at != std::string::npos;
         at = value.find("url(#", at + 1)) {
      used.push_back(value.substr(at + 5, value.find(')', at) - at - 5));
    }
    if (value.find_first_of("<&\"") == std::string::npos) {
      text += value;
      return;
    }
    for (const char c : value) {
      text += c == '<' ? "&lt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    }
  }

  const VariantChoice& choice;
  std::string text{};
  std::set<std::string> defined{};
  // May hold repeats, and grows while Markup walks through it.
  std::vector<std::string> used{};
};

std::vector<Variant> ReadPalette(pugi::xml_node palette) {
  std::vector<Variant> variants;
  for (const pugi::xml_node node : palette.children("variant")) {
    Variant& variant = variants.emplace_back();
    variant.name = node.attribute("name").value();
    // The name is stored among the values too, so {element.name} gives the same as {element}.
    for (const pugi::xml_attribute value : node.attributes()) {
      variant.values[value.name()] = value.value();
    }
  }
  return variants;
}

void ReadFrame(pugi::xml_node node, Drawing& drawing) {
  // The first of box, viewBox and size wins. A `box` leaves the pivot at the origin, while the
  // other two centre it: a size of 40 by 20 puts it at 20, 10. With none of them the box stays
  // absent and is fitted when baked.
  if (node.attribute("box")) {
    const std::vector<double> box = NumbersOf(node, "box", {0, 0, 0, 0});
    drawing.box = Box{box[0], box[1], box[2], box[3]};
  } else if (node.attribute("viewBox")) {
    const std::vector<double> box = NumbersOf(node, "viewBox", {0, 0, 0, 0});
    drawing.box = Box{box[0], box[1], box[2], box[3]};
    drawing.pivot = {box[0] + box[2] / 2, box[1] + box[3] / 2};
  } else if (node.attribute("size")) {
    const std::vector<double> size = NumbersOf(node, "size", {0, 0});
    drawing.box = Box{0, 0, size[0], size[1]};
    drawing.pivot = {size[0] / 2, size[1] / 2};
  }
  std::ranges::copy(NumbersOf(node, "border", {0, 0, 0, 0}), drawing.border.begin());
  const auto& [left, top, right, bottom] = drawing.border;
  if (drawing.box && (left + right > drawing.box->width || top + bottom > drawing.box->height)) {
    throw Error("the borders of \"{}\" are wider than the sprite", drawing.name);
  }
}

// The paint attributes of a sprite, or of a file's root, apply to all that is in it.
void OpenPaintGroup(pugi::xml_node node, MarkupWriter& writer) {
  // The group is left open for Markup to close. Attributes go through WriteAttribute so that a
  // gradient named in a fill is noted as used.
  writer.text += "<g";
  for (const pugi::xml_attribute attribute : node.attributes()) {
    const std::string_view name = attribute.name();
    if (name.starts_with("fill") || name.starts_with("stroke") || name.starts_with("font") ||
        name == "color" || name == "class") {
      writer.WriteAttribute(name, writer.choice.Fill(attribute.value()));
    }
  }
  writer.text += '>';
}

}  // namespace

Sheet::Sheet(const fs::path& contentDir, fs::path file) : file_(std::move(file)) {
  Load(file_);
  // Read last, so that a palette of the same name in the source or its includes takes precedence.
  if (const fs::path palettes = contentDir / "art/palettes.svg"; fs::exists(palettes)) {
    Load(palettes);
  }
}

// The including file is read first, so its own definitions win over those that it includes.
void Sheet::Load(const fs::path& file) {
  // Stops a file that is reached twice, and with it includes that form a circle.
  if (!loaded_.insert(fs::weakly_canonical(file)).second) {
    return;
  }
  // A list keeps its elements in place while the nested calls below add more, so this reference
  // stays good. The first document is the source itself, on which Root relies.
  pugi::xml_document& document = documents_.emplace_back();
  LoadXml(document, file);
  const pugi::xml_node root = document.document_element();
  for (const pugi::xml_node palette : root.children("palette")) {
    palettes_.emplace(palette.attribute("name").value(), ReadPalette(palette));
  }
  for (const pugi::xml_node style : root.children("style")) {
    styles_.push_back(style);
  }
  for (const pugi::xml_node defs : root.children("defs")) {
    for (const pugi::xml_node definition : defs.children()) {
      if (std::string_view(definition.name()) == "style") {
        styles_.push_back(definition);
      }
      // Every id inside a definition leads to the whole top element of the <defs>, so using an
      // inner id writes out all that surrounds it.
      for (const pugi::xpath_node& named : definition.select_nodes("descendant-or-self::*[@id]")) {
        definitions_.emplace(named.node().attribute("id").value(), definition);
      }
    }
  }
  for (const pugi::xml_node include : root.children("include")) {
    Load(file.parent_path() / include.attribute("file").value());
  }
}

std::vector<pugi::xml_node> Sheet::Elements(const char* name) const {
  std::vector<pugi::xml_node> elements;
  for (const pugi::xml_document& document : documents_) {
    for (const pugi::xml_node element : document.document_element().children(name)) {
      elements.push_back(element);
    }
  }
  return elements;
}

std::vector<VariantChoice> Sheet::Choices(pugi::xml_node node) const {
  return VariantChoice::Combinations(node.attribute("each").value(), palettes_);
}

// Only the definitions in use are written, so that editing one bakes only its users again.
std::string Sheet::Markup(pugi::xml_node node, const VariantChoice& choice) const {
  MarkupWriter writer{choice};
  OpenPaintGroup(Root(), writer);
  OpenPaintGroup(node, writer);
  for (const pugi::xml_node child : node.children()) {
    // A plain SVG is drawn from the root, whose <defs> are skipped here because the used ones are
    // added below. A sprite's own <defs> are written where they stand.
    if (const std::string_view name = child.name(); name != "defs" || node != Root()) {
      writer.Write(child);
    }
  }
  writer.text += "</g></g><defs>";
  // Styles come before the ids are looked up, since they may refer to definitions themselves.
  for (const pugi::xml_node style : styles_) {
    writer.Write(style);
  }
  // Writing a definition can append further ids, so the loop goes by index and copies the id; a
  // reference could dangle when the vector grows. If "glow" refers to "base", then "base" is
  // reached in a later turn.
  for (size_t i = 0; i < writer.used.size(); ++i) {
    const std::string id = writer.used[i];
    // The id is already in the text, from the picture or an earlier definition. This also ends
    // circular references.
    if (writer.defined.contains(id)) {
      continue;
    }
    const auto definition = definitions_.find(id);
    if (definition == definitions_.end()) {
      throw Error("nothing in the <defs> has the id \"{}\"", id);
    }
    writer.Write(definition->second);
  }
  return writer.text + "</defs>";
}

Drawing Sheet::Draw(pugi::xml_node node, const VariantChoice& choice, std::string name) const {
  Drawing drawing;
  drawing.name = std::move(name);
  drawing.source = file_;
  drawing.markup = Markup(node, choice);
  // The node's own scale comes first, then the root's, then the default of Drawing.
  drawing.scale = NumbersOf(node, "scale", {NumbersOf(Root(), "scale", {drawing.scale})[0]})[0];
  ReadFrame(node, drawing);
  return drawing;
}

std::vector<Drawing> Sheet::Drawings() const {
  std::vector<Drawing> drawings;
  for (const pugi::xml_node sprite : Root().children("sprite")) {
    for (const VariantChoice& choice : Choices(sprite)) {
      // Filling the name tells the copies apart: "icon-{element}" becomes "icon-Fire".
      std::string name = choice.Fill(sprite.attribute("name").value());
      if (name.empty()) {
        throw Error("a <sprite> has no name");
      }
      drawings.push_back(Draw(sprite, choice, std::move(name)));
    }
  }
  // The choice passed here is empty, so a palette placeholder or a non-empty `when` in a plain SVG
  // throws. Without a viewBox the result stays empty.
  if (drawings.empty() && Root().attribute("viewBox")) {
    drawings.push_back(Draw(Root(), {}, file_.stem().string()));
  }
  return drawings;
}

}  // namespace orvalen
