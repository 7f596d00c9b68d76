// The player's rune board and the record of runes found.

#include <algorithm>

#include "data/player/user_info.h"
#include "data/tables/master_table.h"
#include "platform/core/encoding.h"
#include "platform/core/error.h"

namespace orvalen {
namespace {

// Throws on text that does not decode, so a damaged history stops the caller instead of passing
// for an empty one.
std::string HistoryBytes(const std::string& history) {
  std::optional<std::string> bytes = DecodeBase64(history);
  if (!bytes) {
    throw Error("The player's RuneTakeHistory is not Base64");
  }
  return std::move(*bytes);
}

// Bits run from the high end of each byte: ID 0 is 0x80, ID 7 is 0x01, and ID 10 is 0x20 in byte
// 1.
int HistoryMask(int masterRuneID) {
  return 0x80 >> (masterRuneID % 8);
}

// The range test has to come first, as it guards the index. The bytes reach only as far as they
// have been grown, so an ID past their end counts as not found.
bool IsInHistory(const std::string& bytes, int masterRuneID) {
  return masterRuneID >= 0 && masterRuneID / 8 < std::ssize(bytes) &&
         (bytes[masterRuneID / 8] & HistoryMask(masterRuneID)) != 0;
}

// Order and repeats in the list do not matter: {5, 3, 3} matches the set {3, 5}.
bool HoldsExactly(const std::vector<int>& list, const std::set<int>& members) {
  return std::set(list.begin(), list.end()) == members;
}

}  // namespace

std::vector<int> UserInfo::GetRuneTakeHistory() const {
  const std::string bytes = HistoryBytes(RuneTakeHistory);
  std::vector<int> ids;
  for (int id = 0; id < std::ssize(bytes) * 8; ++id) {
    if (IsInHistory(bytes, id)) {
      ids.push_back(id);
    }
  }
  return ids;
}

bool UserInfo::CheckRuneHistory(int masterRuneID) const {
  return IsInHistory(HistoryBytes(RuneTakeHistory), masterRuneID);
}

void UserInfo::AddRuneHistory(int masterRuneID) {
  const size_t index = MasterTable::Instance().MasterRune[masterRuneID].ID / 8;
  std::string bytes = HistoryBytes(RuneTakeHistory);
  // Grows the bytes to reach the rune and never shrinks them; new bytes are zero, which marks no
  // rune as found. ID 10 needs index 1, so at least two bytes.
  bytes.resize(std::max(bytes.size(), index + 1));
  bytes[index] = static_cast<char>(bytes[index] | HistoryMask(masterRuneID));
  RuneTakeHistory = EncodeBase64(bytes);
}

std::shared_ptr<RuneInfo> UserInfo::FindRune(std::string_view objId) const {
  const auto rune =
      std::ranges::find_if(allRunes, [objId](const auto& each) { return each->objectId == objId; });
  return rune == allRunes.end() ? nullptr : *rune;
}

// Keeps the slots in order, with null for a slot whose ID matches no owned rune. An unknown page
// gives an empty board, so callers test both the size and the nulls.
RunePage UserInfo::GetRuneInfos(int index) const {
  RunePage board;
  if (index >= 0 && index < std::ssize(RuneSetting)) {
    for (const std::string& objId : RuneSetting[index]) {
      board.push_back(FindRune(objId));
    }
  }
  return board;
}

std::set<std::string> UserInfo::GetAllMountedRunes() const {
  std::set<std::string> mounted;
  for (const std::vector<std::string>& page : RuneSetting) {
    mounted.insert(page.begin(), page.end());
  }
  mounted.erase(std::string(kEmptyRunePosition));
  return mounted;
}

// `force` skips just the test for being mounted already, on whichever page; owning the rune and
// having the level are still required.
bool UserInfo::IsRuneEquippable(int /*idx*/, std::string_view objId, bool force) const {
  if (!force && GetAllMountedRunes().contains(std::string(objId))) {
    return false;
  }
  const std::shared_ptr<RuneInfo> rune = FindRune(objId);
  return rune && Level >= rune->GetMasterRune().ReqLv;
}

bool UserInfo::EquipRune(int idx, std::string_view objId) {
  if (!IsRuneEquippable(idx, objId, false)) {
    return false;
  }
  // The check above has proved that the rune exists, so the result of FindRune can be used
  // directly. The rune's own position picks the slot.
  RuneSetting.at(idx).at(FindRune(objId)->Position) = objId;
  UpdateUserStat();
  return true;
}

// Takes a copy of the ID because a reference to a slot's own string would change once that slot
// was overwritten.
void UserInfo::UnEquipRune(std::string objId) {
  for (std::vector<std::string>& page : RuneSetting) {
    std::ranges::replace(page, objId, std::string(kEmptyRunePosition));
  }
  UpdateUserStat();
}

const MasterRuneCombination* UserInfo::GetRuneCombination(const RunePage& runes) {
  // The loop below reads through every pointer, so short boards and boards with a null leave here.
  if (std::ssize(runes) < RuneInfo::kBoardPositions || std::ranges::count(runes, nullptr) > 0) {
    return nullptr;
  }
  std::set<int> designs;
  std::set<int> types;
  for (const auto& rune : runes) {
    designs.insert(rune->MasterID);
    types.insert(rune->GetMasterRune().Type);
  }
  const Table<MasterRuneCombination>& sets = MasterTable::Instance().MasterRuneCombination;
  const MasterRuneCombination* byDesign = sets.Find(
      [&](const auto& row) { return row.Enabled && HoldsExactly(row.Combination, designs); });
  // A disabled row still matches by type.
  return byDesign
             ? byDesign
             : sets.Find([&](const auto& row) { return HoldsExactly(row.TypeCombination, types); });
}

}  // namespace orvalen
