/*
 * Parses XML with pugixml into SceneElement trees that own their strings and carry line numbers
 * for messages. ElementReader indexes the line breaks first, because parser errors and broken
 * rules alike are known by byte offset and reported by line. Beyond well-formed XML, a file needs
 * a single root element, no text content and no repeated attribute.
 */
#include "platform/scene/file/scene_document.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/core/error.h"

namespace orvalen {
namespace {

// Turns the parser's tree into elements that know their lines.
class ElementReader {
 public:
  ElementReader(std::string_view xml, std::string_view file) : file_(file) {
    for (size_t at = xml.find('\n'); at != xml.npos; at = xml.find('\n', at + 1)) {
      lineEnds_.push_back(static_cast<std::ptrdiff_t>(at));
    }
  }

  [[noreturn]] void Fail(std::ptrdiff_t offset, std::string_view reason) const {
    throw Error("{}:{}: {}", file_, LineAt(offset), reason);
  }

  SceneElement Read(const pugi::xml_node& source) const {
    // The default parse options drop comments and blank text, so neither of them ends up here.
    if (source.type() != pugi::node_element) {
      Fail(source.offset_debug(), "text belongs in an attribute");
    }
    SceneElement element{source.name(), LineAt(source.offset_debug())};
    for (const pugi::xml_attribute& attribute : source.attributes()) {
      // pugixml accepts repeated attributes, and its lookup by name returns the first one. A
      // second one of that name therefore differs from the result.
      if (source.attribute(attribute.name()) != attribute) {
        Fail(source.offset_debug(), fmt::format("{} is given twice", attribute.name()));
      }
      element.attributes.emplace_back(attribute.name(), attribute.value());
    }
    for (const pugi::xml_node& child : source.children()) {
      element.children.push_back(Read(child));
    }
    return element;
  }

 private:
  int LineAt(std::ptrdiff_t offset) const {
    return static_cast<int>(std::ranges::lower_bound(lineEnds_, offset) - lineEnds_.begin()) + 1;
  }

  std::string_view file_;
  std::vector<std::ptrdiff_t> lineEnds_;
};

}  // namespace

SceneDocument SceneDocument::Parse(std::string_view xml, std::string file) {
  const ElementReader reader(xml, file);
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    reader.Fail(result.offset, result.description());
  }
  if (const pugi::xml_node second = document.document_element().next_sibling()) {
    reader.Fail(second.offset_debug(), "a file has one root element; wrap several in <Scene>");
  }
  // The reader sees file through a view, so the string is moved away only after the last read.
  SceneElement root = reader.Read(document.document_element());
  return {std::move(file), std::move(root)};
}

std::string_view FileStem(std::string_view path) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so nothing is removed. Without a
  // dot, substr takes the whole rest.
  path.remove_prefix(path.rfind('/') + 1);
  return path.substr(0, path.rfind('.'));
}

}  // namespace orvalen
