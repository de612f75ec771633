/*
 * Turns the engine's input events into Guichan's key and mouse queues. _pollInput empties the
 * engine's event queue once per call. Each event is either converted and queued, or dropped when
 * Guichan has no matching key, button or event type. The dequeue methods throw on an empty queue,
 * so callers have to check the matching is...Empty method first. Mouse inputs carry a millisecond
 * timestamp taken when the event is polled.
 */
#include "kit/gui/hge_input.h"

#include <guichan/exception.hpp>
#include <guichan/key.hpp>

#include "platform/win/win_time.h"

namespace gcn {

namespace {

// Guichan's value for a key without a character; 0 when it has none.
int SpecialKeyValue(int vk) {
  // Function keys map by their offset from F1, so the engine's F5 gives Key::F1 + 4.
  if (vk >= HGEK_F1 && vk <= HGEK_F12) return Key::F1 + (vk - HGEK_F1);
  switch (vk) {
    case HGEK_BACKSPACE: return Key::BACKSPACE;
    case HGEK_TAB: return Key::TAB;
    case HGEK_ENTER: return Key::ENTER;
    case HGEK_ESCAPE: return Key::ESCAPE;
    case HGEK_SPACE: return Key::SPACE;
    // The engine does not tell left from right here, so Shift, Ctrl and Alt are always reported as
    // the left keys.
    case HGEK_SHIFT: return Key::LEFT_SHIFT;
    case HGEK_CTRL: return Key::LEFT_CONTROL;
    case HGEK_ALT: return Key::LEFT_ALT;
    case HGEK_PAUSE: return Key::PAUSE;
    case HGEK_CAPSLOCK: return Key::CAPS_LOCK;
    case HGEK_PGUP: return Key::PAGE_UP;
    case HGEK_PGDN: return Key::PAGE_DOWN;
    case HGEK_END: return Key::END;
    case HGEK_HOME: return Key::HOME;
    case HGEK_LEFT: return Key::LEFT;
    case HGEK_UP: return Key::UP;
    case HGEK_RIGHT: return Key::RIGHT;
    case HGEK_DOWN: return Key::DOWN;
    case HGEK_INSERT: return Key::INSERT;
    case HGEK_DELETE: return Key::DELETE;
    case HGEK_LWIN: return Key::LEFT_SUPER;
    case HGEK_RWIN: return Key::RIGHT_SUPER;
    case HGEK_NUMLOCK: return Key::NUM_LOCK;
    case HGEK_SCROLLLOCK: return Key::SCROLL_LOCK;
    default: return 0;
  }
}

int KeyValue(const hgeInputEvent& event) {
  // Special keys are checked first. Enter, Tab, Backspace and Space therefore get Guichan's key
  // values even when the event also carries a character.
  if (int special = SpecialKeyValue(event.key)) return special;
  // Any character from 32 upward except 127 is used as the key's value.
  if (event.chr >= 32 && event.chr != 127) return event.chr;
  // A letter or digit key whose character is a control code or absent falls back to its key code.
  // For a letter this gives the lower-case letter, so the event is not dropped.
  if (event.key >= HGEK_A && event.key <= HGEK_Z) return 'a' + (event.key - HGEK_A);
  if (event.key >= HGEK_0 && event.key <= HGEK_9) return '0' + (event.key - HGEK_0);
  return 0;
}

// Every key code from the numeric pad's 0 up to its divide key counts as numeric pad.
bool IsNumericPad(int vk) { return vk >= HGEK_NUMPAD0 && vk <= HGEK_DIVIDE; }

unsigned MouseButton(int vk) {
  switch (vk) {
    case HGEK_LBUTTON: return MouseInput::LEFT;
    case HGEK_RBUTTON: return MouseInput::RIGHT;
    case HGEK_MBUTTON: return MouseInput::MIDDLE;
    // Any other button gives EMPTY, and PushMouse drops it.
    default: return MouseInput::EMPTY;
  }
}

// Milliseconds since the system started, cast to int.
int TimeStamp() { return static_cast<int>(timeGetTime()); }

}  // namespace

HGEInput::HGEInput() : engine_(hgeCreate(HGE_VERSION)) {}

HGEInput::~HGEInput() { engine_->Release(); }

bool HGEInput::isKeyQueueEmpty() { return keys_.empty(); }

KeyInput HGEInput::dequeueKeyInput() {
  if (keys_.empty()) throw GCN_EXCEPTION("The queue is empty.");
  KeyInput input = keys_.front();
  keys_.pop();
  return input;
}

bool HGEInput::isMouseQueueEmpty() { return mice_.empty(); }

MouseInput HGEInput::dequeueMouseInput() {
  if (mice_.empty()) throw GCN_EXCEPTION("The queue is empty.");
  MouseInput input = mice_.front();
  mice_.pop();
  return input;
}

void HGEInput::_pollInput() {
  hgeInputEvent event;
  while (engine_->Input_GetEvent(&event)) {
    if (event.type == INPUT_KEYDOWN || event.type == INPUT_KEYUP) {
      PushKey(event);
    } else {
      // Every event that is not a key goes here, and PushMouse ignores the types it does not
      // handle.
      PushMouse(event);
    }
  }
}

void HGEInput::PushKey(const hgeInputEvent& event) {
  int value = KeyValue(event);
  // A value of 0 means Guichan has no key for this event.
  if (value == 0) return;
  KeyInput input(Key(value), event.type == INPUT_KEYDOWN ? KeyInput::PRESSED : KeyInput::RELEASED);
  input.setShiftPressed((event.flags & HGEINP_SHIFT) != 0);
  input.setControlPressed((event.flags & HGEINP_CTRL) != 0);
  input.setAltPressed((event.flags & HGEINP_ALT) != 0);
  // The engine reports no meta modifier, so it is always off.
  input.setMetaPressed(false);
  input.setNumericPad(IsNumericPad(event.key));
  keys_.push(input);
}

void HGEInput::PushMouse(const hgeInputEvent& event) {
  // The engine's float coordinates are truncated to whole pixels.
  int x = static_cast<int>(event.x), y = static_cast<int>(event.y);
  switch (event.type) {
    case INPUT_MBUTTONDOWN:
    case INPUT_MBUTTONUP: {
      unsigned button = MouseButton(event.key);
      if (button == MouseInput::EMPTY) return;
      unsigned type = event.type == INPUT_MBUTTONDOWN ? MouseInput::PRESSED : MouseInput::RELEASED;
      mice_.push(MouseInput(button, type, x, y, TimeStamp()));
      return;
    }
    case INPUT_MOUSEMOVE:
      mice_.push(MouseInput(MouseInput::EMPTY, MouseInput::MOVED, x, y, TimeStamp()));
      return;
    case INPUT_MOUSEWHEEL:
      // A positive wheel value means up. A zero value carries no movement and is not queued.
      if (event.wheel == 0) return;
      mice_.push(MouseInput(MouseInput::EMPTY,
                            event.wheel > 0 ? MouseInput::WHEEL_MOVED_UP : MouseInput::WHEEL_MOVED_DOWN,
                            x, y, TimeStamp()));
      return;
    default:
      return;
  }
}

}  // namespace gcn
