/*
 * Makes screen and window device contexts on the heap and records each one in a mutex-guarded set.
 * ReleaseDC frees only the DCs that GetDC recorded and leaves others, such as memory DCs.
 */
#include "platform/win/win_dc.h"

#include <mutex>
#include <set>

#include "platform/win/win_window.h"
#include "platform/win/window_core.h"

namespace {

struct DcTable {
  std::mutex mutex;
  std::set<HDC> live;  // DCs made by GetDC and not yet released
};

DcTable& Dcs() {
  static DcTable* table = new DcTable;
  return *table;
}

}  // namespace

HDC GetDC(HWND hwnd) {
  HDC dc;
  if (!hwnd) {
    dc = new HDC__(HDC__::kScreen);
    dc->width = GetSystemMetrics(SM_CXSCREEN);
    dc->height = GetSystemMetrics(SM_CYSCREEN);
  } else {
    RECT client;
    if (!winport::FindLocalWindow(hwnd) || !GetClientRect(hwnd, &client)) return nullptr;
    dc = new HDC__(HDC__::kWindow);
    dc->window = hwnd;
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    dc->width = client.right;
    dc->height = client.bottom;
  }
  DcTable& table = Dcs();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.live.insert(dc);
  return dc;
}

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
  DcTable& table = Dcs();
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    // Erasing under the lock before deleting means a second release of the same DC returns 0
    // instead of deleting it twice.
    if (table.live.erase(dc) == 0) return 0;
  }
  delete dc;
  return 1;
}
