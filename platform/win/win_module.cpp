/*
 * Keeps one process-wide table of installed modules and hands out handles made from each entry's
 * table index, so LoadLibraryA, FreeLibrary and GetProcAddress find modules without holding
 * pointers into the vector. Every entry point holds the table's mutex for the whole call.
 * Installing adds or replaces an entry by file name, compared without regard to case. Uninstalling
 * blanks the entry in place. The load count decides whether a handle is still accepted.
 */
#include "platform/win/win_module.h"

#include <strings.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Module {
  std::string fileName;
  // Null marks an uninstalled entry, and both Find and FromHandle skip it.
  const ModuleExport* exports = nullptr;
  int exportCount = 0;
  int loads = 0;
};

// Module handles are 64 KiB apart from here on, away from the program's own module handle.
constexpr uintptr_t kFirstHandle = 0x10000000;

class ModuleTable {
 public:
  static ModuleTable& Get() {
    static ModuleTable table;
    return table;
  }
  std::mutex mutex;
  // Never shrinks, so that a handle (made from the index) stays meaningful after an uninstall.
  std::vector<Module> modules;

  Module* Find(const char* fileName) {
    for (Module& module : modules) {
      // Only installed entries match. Installing a name again after uninstalling it therefore
      // appends a new entry with a new handle, and handles to the old slot stay refused.
      if (module.exports && strcasecmp(module.fileName.c_str(), fileName) == 0) return &module;
    }
    return nullptr;
  }
  Module* FromHandle(HMODULE handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Handles run from the base in 64 KiB steps, so index 2 is 0x10020000. A value below the base
    // or off a 64 KiB boundary is refused.
    if (value < kFirstHandle || (value & 0xFFFF) != 0) return nullptr;
    const uintptr_t index = (value - kFirstHandle) >> 16;
    if (index >= modules.size()) return nullptr;
    Module& module = modules[index];
    // A handle whose loads have dropped to 0 is refused even while its module is installed.
    return module.exports && module.loads > 0 ? &module : nullptr;
  }
  HMODULE HandleOf(const Module& module) {
    return reinterpret_cast<HMODULE>(kFirstHandle + (static_cast<uintptr_t>(&module - modules.data()) << 16));
  }
};

}  // namespace

void InstallModule(const char* fileName, const ModuleExport* exports, int exportCount) {
  if (!fileName || !exports || exportCount <= 0) return;
  ModuleTable& table = ModuleTable::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (Module* existing = table.Find(fileName)) {
    // Replacing keeps the load count, so handles already returned keep working and now reach the
    // new exports.
    existing->exports = exports;
    existing->exportCount = exportCount;
    return;
  }
  table.modules.push_back(Module{fileName, exports, exportCount, 0});
}

void UninstallModule(const char* fileName) {
  if (!fileName) return;
  ModuleTable& table = ModuleTable::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Clearing loads makes every outstanding handle invalid; the slot stays in place, so no other
  // module's index moves.
  if (Module* module = table.Find(fileName)) *module = Module{module->fileName, nullptr, 0, 0};
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  ModuleTable& table = ModuleTable::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  Module* module = fileName ? table.Find(fileName) : nullptr;
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++module->loads;
  return table.HandleOf(*module);
}

BOOL FreeLibrary(HMODULE handle) {
  ModuleTable& table = ModuleTable::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  Module* module = table.FromHandle(handle);
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --module->loads;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
  ModuleTable& table = ModuleTable::Get();
  std::lock_guard<std::mutex> lock(table.mutex);
  Module* module = table.FromHandle(handle);
  if (!module || !name) {
    SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  for (int i = 0; i < module->exportCount; ++i) {
    // Export names compare exactly, case included, and the first match wins.
    if (std::string(module->exports[i].name) == name) return module->exports[i].proc;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}
