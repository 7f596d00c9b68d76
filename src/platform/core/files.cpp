/*
 * Reads and replaces whole files, checks names and paths before they are joined to a root, and
 * finds folders from the running program. A small owner of a POSIX descriptor does the reading and
 * writing; it reports failure by its result and leaves the reason in errno, which the throwing
 * functions put into words.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/core/crypto.h"
#include "platform/core/error.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

constexpr size_t kMaxNameLength = 255;

class Descriptor {
 public:
  // A failed open leaves -1, which ReadAll and WriteAll report as their own failure.
  Descriptor(const Path& path, int flags, mode_t mode = 0)
      : number_(open(path.c_str(), flags | O_CLOEXEC, mode)) {}
  ~Descriptor() {
    if (number_ >= 0) {
      close(number_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // An empty file gives an empty string; nothing is returned only when opening or reading fails.
  std::optional<std::string> ReadAll() const {
    std::string content;
    char buffer[1 << 16];
    while (number_ >= 0) {
      const ssize_t count = read(number_, buffer, sizeof buffer);
      if (count == 0) {
        return content;
      }
      if (count < 0 && errno != EINTR) {
        break;
      }
      // An interrupted read returns -1, counted here as no bytes, so the loop tries again.
      content.append(buffer, std::max<ssize_t>(count, 0));
    }
    return std::nullopt;
  }

  bool WriteAll(std::string_view content) const {
    while (number_ >= 0 && !content.empty()) {
      const ssize_t count = write(number_, content.data(), content.size());
      if (count < 0 && errno != EINTR) {
        return false;
      }
      content.remove_prefix(std::max<ssize_t>(count, 0));
    }
    return number_ >= 0;
  }

 private:
  int number_;
};

std::string LastSystemError() {
  return std::generic_category().message(errno);
}

}  // namespace

std::optional<std::string> TryReadFile(const Path& path) {
  return Descriptor(path, O_RDONLY).ReadAll();
}

std::string ReadFile(const Path& path) {
  if (std::optional<std::string> content = TryReadFile(path)) {
    return std::move(*content);
  }
  throw Error("cannot read {}: {}", path.string(), LastSystemError());
}

void WriteFileAtomically(const Path& path, std::string_view content, FileAccess access) {
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  // The draft lies in the target's folder because rename cannot cross file systems.
  const Path draft = path.parent_path() / ("." + RandomHex(8) + ".tmp");
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
  // The rename runs only after the whole content was written, so a partial draft never replaces
  // the file.
  if (!Descriptor(draft, O_WRONLY | O_CREAT | O_EXCL, mode).WriteAll(content) ||
      rename(draft.c_str(), path.c_str()) != 0) {
    // Taken before the draft is removed, since that may change errno.
    const std::string reason = LastSystemError();
    std::filesystem::remove(draft, ignored);
    throw Error("cannot write {}: {}", path.string(), reason);
  }
}

void RequireWritable(const Path& folder, std::string_view advice) {
  if (access(folder.c_str(), W_OK) != 0) {
    throw Error("cannot write to {}: {}.{}{}", folder.string(),
                std::generic_category().message(errno), advice.empty() ? "" : " ", advice);
  }
}

bool IsPlainFileName(std::string_view name) {
  // As unsigned, the bytes of UTF-8 letters are 0x80 and up; as signed they could fall below the
  // space and be refused.
  const auto forbidden = [](unsigned char c) { return c < ' ' || c == '/' || c == '\\'; };
  return !name.empty() && name.size() <= kMaxNameLength && name != "." && name != ".." &&
         std::ranges::none_of(name, forbidden);
}

std::optional<Path> PathInside(const Path& root, std::string_view relative) {
  if (!std::ranges::all_of(Split(relative, '/'), IsPlainFileName)) {
    return std::nullopt;
  }
  return root / relative;
}

Path ProgramFolder() {
  static const Path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return folder;
}

Path PackedAssetFolder() {
  // A program at /opt/x/bin/game has its assets in /opt/x/assets.
  return ProgramFolder().parent_path() / "assets";
}

}  // namespace orvalen
