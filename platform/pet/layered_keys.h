#pragma once
// The keys of a layered window as its key messages.

#include <X11/Xlib.h>

#include "platform/win/win_window.h"

// Posts WM_KEYDOWN / WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held) with the key's
// virtual-key code, and for a key press that types a printable character the WM_CHAR (WM_SYSCHAR
// with Alt) that the window would receive on Windows; control characters come from TranslateMessage.
void PostKeyMessages(HWND hwnd, XKeyEvent* event);
