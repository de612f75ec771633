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

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message) {
  if (!table || !message || (message->message != WM_CHAR && message->message != WM_SYSCHAR)) return 0;
  const bool alt = message->message == WM_SYSCHAR;
  WORD command = 0;
  bool found = false;
  {
    AcceleratorTables& all = Tables();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (const ACCEL& entry : *reinterpret_cast<const std::vector<ACCEL>*>(table)) {
      if (entry.fVirt & FVIRTKEY) continue;
      if (entry.key == message->wParam && ((entry.fVirt & FALT) != 0) == alt) {
        command = entry.cmd;
        found = true;
        break;
      }
    }
  }
  if (!found) return 0;
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(command, 1), 0);
  return 1;
}
