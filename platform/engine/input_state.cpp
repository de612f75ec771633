/*
 * Tracks the keyboard and mouse state of each frame and queues input events. Each handler updates
 * held_ and the went-down and went-up flags through SetKey. It then pushes an event carrying the
 * current pointer position and modifier flags. BeginFrame clears the per-frame flags, the wheel
 * total and the queue, but keeps the held keys. NextEvent drains the queue in order. OnText gives
 * its character to the last printable key press OnKey pushed, or else pushes a key-down with key
 * 0.
 */
#include "platform/engine/input_state.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>

#include "platform/win/text_convert.h"

namespace {

// The characters that Windows gives the control keys; text input never delivers them.
int ControlCharacter(int vk) {
  switch (vk) {
    case HGEK_BACKSPACE:
      return 8;
    case HGEK_TAB:
      return 9;
    case HGEK_ENTER:
      return 13;
    case HGEK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

int MouseButtonKey(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return HGEK_LBUTTON;
    case SDL_BUTTON_RIGHT:
      return HGEK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
      return HGEK_MBUTTON;
    default:
      return 0;
  }
}

// Left and right modifier keys share one virtual key, held while either is.
bool ModifierHeld(int vk, const std::array<bool, SDL_NUM_SCANCODES>& held) {
  switch (vk) {
    case HGEK_SHIFT:
      return held[SDL_SCANCODE_LSHIFT] || held[SDL_SCANCODE_RSHIFT];
    case HGEK_CTRL:
      return held[SDL_SCANCODE_LCTRL] || held[SDL_SCANCODE_RCTRL];
    case HGEK_ALT:
      return held[SDL_SCANCODE_LALT] || held[SDL_SCANCODE_RALT];
    case HGEK_ENTER:
      return held[SDL_SCANCODE_RETURN] || held[SDL_SCANCODE_KP_ENTER];
    default:
      return false;
  }
}

// These virtual keys stand for two physical keys each; ModifierHeld combines the pair.
bool IsShared(int vk) { return vk == HGEK_SHIFT || vk == HGEK_CTRL || vk == HGEK_ALT || vk == HGEK_ENTER; }

}  // namespace

void InputState::BeginFrame() {
  wentDown_.fill(false);
  wentUp_.fill(false);
  wheel_ = 0;
  events_.clear();
  nextEvent_ = 0;
  // Text arriving in a new frame cannot attach to a press from the last one, whose event is gone.
  awaitingText_ = -1;
}

int InputState::Flags() const {
  int flags = 0;
  if (held_[HGEK_SHIFT]) flags |= HGEINP_SHIFT;
  if (held_[HGEK_CTRL]) flags |= HGEINP_CTRL;
  if (held_[HGEK_ALT]) flags |= HGEINP_ALT;
  // The lock states come from SDL's own modifier state, not from the keys fed here.
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_CAPS) flags |= HGEINP_CAPSLOCK;
  if (mod & KMOD_NUM) flags |= HGEINP_NUMLOCK;
  if (mod & KMOD_SCROLL) flags |= HGEINP_SCROLLLOCK;
  return flags;
}

void InputState::Push(int type, int key, int flags, int chr, int wheel) {
  hgeInputEvent e{};
  e.type = type;
  e.key = key;
  e.flags = flags;
  e.chr = chr;
  e.wheel = wheel;
  e.x = mouseX_;
  e.y = mouseY_;
  events_.push_back(e);
}

void InputState::SetKey(int vk, bool down, bool repeat) {
  // Only a fresh press sets wentDown_; an auto-repeat or a second down while held does not.
  if (down && !repeat && !held_[vk]) wentDown_[vk] = true;
  if (!down && held_[vk]) wentUp_[vk] = true;
  held_[vk] = down;
}

void InputState::OnKey(int vk, SDL_Scancode scancode, bool down, bool repeat) {
  if (!ValidKey(vk)) return;
  // The physical key is recorded first, so releasing left Shift while right Shift is held leaves
  // HGEK_SHIFT held.
  if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) scancodeHeld_[scancode] = down;
  const bool nowHeld = IsShared(vk) ? ModifierHeld(vk, scancodeHeld_) : down;
  // Releasing one key of a held pair skips SetKey, but the key-up event is still pushed below.
  if (down || !nowHeld) SetKey(vk, nowHeld, repeat);
  if (down) {
    const int chr = ControlCharacter(vk);
    Push(INPUT_KEYDOWN, vk, Flags() | (repeat ? HGEINP_REPEAT : 0), chr, 0);
    // Only a printable press with neither Ctrl nor Alt held waits for text; otherwise any text
    // becomes its own event.
    const bool mayType = chr == 0 && !held_[HGEK_CTRL] && !held_[HGEK_ALT];
    awaitingText_ = mayType ? static_cast<int>(events_.size()) - 1 : -1;
  } else {
    Push(INPUT_KEYUP, vk, Flags(), 0, 0);
  }
}

void InputState::OnText(const char* utf8) {
  for (int code : winport::AnsiCodesFromUtf8(utf8)) {
    // One press takes one character. Text "ab" after a press gives 'a' to that press and pushes
    // 'b' as a key-down with key 0.
    if (awaitingText_ >= 0 && static_cast<size_t>(awaitingText_) < events_.size()) {
      events_[static_cast<size_t>(awaitingText_)].chr = code;
      awaitingText_ = -1;
    } else {
      Push(INPUT_KEYDOWN, 0, Flags(), code, 0);
    }
  }
}

void InputState::OnMouseMove(float x, float y) {
  mouseX_ = x;
  mouseY_ = y;
  Push(INPUT_MOUSEMOVE, 0, Flags(), 0, 0);
}

void InputState::OnMouseButton(int sdlButton, bool down, float x, float y) {
  const int key = MouseButtonKey(sdlButton);
  if (!key) return;
  mouseX_ = x;
  mouseY_ = y;
  // Mouse buttons never repeat, so each down counts as a fresh press.
  SetKey(key, down, false);
  Push(down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, key, Flags(), 0, 0);
}

void InputState::OnMouseWheel(int steps) {
  if (steps == 0) return;
  wheel_ += steps;
  Push(INPUT_MOUSEWHEEL, 0, Flags(), 0, steps);
}

void InputState::GetMousePos(float* x, float* y) const {
  if (x) *x = mouseX_;
  if (y) *y = mouseY_;
}

bool InputState::KeyDown(int key) const { return ValidKey(key) && wentDown_[key]; }
bool InputState::KeyUp(int key) const { return ValidKey(key) && wentUp_[key]; }
// A press released again before the frame polls it (a touchpad tap sends both at once) counts as held
// for that frame, so that a game polling held buttons does not lose the click.
bool InputState::KeyState(int key) const { return ValidKey(key) && (held_[key] || wentDown_[key]); }

bool InputState::NextEvent(hgeInputEvent* event) {
  // False for a null event or an empty queue; the events stay readable until BeginFrame clears
  // them.
  if (!event || nextEvent_ >= events_.size()) return false;
  *event = events_[nextEvent_++];
  return true;
}
