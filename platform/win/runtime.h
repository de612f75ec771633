#pragma once
// Shared internals of the window layer: the runtime folder, headless detection, SDL's video
// subsystem; with the text conversions between the code page, UTF-8 and UTF-16.

#include <string>

#include "platform/win/text_convert.h"
#include "platform/win/wintypes.h"

namespace winport {

// The runtime folder of the window-message link ($WINPORT_DIR, else $XDG_RUNTIME_DIR/winport, else
// /tmp/winport-<uid>), made at first use and kept private to the user (mode 0700, owned by us).
// Empty when it cannot be had.
const std::string& RuntimeFolder();

// No display: SDL_VIDEODRIVER is offscreen or dummy, or neither DISPLAY nor WAYLAND_DISPLAY is set.
bool IsHeadless();

// Initialises SDL's video subsystem once (it stays initialised); false when it cannot.
bool EnsureSdlVideo();

// The handle of the program's own module (GetModuleHandleA(nullptr)).
HMODULE ProgramModule();

// Whether a module handle names the program's own module (a null handle does too).
bool IsProgramModule(HMODULE module);

// The full path of the running program; empty when it cannot be read.
std::string ProgramPath();

// The monotonic millisecond clock behind timeGetTime, without wrapping (the test clock when one is set).
uint64_t CurrentMilliseconds();

// "/a/b" -> "\a\b".
std::string ToWindowsPath(const std::string& linuxPath);

}  // namespace winport
