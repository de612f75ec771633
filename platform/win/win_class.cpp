/*
 * Keeps a process-wide, mutex-guarded map of window classes, keyed by the name with ASCII letters
 * lower-cased so that lookups ignore ASCII case. Both register calls go through AddClass, which
 * checks, refuses duplicates and stores a copy; lookup and unregister use the same key. The table
 * is allocated once and never deleted.
 */
#include "platform/win/win_class.h"

#include <map>
#include <mutex>

namespace {

using winport::WindowClass;

struct ClassTable {
  std::mutex mutex;
  std::map<std::string, WindowClass> classes;  // by lower-case name
};

ClassTable& Classes() {
  static ClassTable* table = new ClassTable;
  return *table;
}

// Only A-Z are folded; every other byte, including the bytes of double-byte characters, stays as
// it is.
std::string LowerAscii(const char* text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Returns an atom taken from the class count after insertion: with two classes already registered,
// the third gets 0xC003.
ATOM AddClass(const WNDCLASSEXA& windowClass) {
  const LPCSTR name = windowClass.lpszClassName;
  // Integer-atom names, empty names and classes without a window procedure are refused.
  if (!name || IS_INTRESOURCE(name) || !*name || !windowClass.lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> lock(table.mutex);
  const std::string key = LowerAscii(name);
  if (table.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  const LPCSTR menu = windowClass.lpszMenuName;
  // The name and a string menu name are copied into the entry; a menu that is a resource id leaves
  // menuName empty and keeps its id in registered.
  table.classes[key] = WindowClass{name, windowClass, menu && !IS_INTRESOURCE(menu) ? menu : ""};
  // Atoms of registered classes lie in 0xC000-0xFFFF.
  return static_cast<ATOM>(0xC000 + table.classes.size());
}

}  // namespace

bool winport::FindWindowClass(LPCSTR name, WindowClass* out) {
  if (!name || IS_INTRESOURCE(name)) return false;
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.classes.find(LowerAscii(name));
  if (it == table.classes.end()) return false;
  *out = it->second;
  return true;
}

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const WNDCLASSA& c = *windowClass;
  // WNDCLASSA is widened with cbSize set and no small icon, so both register paths share
  // AddClass's checks.
  return AddClass(WNDCLASSEXA{sizeof(WNDCLASSEXA), c.style, c.lpfnWndProc, c.cbClsExtra, c.cbWndExtra, c.hInstance,
                              c.hIcon, c.hCursor, c.hbrBackground, c.lpszMenuName, c.lpszClassName, nullptr});
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddClass(*windowClass);
}

BOOL GetClassInfoExA(HINSTANCE /*instance*/, LPCSTR className, WNDCLASSEXA* windowClass) {
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!className || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto found = table.classes.find(LowerAscii(className));
  if (found == table.classes.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  *windowClass = found->second.registered;
  // The caller's own name pointer is returned rather than the one given at registration.
  windowClass->lpszClassName = className;
  // A resource-id menu keeps its id. A string menu points into the table's copy, which stays valid
  // until the class is unregistered, and is null when there was no menu.
  if (!IS_INTRESOURCE(windowClass->lpszMenuName)) {
    windowClass->lpszMenuName = found->second.menuName.empty() ? nullptr : found->second.menuName.c_str();
  }
  return TRUE;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE /*instance*/) {
  if (!className || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  ClassTable& table = Classes();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (table.classes.erase(LowerAscii(className)) == 0) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  // Only the stock arrow cursor with a null instance is known; its handle is a fixed integer
  // value, not a pointer to any object.
  if (instance == nullptr && name == IDC_ARROW) return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(32512));
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}
