#pragma once
// The engine window as a window of this layer. Install with Engine_SetHost(WinEngineHost()) before
// System_Initiate.
//
// - CreateEngineWindow makes a window of class "ReefcoreWindow" on the engine thread (visible, sized
//   as the SDL window) and returns it as HGE_HWND. Its procedure answers WM_CLOSE by calling the
//   engine's requestClose callback; everything else goes to DefWindowProcA.
// - KeyMessage posts WM_KEYDOWN / WM_KEYUP (wParam the virtual-key code; lParam repeat count 1, bit 30
//   set for a repeat, bits 30 and 31 set for a key going up).
// - TextInput posts each character of the text, converted to code page 936, as WM_CHAR (a one-byte
//   character) or WM_IME_CHAR (a double-byte character, lead byte in bits 8-15); characters the code
//   page lacks are dropped.
// - PumpMessages dispatches every message of the engine thread (sent and posted, timers included),
//   without TranslateMessage: the window procedure (or its subclass) calls it for key messages. As it
//   takes a key message it updates the key state that TranslateMessage reads (Ctrl), so the state is
//   that of the message being handled.

#include "platform/engine/engine_host.h"

EngineHost* WinEngineHost();
