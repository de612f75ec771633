#pragma once
// Message boxes, opening web addresses, debug output.

#include "platform/win/wintypes.h"

enum : UINT {
  MB_OK = 0x00000000,
  MB_OKCANCEL = 0x00000001,
  MB_ABORTRETRYIGNORE = 0x00000002,
  MB_YESNOCANCEL = 0x00000003,
  MB_YESNO = 0x00000004,
  MB_RETRYCANCEL = 0x00000005,
  MB_ICONHAND = 0x00000010,
  MB_ICONERROR = 0x00000010,
  MB_ICONSTOP = 0x00000010,
  MB_ICONQUESTION = 0x00000020,
  MB_ICONEXCLAMATION = 0x00000030,
  MB_ICONWARNING = 0x00000030,
  MB_ICONASTERISK = 0x00000040,
  MB_ICONINFORMATION = 0x00000040,
  MB_APPLMODAL = 0x00000000,
  MB_SYSTEMMODAL = 0x00001000,
  MB_TASKMODAL = 0x00002000,
  MB_TOPMOST = 0x00040000,
};

enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

// Text and caption in code page 936 (a null caption is "错误", as on Windows). With a display: an SDL
// message box. Headless (SDL_VIDEODRIVER offscreen or dummy, or no display): writes caption and text
// to standard error as UTF-8 and returns at once: IDOK for a plain box, the declining answer for a
// question (IDCANCEL, IDNO, IDABORT), unless $WINPORT_MESSAGEBOX_ANSWER (ok, cancel, yes, no, abort,
// retry, ignore) names another answer the box offers.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Opens an http:// or https:// address with the desktop's opener ($WINPORT_URL_OPENER, else
// xdg-open), started without a shell with the address as its one argument. Returns a value above 32
// on success; operation must be null or "open". Anything else is refused (SE_ERR_NOASSOC).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
enum : int {
  SE_ERR_FNF = 2,
  SE_ERR_NOASSOC = 31,
};

// Writes the text (code page 936) to standard error as UTF-8.
void OutputDebugStringA(LPCSTR text);
