#include "platform/win/win_accelerator.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct AcceleratorTables {
  std::mutex mutex;
  std::map<WORD, std::vector<ACCEL>> tables;  // entries never move once installed: handles point at them
};

AcceleratorTables& Tables() {
  static AcceleratorTables tables;
  return tables;
}

}  // namespace

void InstallAcceleratorTable(WORD id, const ACCEL* entries, int count) {
  AcceleratorTables& all = Tables();
  std::lock_guard<std::mutex> lock(all.mutex);
  if (all.tables.count(id) || !entries || count <= 0) return;
  all.tables[id].assign(entries, entries + count);
}

HACCEL LoadAcceleratorsA(HINSTANCE /*instance*/, LPCSTR tableName) {
  if (!tableName || !IS_INTRESOURCE(tableName)) return nullptr;
  AcceleratorTables& all = Tables();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.tables.find(static_cast<WORD>(reinterpret_cast<uintptr_t>(tableName)));
  return found == all.tables.end() ? nullptr : reinterpret_cast<HACCEL>(&found->second);
}

// A loaded table is never changed again (a second install of its id is refused), so it is read unlocked.
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message) {
  if (!table || !message || (message->message != WM_CHAR && message->message != WM_SYSCHAR)) return 0;
  const bool alt = message->message == WM_SYSCHAR;
  for (const ACCEL& entry : *reinterpret_cast<const std::vector<ACCEL>*>(table)) {
    if (!(entry.fVirt & FVIRTKEY) && entry.key == message->wParam && ((entry.fVirt & FALT) != 0) == alt) {
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}
