/*
 * Puts content files into the store as they were read, keyed by their path relative to the content
 * folder, such as scenes/a.json.
 */
#include "pack/pack_context.h"
#include "pack/steps.h"
#include "platform/core/files.h"

namespace orvalen {

namespace fs = std::filesystem;

void CopyPlainFiles(PackContext& context) {
  const auto copy = [&](const fs::path& file) {
    context.store.Put(file.lexically_relative(context.contentDir).generic_string(), ReadFile(file));
  };
  for (const char* folder : {"scenes", "templates", "clips", "particles", "theme"}) {
    for (const fs::path& file : context.Sources(folder)) {
      copy(file);
    }
  }
  // Does not descend, so files in other subfolders are not copied here.
  for (const fs::directory_entry& entry : fs::directory_iterator(context.contentDir)) {
    if (entry.is_regular_file()) {
      copy(entry.path());
    }
  }
}

}  // namespace orvalen
