/*
 * Loads, replaces and looks up the design tables. InitFromLocalData takes the packed tables first,
 * copied from a live offer or read from files, and then lets cached downloads replace those whose
 * version differs. The `version` map steers this: versions are compared for equality alone, so a
 * differing one replaces the table whether it is newer or older. Combination lookups use a
 * per-thread index that is rebuilt when the table changes. The offer is a single slot shared by
 * all threads behind a mutex.
 */
#include "data/tables/master_table.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <mutex>
#include <utility>

#include "foundations/core/util.h"
#include "platform/core/error.h"
#include "platform/core/log.h"
#include "platform/core/numeric.h"
#include "platform/core/text_table.h"

namespace orvalen {

REFLECT(DataTime, BASE(MasterData), FIELD(updatedAt), FIELD(ClassName), FIELD(Version));

namespace {

constexpr std::string_view kVersionSuffix = "_Ver";

// The combination rows by kind and level, the first of each as a walk down the table finds it,
// worked out once for each version of the table. A battle asks for them several times an action.
class CombinationIndex {
 public:
  // Null when the index cannot answer for the table, which is then walked.
  static const CombinationIndex* For(const Table<MasterCardCombination>& table) {
    // Each thread has its own index, so no lock is needed. A thread that alternates between two
    // sets of tables rebuilds it at each switch.
    thread_local CombinationIndex index;
    // A copy of the table keeps its stamp but not the place of its rows.
    if (index.stamp_ != table.stamp() || index.first_ != table.rows().data()) {
      index.Build(table);
    }
    return index.usable_ ? &index : nullptr;
  }

  const MasterCardCombination* Find(CombinationType type, int level) const {
    const int kind = static_cast<int>(type);
    // A kind or level outside the grid gives null, as does a slot inside it that no row filled.
    if (kind < 0 || kind >= kinds_ || level < lowest_ || level >= lowest_ + levels_) {
      return nullptr;
    }
    return rows_[Slot(kind, level)];
  }

 private:
  void Build(const Table<MasterCardCombination>& table) {
    // The stamp and address are recorded before any early return, so a table the index cannot
    // serve is examined once and not again at each lookup.
    stamp_ = table.stamp();
    first_ = table.rows().data();
    usable_ = false;
    rows_.clear();
    // The minmax calls below need at least one element.
    if (table.empty()) {
      return;
    }
    std::vector<CombinationType> types;
    try {
      for (const MasterCardCombination& row : table) {
        // Kinds are gathered in table order, so types[i] belongs to table[i] in the filling loop.
        types.push_back(row.type());
      }
    } catch (const Error&) {
      // A row of no known kind throws when a walk reaches it, so the walk is kept.
      return;
    }
    const auto [lowest, highest] = std::ranges::minmax(table, {}, &MasterCardCombination::Level);
    const auto [first, last] = std::ranges::minmax(types);
    // Widened before subtracting, so that far-apart levels cannot overflow an int. Levels 1 to 10
    // with a highest kind of 3 give 10 levels and (3 + 1) * 10 = 40 slots.
    const int64_t levels = int64_t{highest.Level} - lowest.Level + 1;
    const int64_t slots = (int64_t{static_cast<int>(last)} + 1) * levels;
    // Numbers of no kind and far-flung levels are left to the walk.
    if (static_cast<int>(first) < 0 || lowest.Level < 0 || slots > kMostSlots) {
      return;
    }
    lowest_ = lowest.Level;
    levels_ = static_cast<int>(levels);
    kinds_ = static_cast<int>(last) + 1;
    rows_.assign(static_cast<size_t>(slots), nullptr);
    for (int i = 0; i < table.size(); ++i) {
      auto& slot = rows_[Slot(static_cast<int>(types[static_cast<size_t>(i)]), table[i].Level)];
      // The first row of a kind and level keeps the slot; later duplicates are passed over, as a
      // walk would never reach them.
      if (slot == nullptr) {
        slot = &table[i];
      }
    }
    usable_ = true;
  }

