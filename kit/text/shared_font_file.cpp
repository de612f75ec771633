#include "kit/text/shared_font_file.h"

#include <map>
#include <mutex>

namespace {

// The files that fonts hold now, by the name they were opened with. Entries of files that no font holds
// any more are dropped at the next open.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<const SharedFontFile>> files;
};

Registry& Files() {
  static Registry registry;
  return registry;
}

}  // namespace

std::shared_ptr<const SharedFontFile> SharedFontFile::Open(HGE* engine, const char* name, bool* found) {
  *found = false;
  Registry& registry = Files();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (auto it = registry.files.begin(); it != registry.files.end();)
    it = it->second.expired() ? registry.files.erase(it) : std::next(it);
  auto known = registry.files.find(name);
  if (known != registry.files.end()) {
    if (std::shared_ptr<const SharedFontFile> file = known->second.lock()) {
      *found = true;
      return file;
    }
  }

  engine->System_SetState(HGE_PACKETFILES, false);
  uint32_t size = 0;
  void* data = engine->Resource_Load(name, &size);
  engine->System_SetState(HGE_PACKETFILES, true);
  if (!data) return nullptr;
  *found = true;
  std::shared_ptr<const SharedFontFile> file(new SharedFontFile(data, size));
  if (size == 0) return nullptr;
  registry.files[name] = file;
  return file;
}

SharedFontFile::SharedFontFile(void* block, size_t size)
    : engine_(hgeCreate(HGE_VERSION)), block_(block), size_(size) {}

SharedFontFile::~SharedFontFile() {
  engine_->Resource_Free(block_);
  engine_->Release();
}
