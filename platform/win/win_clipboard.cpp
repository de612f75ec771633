/*
 * Global memory blocks are calloc buffers tracked in a mutex-guarded map with their size and lock
 * count. The clipboard is a single mutex-guarded object that one thread at a time may open.
 * SetClipboardData reads a CF_UNICODETEXT block into UTF-16 and stores the text in SDL's clipboard
 * as UTF-8, or in a local string. GetClipboardData copies the current text into a new block. The
 * clipboard keeps the last block it took or handed out, and frees the earlier one when it takes
 * another or is emptied.
 */
#include "platform/win/win_clipboard.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/runtime.h"

namespace {

// size is the requested byte count, which may be 0 even though one byte is allocated.
struct Block {
  size_t size;
  int locks;
};

struct GlobalTable {
  std::mutex mutex;
  std::map<void*, Block> blocks;
};

GlobalTable& Globals() {
  static GlobalTable* table = new GlobalTable;
  return *table;
}

struct Clipboard {
  std::mutex mutex;
  bool open = false;
  std::thread::id opener;
  HGLOBAL held = nullptr;      // the block the clipboard owns now
  bool useSdl = false;         // SDL's clipboard, else the text below
  std::u16string localText;
};

Clipboard& TheClipboard() {
  static Clipboard* clipboard = [] {
    auto* made = new Clipboard;
    // Decided once at first use: when SDL video cannot start, the process keeps its own text.
    made->useSdl = winport::EnsureSdlVideo();
    return made;
  }();
  return *clipboard;
}

bool OpenedByCaller(const Clipboard& clipboard) {
  return clipboard.open && clipboard.opener == std::this_thread::get_id();
}

void Hold(Clipboard& clipboard, HGLOBAL block) {
  // Checking that the block differs keeps a block that is held already from being freed when it is
  // set again.
  if (clipboard.held && clipboard.held != block) GlobalFree(clipboard.held);
  clipboard.held = block;
}

void StoreText(Clipboard& clipboard, const std::u16string& text) {
  if (clipboard.useSdl) {
    SDL_SetClipboardText(winport::Utf8FromUtf16(text).c_str());
  } else {
    clipboard.localText = text;
  }
}

std::u16string LoadText(const Clipboard& clipboard) {
  if (!clipboard.useSdl) return clipboard.localText;
  if (!SDL_HasClipboardText()) return {};
  char* utf8 = SDL_GetClipboardText();
  std::u16string text = utf8 ? winport::Utf16FromUtf8(utf8) : std::u16string();
  SDL_free(utf8);
  return text;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T bytes) {
  // A zero-byte request still allocates one byte, so the address is non-null and unique, while the
  // recorded size stays 0.
  void* data = std::calloc(bytes ? bytes : 1, 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  GlobalTable& table = Globals();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.blocks[data] = Block{bytes, 0};
  return data;
}

LPVOID GlobalLock(HGLOBAL block) {
  GlobalTable& table = Globals();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.blocks.find(block);
  if (it == table.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++it->second.locks;
  return block;
}

BOOL GlobalUnlock(HGLOBAL block) {
  GlobalTable& table = Globals();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.blocks.find(block);
  if (it == table.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Returns TRUE while locks remain, and FALSE with ERROR_SUCCESS at zero, so callers tell a full
  // release from an error by the last error.
  if (it->second.locks > 0) --it->second.locks;
  SetLastError(ERROR_SUCCESS);
  return it->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  GlobalTable& table = Globals();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.blocks.find(block);
  if (it == table.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  table.blocks.erase(it);
  std::free(block);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL block) {
  GlobalTable& table = Globals();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.blocks.find(block);
  return it == table.blocks.end() ? 0 : it->second.size;
}

BOOL OpenClipboard(HWND /*owner*/) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.mutex);
  // The same thread may open the clipboard again; any other thread is refused until
  // CloseClipboard.
  if (clipboard.open && clipboard.opener != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  clipboard.open = true;
  clipboard.opener = std::this_thread::get_id();
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.mutex);
  if (!OpenedByCaller(clipboard)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  StoreText(clipboard, std::u16string());
  Hold(clipboard, nullptr);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.mutex);
  if (!OpenedByCaller(clipboard)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // GlobalSize is 0 for a pointer that is not from GlobalAlloc and for a zero-byte block, so both
  // are refused below.
  const SIZE_T size = GlobalSize(data);
  if (format != CF_UNICODETEXT || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const char16_t* units = static_cast<const char16_t*>(data);
  size_t length = 0;
  while (length < size / sizeof(char16_t) && units[length] != 0) ++length;
  StoreText(clipboard, std::u16string(units, length));
  Hold(clipboard, data);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.mutex);
  if (!OpenedByCaller(clipboard)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (format != CF_UNICODETEXT) return nullptr;
  const std::u16string text = LoadText(clipboard);
  if (text.empty()) return nullptr;
  // The copy includes the terminator: 3 characters need (3 + 1) * 2 = 8 bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  if (!block) return nullptr;
  std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  // Handing out the new block frees the block held before, which may be an earlier result of this
  // call.
  Hold(clipboard, block);
  return block;
}

BOOL CloseClipboard() {
  Clipboard& clipboard = TheClipboard();
  std::lock_guard<std::mutex> lock(clipboard.mutex);
  if (!OpenedByCaller(clipboard)) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  // The held block is kept after closing, until the clipboard next takes a block or is emptied.
  clipboard.open = false;
  return TRUE;
}