  size_t Slot(int kind, int level) const {
    // With lowest_ 1 and levels_ 10, kind 2 at level 4 lands in slot 2 * 10 + 3 = 23.
    return static_cast<size_t>(kind) * static_cast<size_t>(levels_) +
           static_cast<size_t>(level - lowest_);
  }

  static constexpr int64_t kMostSlots = 1 << 16;
  uint64_t stamp_ = 0;
  const MasterCardCombination* first_ = nullptr;
  bool usable_ = false;
  int kinds_ = 0;
  int lowest_ = 0;
  int levels_ = 0;
  // Borrowed pointers into the table's own rows, good only while the stamp and first row checked
  // in For still match.
  std::vector<const MasterCardCombination*> rows_;
};

// The latest offer. `offer` tells which object filled the slot, and null `tables` means that
// nothing is offered. The tables are borrowed, and the mutex guards the other fields.
struct Offer {
  std::mutex mutex;
  const PackedTablesOffer* offer = nullptr;
  const MasterTable* tables = nullptr;
  Path folder;
};

// The folder's path as the offer keeps it: "a/b/", "a/./b" and "a/b" are one folder.
Path Plain(const Path& folder) {
  Path plain = folder.lexically_normal();
  // Normalizing keeps a trailing slash, which leaves the filename empty; parent_path then drops
  // it.
  return plain.has_filename() ? plain : plain.parent_path();
}

Offer& OfferedTables() {
  static Offer offered;
  return offered;
}

Path VersionFileOf(Path tableFile) {
  // The suffix goes after the whole name, so "Shop" becomes "Shop_Ver". The path was taken by
  // value, so the caller's stays as it was.
  return tableFile += kVersionSuffix;
}

std::vector<Path> TableFilesIn(const Path& folder) {
  std::vector<Path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && !entry.path().stem().string().ends_with(kVersionSuffix)) {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes every load run in the same order.
  std::ranges::sort(files);
  return files;
}

void LoadCacheFile(MasterTable& tables, const Path& file) {
  const std::string name = file.stem().string();
  const std::string text = ReadFile(file);
  if (name == "TimeStamp") {
    tables.TimeStamp = text;
  } else if (!tables.UpdateTableFromJson(name, text, ReadFile(VersionFileOf(file)))) {
    // Reached when the name is no table's or the held version is the same, so the cached copy adds
    // nothing. Text that fails to parse throws earlier, and its files stay on disk.
    std::filesystem::remove(file);
    std::filesystem::remove(VersionFileOf(file));
  }
}

// Runs `read`, adding the table's name to any complaint about one of its fields.
template <class Read>
auto ReadingTable(std::string_view name, Read read) {
  try {
    return read();
  } catch (const Error& error) {
    throw Error("Design table {}: {}", name, error.what());
  }
}

}  // namespace

MasterTable& MasterTable::MakeClientTables() {
  static MasterTable clientTables;
  // The release store pairs with the acquire loads in Instance and InForce: a thread that sees the
  // pointer also sees finished tables. The local static is built once even if several threads
  // arrive together.
  client_.store(&clientTables, std::memory_order_release);
  return clientTables;
}

ScopedTables::ScopedTables(MasterTable& tables)
    : previous_(std::exchange(MasterTable::scoped_, &tables)) {}

ScopedTables::~ScopedTables() {
  // Scopes nest by each restoring what it displaced, so they must end in reverse order, on the
  // thread that opened them.
  MasterTable::scoped_ = previous_;
}

PackedTablesOffer::PackedTablesOffer(const MasterTable& tables, Path folder) {
  Offer& offered = OfferedTables();
  const std::lock_guard lock(offered.mutex);
  // A newer offer simply takes the slot; the older one does not come back when the newer ends.
  offered.offer = this;
  offered.tables = &tables;
  offered.folder = Plain(folder);
}

PackedTablesOffer::~PackedTablesOffer() {
  Offer& offered = OfferedTables();
  // Waits for a CopyOffered under way on another thread, so the tables are not withdrawn in the
  // middle of a copy.
  const std::lock_guard lock(offered.mutex);
  // An offer that has since been displaced must not clear its successor's.
  if (offered.offer == this) {
    offered.offer = nullptr;
    offered.tables = nullptr;
    offered.folder.clear();
  }
}

// As reading the files would: each table whose version differs from the one held is replaced.
bool MasterTable::CopyOffered(const Path& folder) {
  Offer& offered = OfferedTables();
  const std::lock_guard lock(offered.mutex);
  if (!offered.tables || offered.folder != Plain(folder)) {
    return false;
  }
  const MasterTable& source = *offered.tables;
  auto mine = AllTables(*this);
  const auto theirs = AllTables(source);
  const auto copy = [&](auto& table, const auto& sourceTable) {
    // A table for which the source holds no version is left as it is.
    const auto given = source.version.find(table.name());
    if (given == source.version.end()) {
      return;
    }
    const auto held = version.find(table.name());
    if (held == version.end() || held->second != given->second) {
      // The version is recorded only after the rows are in, so a copy that throws does not leave
      // the new version marked as held.
      table.CopyRows(sourceTable);
      version[std::string(table.name())] = given->second;
    }
  };
  // Both tuples come from AllTables in the same order, so one index pairs each table with its
  // counterpart.
  [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
    (copy(std::get<kIndex>(mine), std::get<kIndex>(theirs)), ...);
  }(std::make_index_sequence<std::tuple_size_v<decltype(mine)>>{});
  // True even if every version matched and nothing was copied; the files need no reading either
  // way.
  return true;
}

void MasterTable::LoadPacked(const Path& folder) {
  if (CopyOffered(folder)) {
    return;
  }
  for (const Path& file : TableFilesIn(folder)) {
    // A table without a version file is held under the empty version.
    UpdateTableFromJson(file.stem().string(), ReadFile(file),
                        TryReadFile(VersionFileOf(file)).value_or(""));
  }
}

void MasterTable::InitFromLocalData(const Path& cacheFolder, const Path& packedFolder) {
  LoadPacked(packedFolder);
  // Having no cache folder is normal, whereas iterating a missing one would throw.
  if (!std::filesystem::is_directory(cacheFolder)) {
    return;
  }
  for (const Path& file : TableFilesIn(cacheFolder)) {
    // Caught file by file, so one bad download costs only itself and the table loaded before it
    // stays in force.
    try {
      LoadCacheFile(*this, file);
    } catch (const std::exception& error) {
      LogError("Skipped the cached table {}: {}", file.string(), error.what());
    }
  }
}

bool MasterTable::UpdateTableFromJson(std::string_view tableName, std::string_view json,
                                      const std::string& ver, bool forceUpdate) {
  bool replaced = false;
  ForEachTable([&]<class Row>(Table<Row>& table) {
    if (table.name() != tableName) {
      return;
    }
    // Parsed before the version is compared, so malformed text throws even when that version is
    // already held.
    std::vector<Row> rows = ReadingTable(tableName, [json] { return convertList<Row>(json); });
    const auto held = version.find(tableName);
    if (forceUpdate || held == version.end() || held->second != ver) {
      table.Replace(std::move(rows));
      version[std::string(tableName)] = ver;
      replaced = true;
    }
  });
  return replaced;
}

void MasterTable::UpdateMasterTableFromJson(std::string_view json) {
  const Dict source = ParseJson(json).AsDict();
  // Nothing is replaced until every table has been read.
  std::vector<std::function<void()>> replacements;
  ForEachTable([&]<class Row>(Table<Row>& table) {
    std::vector<Row> rows = ReadingTable(table.name(), [&] {
      return FromValue<std::vector<Row>>(source[table.name()], ReadRules::Json);
    });
    if (!rows.empty()) {
      // Each closure owns its parsed rows and moves them out when run, so it can be run only once.
      replacements.emplace_back(
          [&table, rows = std::move(rows)]() mutable { table.Replace(std::move(rows)); });
    }
  });
  // Still ahead of the replacements, so an exception here leaves every table as it was.
  TimeStamp = source["TimeStamp"].ToString();
  for (const auto& replace : replacements) {
    replace();
  }
}

std::vector<std::string> MasterTable::TableNames() {
  std::vector<std::string> names;
  // A temporary, empty set supplies the names, so neither the client's tables nor a scoped set is
  // touched or created.
  MasterTable().ForEachTable([&](const auto& table) { names.emplace_back(table.name()); });
  return names;
}

Dict MasterTable::getVersionData() const {
  std::vector<DataTime> times;
  for (const std::string& name : TableNames()) {
    const auto held = version.find(name);
    // Every table gets an entry, including those never loaded. The held version goes into
    // updatedAt, and Version stays empty.
    times.emplace_back(name).updatedAt = held == version.end() ? "NotExistYet" : held->second;
  }
  return {{"TimeTableJson", ToJson(times)}};
}

const MasterUserSkill* MasterTable::GetUserSkill(std::string_view type, int level) const {
  return MasterUserSkill.Find(
      [&](const auto& row) { return row.Type == type && row.Level == level; });
}

const MasterCardCombination* MasterTable::GetCombinationSkill(CombinationType type,
                                                              int level) const {
  if (const CombinationIndex* index = CombinationIndex::For(CombinationSkill)) {
    return index->Find(type, level);
  }
  // Level is tested first, so type(), which throws for an unknown kind, is called only on rows of
  // the wanted level.
  return CombinationSkill.Find(
      [&](const auto& row) { return row.Level == level && row.type() == type; });
}

const MasterMine* MasterTable::GetMasterMine(int dungeonID, int regenCount) const {
  // The dungeon leads to its chapter, whose ChapterType serves as the weekday to match.
  const int day = MasterChapter[MasterDungeon[dungeonID].ChapterID].ChapterType;
  return MasterMine.Find(
      [&](const auto& row) { return row.DayOfWeek == day && row.RegenCount == regenCount; });
}

std::vector<EventSceneData> MasterTable::GetEventSceneData(bool intro, int groupID) const {
  std::vector<EventSceneData> script;
  std::ranges::copy_if(intro ? TutorialScene : QuestScene, std::back_inserter(script),
                       [groupID](const auto& row) { return row.GroupID == groupID; });
  // Timeline decides first, then OrderInGroup: (1, 0), (0, 2), (0, 1) play as (0, 1), (0, 2), (1,
  // 0). Being stable, the sort keeps table order among equal pairs.
  std::ranges::stable_sort(
      script, {}, [](const auto& row) { return std::pair(row.Timeline, row.OrderInGroup); });
  return script;
}

int MasterTable::GetSkillEnchantPrice(int skillLevel, int tier) const {
  const double ratio = RowEntry(Constants().SkillEnchantPriceRatioByTier, tier,
                                "ConstValue.SkillEnchantPriceRatioByTier", 0);
  // The integer product is formed before the ratio applies, and only the final price is rounded
  // up: 500 at a ratio of 0.333 is 166.5, which costs 167.
  return CeilToInt(ratio * WrappingMultiply(Util::Fibonacci(skillLevel + 2), 100));
}

int MasterTable::GetDoubleEnchantGemCnt(int grade) const {
  return RowEntry(Constants().DoubleEnchantGemCntByGrade, grade,
                  "ConstValue.DoubleEnchantGemCntByGrade", 0);
}

const UrlInfo* MasterTable::CurrentCommunityInfo(const std::vector<UrlInfo>& links) {
  for (const std::string& language : {TextTable::Language(), std::string("Default")}) {
    const auto link = std::ranges::find(links, language, &UrlInfo::Language);
    if (link != links.end()) {
      // Points into the caller's list, so it lasts only as long as that list is unchanged.
      return &*link;
    }
  }
  return nullptr;
}

}  // namespace orvalen
