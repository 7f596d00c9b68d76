/*
 * Reads the theme file into tables of colours, fonts and styles, and answers every look-up by name
 * from them. The first look-up loads everything, and later ones share the same tables. Colours and
 * fonts are read before styles, because ReadStyle looks up both.
 */
#include "platform/ui/theme.h"

#include <map>
#include <memory>

#include "platform/core/error.h"
#include "platform/core/json.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene_value.h"
#include "platform/services/asset_store.h"
#include "platform/ui/text/font.h"

namespace orvalen {

REFLECT_ENUM(TextEffect, MEMBER(None), MEMBER(Outline), MEMBER(Shadow));
REFLECT(ThemeStyle, FIELD(font), FIELD(fontSize), FIELD(color), FIELD(lineSpacing),
        FIELD(letterSpacing), FIELD(effect), FIELD(effectColor), FIELD(effectSize), FIELD(gradient),
        FIELD(gradientTop), FIELD(gradientBottom));

namespace {

constexpr std::string_view kThemeFile = "theme/theme.json";

// `std::less<>` lets `find` take a string_view without building a string first.
template <class T>
using ByName = std::map<std::string, T, std::less<>>;

struct Tables {
  ByName<Color> colors;
  // GetFont hands out references to these, and the glyph atlas tells fonts apart by address, so a
  // font has to stay where it was made.
  ByName<std::unique_ptr<Font>> fonts;
  ByName<ThemeStyle> styles;
};

template <class T>
const T& Require(const ByName<T>& table, std::string_view kind, std::string_view name) {
  const auto found = table.find(name);
  if (found == table.end()) {
    throw Error("the theme has no {} \"{}\"", kind, name);
  }
  return found->second;
}

// A style starts from the earlier one that it is "like", and may give its colours by name.
ThemeStyle ReadStyle(const Dict& entries, const Tables& tables) {
  // The base is copied with all that it took from its own base, so chains work. It has to be in
  // the table already: a style that is "like" one read after it throws.
  ThemeStyle style = entries.Contains("like")
                         ? Require(tables.styles, "style", entries["like"].AsText())
                         : ThemeStyle{};
  for (const auto& [name, value] : entries) {
    const Field* field = FieldsOf<ThemeStyle>().FindField(name);
    if (name == "like") {
      continue;
    }
    if (!field) {
      throw Error("a style has no field \"{}\"", name);
    }
    // Names are looked up in `tables`, not through Theme::FindColor, which would enter Loaded()
    // again while its static is still being initialised.
    if (&field->type() == &TypeOf<Color>() && !value.AsText().starts_with('#')) {
      *static_cast<Color*>(field->Address(&style)) =
          Require(tables.colors, "colour", value.AsText());
    } else {
      field->type().Read(field->Address(&style), value, ReadRules::Copy);
    }
  }
  // The result is dropped; the call makes a wrong font name fail at loading and not at first use.
  // A style that neither gives nor inherits a font has "body", so that one must exist too.
  Require(tables.fonts, "font", style.font);
  return style;
}

Tables ReadTables() {
  Tables tables;
  // Empty until the first colour, so a file that can't be read or parsed is reported by its name
  // alone. Later errors read like "theme/theme.json, title: the theme has no font "x"".
  std::string entry;
  try {
    const Value file = ParseJson(AssetStore::Read(kThemeFile));
    for (const auto& [name, value] : file.AsDict().At("colors").AsDict()) {
      entry = name;
      tables.colors[name] = FromValue<Color>(value);
    }
    for (const auto& [name, value] : file.AsDict().At("fonts").AsDict()) {
      entry = name;
      const auto files = FromValue<std::vector<std::string>>(value.AsDict().At("files"));
      tables.fonts[name] = std::make_unique<Font>(files, value.AsDict()["digits"].ToString());
    }
    for (const auto& [name, value] : file.AsDict().At("styles").AsDict()) {
      entry = name;
      tables.styles[name] = ReadStyle(value.AsDict(), tables);
    }
  } catch (const Error& error) {
    throw Error("{}{}: {}", kThemeFile, entry.empty() ? "" : ", " + entry, error.what());
  }
  return tables;
}

const Tables& Loaded() {
  // When ReadTables throws, the static stays uninitialised, and the next look-up reads the file
  // again.
  static const Tables tables = ReadTables();
  return tables;
}

[[maybe_unused]] const bool kColorNamesKnown = [] {
  SetColorNames(Theme::FindColor);
  return true;
}();

}  // namespace

Color Theme::GetColor(std::string_view name) {
  return Require(Loaded().colors, "colour", name);
}

// Only an unknown name gives nullopt. A theme that fails to load throws here as well.
std::optional<Color> Theme::FindColor(std::string_view name) {
  const auto found = Loaded().colors.find(name);
  return found == Loaded().colors.end() ? std::nullopt : std::optional(found->second);
}

Font& Theme::GetFont(std::string_view name) {
  return *Require(Loaded().fonts, "font", name);
}

const ThemeStyle& Theme::GetStyle(std::string_view name) {
  return Require(Loaded().styles, "style", name);
}

}  // namespace orvalen
