#pragma once
// Global memory blocks and the clipboard. An HGLOBAL is the address of the block's bytes, so
// GlobalLock returns the handle itself. The clipboard stands on SDL's clipboard (text as UTF-8 there;
// CF_UNICODETEXT here); without a video driver it is a clipboard of this process.

#include "platform/win/win_kernel.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = 0x0042;
constexpr UINT GPTR = 0x0040;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Null on success, the block when it was not a block of GlobalAlloc.
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);

// One thread at a time has the clipboard open; the owner window may be null.
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
// CF_UNICODETEXT only. The clipboard takes the block (it frees it); the text ends at its terminator or
// at the block's end.
HANDLE SetClipboardData(UINT format, HANDLE data);
// CF_UNICODETEXT only: a block owned by the clipboard, valid until the clipboard is closed or
// changed; null when the clipboard holds no text.
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();
