#pragma once
// Message boxes, opening web addresses, debug output.

#include "platform/win/wintypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Text and caption in code page 936 (a null caption is "错误", as on Windows). With a display: the
// desktop's dialog (zenity, drawn with the desktop's fonts, buttons labelled 确定, 取消, 是, 否, ...),
// else SDL's message box (a helper program too); the calling thread handles no messages until it is
// answered. A box ended by a signal (Ctrl-C to the program's group) counts as closed. Headless
// (SDL_VIDEODRIVER offscreen or dummy, or no display), or whenever $WINPORT_MESSAGEBOX_ANSWER is set:
// writes caption and text to standard error as UTF-8 and returns at once: IDOK for a plain box, the
// declining answer for a question (IDCANCEL, IDNO, IDABORT), unless $WINPORT_MESSAGEBOX_ANSWER (ok,
// cancel, yes, no, abort, retry, ignore) names another answer the box offers.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Opens an http:// or https:// address with the desktop's opener ($WINPORT_URL_OPENER, else
// xdg-open), started without a shell with the address as its one argument. Returns a value above 32
// on success; operation must be null or "open". Anything else is refused (SE_ERR_NOASSOC).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_NOASSOC = 31;

// Writes the text (code page 936) to standard error as UTF-8.
void OutputDebugStringA(LPCSTR text);
