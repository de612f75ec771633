/*
 * Keeps accelerator tables in a program-wide resource store and hands out the address of a stored
 * vector as the HACCEL. It then matches character messages against that vector's entries.
 */
#include "platform/win/win_accelerator.h"

#include <vector>

#include "platform/win/program_resources.h"

namespace {

winport::ProgramResources<std::vector<ACCEL>>& Tables() {
  static winport::ProgramResources<std::vector<ACCEL>> tables;
  return tables;
}

}  // namespace

void InstallAcceleratorTable(WORD id, const ACCEL* entries, int count) {
  if (entries && count > 0) Tables().Install(id, std::vector<ACCEL>(entries, entries + count));
}

HACCEL LoadAcceleratorsA(HINSTANCE /*instance*/, LPCSTR tableName) {
  return reinterpret_cast<HACCEL>(const_cast<std::vector<ACCEL>*>(Tables().Find(tableName)));
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message) {
  if (!table || !message || (message->message != WM_CHAR && message->message != WM_SYSCHAR)) return 0;
  const bool alt = message->message == WM_SYSCHAR;
  for (const ACCEL& entry : *reinterpret_cast<const std::vector<ACCEL>*>(table)) {
    // The key must equal the character code, and the entry's FALT must agree with whether the
    // message is WM_SYSCHAR.
    if (!(entry.fVirt & FVIRTKEY) && entry.key == message->wParam && ((entry.fVirt & FALT) != 0) == alt) {
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}
