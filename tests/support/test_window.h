#pragma once
// A real window of the windowing layer that stands for the engine window in tests over the fake engine:
// the text input field subclasses the engine window's procedure, which needs a window that exists.

#include "platform/win/wintypes.h"

// The one window of the test program, made on first use.
HWND TestEngineWindow();
