/*
 * Reads the rig sheets into skeletons, clips and named parts, from which DrawPiece later hands out
 * drawings. Rigs are loaded in a first pass and the hero's parts in a second, which checks them
 * against the hero's joints. Parts point into the sheets, so sheets_ must keep its elements in
 * place, as a list does.
 */
#include "pack/rig/rig_library.h"

#include <fmt/format.h>

#include <algorithm>

#include "pack/pack_context.h"
#include "platform/core/error.h"

namespace orvalen {

namespace {

constexpr const char* kHeroRig = "char";

}  // namespace

RigLibrary::RigLibrary(PackContext& context) {
  std::vector<std::pair<std::filesystem::path, const Sheet*>> wardrobes;
  for (const std::filesystem::path& file : context.Sources("rigs", ".svg")) {
    context.Guard(file, [&] {
      const Sheet& sheet = sheets_.emplace_back(context.contentDir, file);
      if (sheet.Root().attribute("rig")) {
        AddRig(sheet, file);
      }
      // Reached only if the sheet and its rig were read without a throw, so a faulty sheet is left
      // out of the second pass.
      wardrobes.emplace_back(file, &sheet);
    });
  }
  // Waits until the sheets are loaded, since a wardrobe may sort before the file of the hero rig.
  for (const auto& [file, sheet] : wardrobes) {
    context.Guard(file, [&] { AddWardrobe(*sheet); });
  }
}

void RigLibrary::AddRig(const Sheet& sheet, const std::filesystem::path& file) {
  const std::string type = sheet.Root().attribute("rig").value();
  Rig rig{file, ReadSkeleton(sheet)};
  rig.clips = ReadClips(sheet, rig.joints);

  std::map<std::string, pugi::xml_node> skinPieces;
  for (const Joint& joint : rig.joints) {
    if (joint.drawing) {
      skinPieces[joint.piece] = joint.drawing;
    }
  }
  // Drawings that sit on the joints themselves form the skin, one part for each variant of the
  // sheet.
  if (!skinPieces.empty()) {
    for (const VariantChoice& choice : sheet.Choices(sheet.Root())) {
      AddPart(fmt::format("{}.skin.{}", type, choice.Fill(sheet.Root().attribute("skin").value())),
              {&sheet, choice, skinPieces});
    }
  }
  if (!rigs_.emplace(type, std::move(rig)).second) {
    throw Error("there is another rig \"{}\"", type);
  }
}

void RigLibrary::AddWardrobe(const Sheet& sheet) {
  const auto hero = rigs_.find(kHeroRig);
  for (const pugi::xml_node part : sheet.Root().children("part")) {
    const std::string type = part.attribute("type").value();
    std::map<std::string, pugi::xml_node> pieces;
    for (const pugi::xml_node piece : part.children("piece")) {
      const std::string slot = type + '.' + piece.attribute("name").value();
      // DrawPiece looks pieces up by joint, so one that no joint names could not appear.
      if (hero == rigs_.end() ||
          std::ranges::count(hero->second.joints, slot, &Joint::piece) == 0) {
        throw Error("no node of the rig \"{}\" shows the piece \"{}\"", kHeroRig, slot);
      }
      pieces[slot] = piece;
    }
    for (const VariantChoice& choice : sheet.Choices(part)) {
      AddPart(fmt::format("{}.{}.{}", kHeroRig, type, choice.Fill(part.attribute("name").value())),
              {&sheet, choice, pieces});
    }
  }
}

void RigLibrary::AddPart(const std::string& name, Part part) {
  if (!parts_.emplace(name, std::move(part)).second) {
    throw Error("there is another part \"{}\"", name);
  }
}

std::optional<Drawing> RigLibrary::DrawPiece(const std::string& part, const Joint& joint) const {
  // at throws for an unknown part, so callers ask HasPart first.
  const auto& [sheet, choice, pieces] = parts_.at(part);
  const auto piece = pieces.find(joint.piece);
  if (piece == pieces.end() || !choice.Matches(piece->second.attribute("when").value())) {
    return std::nullopt;
  }
  Drawing drawing =
      sheet->Draw(piece->second, choice, part + joint.piece.substr(joint.piece.find('.')));
  drawing.pivot = joint.at;
  return drawing;
}

}  // namespace orvalen
