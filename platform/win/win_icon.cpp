#include "platform/win/win_icon.h"

#include <map>
#include <mutex>

#include "platform/win/path_map.h"
#include "platform/win/runtime.h"

namespace {

constexpr uintptr_t kStockApplicationIcon = 32512;

struct IconResource {
  std::string picture;  // the Linux path
};

// Entries are never removed, so that a loaded icon's handle (its entry's address) stays valid.
struct IconTable {
  std::mutex mutex;
  std::map<WORD, IconResource> icons;
};

IconTable& Icons() {
  static IconTable table;
  return table;
}

std::string ProgramFolder() {
  const std::string program = winport::ProgramPath();
  return program.empty() ? "." : program.substr(0, program.rfind('/'));
}

}  // namespace

void InstallIconResource(WORD id, LPCSTR picture) {
  if (!picture) return;
  const std::string path = ResolveWindowsPath(ProgramFolder() + "/" + winport::Utf8FromAnsi(picture));
  IconTable& table = Icons();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.icons[id] = IconResource{path};
}

// The program's own icons (its module, or a null instance as the program's), and the system's stock icon.
HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (instance == nullptr && name == IDI_APPLICATION) return reinterpret_cast<HICON>(kStockApplicationIcon);
  if (IS_INTRESOURCE(name) && winport::IsProgramModule(instance)) {
    IconTable& table = Icons();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.icons.find(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    if (found != table.icons.end()) return reinterpret_cast<HICON>(&found->second);
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

std::string winport::IconPicture(HICON icon) {
  IconTable& table = Icons();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const auto& [id, resource] : table.icons) {
    if (reinterpret_cast<uintptr_t>(&resource) == reinterpret_cast<uintptr_t>(icon)) return resource.picture;
  }
  return {};
}
