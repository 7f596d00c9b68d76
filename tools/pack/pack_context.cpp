/*
 * Holds the shared state of a packing run and the thread helper for its steps. Faults gather in a
 * locked set, so parallel work may report them; texts is filled without a lock and so belongs to
 * one thread at a time.
 */
#include "pack/pack_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace orvalen {

namespace fs = std::filesystem;

// Members are initialised in the order of their declaration, so cache must stay declared before
// store, which is given it.
PackContext::PackContext(fs::path content, fs::path out, fs::path cacheFolder)
    : contentDir(std::move(content)), cache(std::move(cacheFolder)), store(std::move(out), cache) {}

std::vector<fs::path> PackContext::Sources(std::string_view folder,
                                           std::string_view extension) const {
  std::vector<fs::path> files;
  if (!fs::is_directory(contentDir / folder)) {
    return files;
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(contentDir / folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !name.starts_with('.') && name.ends_with(extension)) {
      files.push_back(entry.path());
    }
  }
  // The order of directory entries is unspecified; sorting makes runs repeatable.
  std::ranges::sort(files);
  return files;
}

void PackContext::Problem(const fs::path& file, std::string_view text) {
  const std::lock_guard lock(mutex_);
  problems_.insert(fmt::format("{}: {}", file.generic_string(), text));
}

void PackContext::Guard(const fs::path& file, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    Problem(file, error.what());
  }
}

void PackContext::AddText(const std::string& key, const std::string& text, const fs::path& file) {
  // emplace keeps the first entry, so a repeated key is compared with the text that came first.
  const Text& known = texts.emplace(key, Text{text, file}).first->second;
  if (known.text != text) {
    Problem(file,
            fmt::format("the key {} has another text in {}", key, known.file.generic_string()));
  }
}

std::vector<std::string> PackContext::Problems() const {
  const std::lock_guard lock(mutex_);
  return {problems_.begin(), problems_.end()};
}

void ParallelFor(size_t count, const std::function<void(size_t)>& work) {
  std::atomic<size_t> next = 0;
  std::vector<std::future<void>> workers;
  // hardware_concurrency may return 0, hence the 1; a count of 0 starts no thread.
  const size_t threads = std::min<size_t>(count, std::max(1U, std::thread::hardware_concurrency()));
  for (size_t i = 0; i < threads; ++i) {
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t index = next++; index < count; index = next++) {
        work(index);
      }
    }));
  }
  for (std::future<void>& worker : workers) {
    // A throw ends its own worker while the others go on. After get rethrows it, the remaining
    // futures wait for their threads as they are destroyed, which happens before the counter that
    // the threads use goes away.
    worker.get();
  }
}

}  // namespace orvalen
