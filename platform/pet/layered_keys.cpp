/*
 * Translates an X key event into the key messages a Windows window procedure expects. VirtualKeyOf
 * maps the keysym that XLookupString reports to a virtual-key code, and PostKeyMessages posts a
 * key-down or key-up, the system variants under Alt, plus a character message for a printable
 * press.
 */
#include "platform/pet/layered_keys.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr WPARAM VK_OEM_2 = 0xBF;  // the "/?" key
constexpr LPARAM kAltDown = LPARAM{1} << 29;
// On a release both bits are set: the key was down before and is now going up.
constexpr LPARAM kKeyUp = (LPARAM{1} << 30) | (LPARAM{1} << 31);

WPARAM VirtualKeyOf(KeySym keysym) {
  // Both cases give the uppercase letter code; keys the switch does not know give 0 and post no
  // key message.
  if (keysym >= XK_a && keysym <= XK_z) return 'A' + (keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z) return 'A' + (keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9) return '0' + (keysym - XK_0);
  switch (keysym) {
    case XK_slash:
    case XK_question: return VK_OEM_2;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R: return VK_MENU;
    default: return 0;
  }
}

}  // namespace

void PostKeyMessages(HWND hwnd, XKeyEvent* event) {
  char typed[8] = {};
  KeySym keysym = NoSymbol;
  const int length = XLookupString(event, typed, sizeof typed, &keysym, nullptr);
  const bool press = event->type == KeyPress;
  const WPARAM key = VirtualKeyOf(keysym);
  // event->state holds the modifiers from before the event, so pressing Alt itself is added here,
  // while releasing Alt still finds Mod1 set and posts WM_SYSKEYUP.
  const bool alt = (event->state & Mod1Mask) != 0 || (press && key == VK_MENU);
  const LPARAM flags = 1 | (alt ? kAltDown : 0) | (press ? 0 : kKeyUp);
  if (key) {
    const UINT message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    PostMessageA(hwnd, message, key, flags);
  }
  const auto character = static_cast<unsigned char>(typed[0]);
  // Only a single printable ASCII byte is posted; control characters such as Return and multibyte
  // text are skipped.
  if (press && length == 1 && character >= 0x20 && character < 0x7F) {
    PostMessageA(hwnd, alt ? WM_SYSCHAR : WM_CHAR, character, flags);
  }
}
