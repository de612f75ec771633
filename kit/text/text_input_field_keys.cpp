// The engine window's messages for the focused field: editing keys, typed characters in code page 936
// and characters of the input method.

#include "kit/text/text_input_field.h"

namespace {

// Setting blinkTimer_ to this value shows the caret at once after a key, because the view's Update
// shows it from this value on; the view keeps its own copy of the number.
constexpr float kCaretShowsAt = 0.5f;
constexpr int kTabSpaces = 4;

bool IsLeadByte(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(uint8_t byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// The first UTF-16 unit of one character in the thread's ANSI code page; 0 when there is none.
char16_t FirstUnit(const char* bytes, int count) {
  char16_t units[2] = {};
  // Only the first unit is returned, and a failed conversion gives 0, which InsertChar refuses.
  return MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, count, reinterpret_cast<LPWSTR>(units), 2) > 0
             ? units[0]
             : u'\0';
}

// Keys whose going down the field takes as a character message.
bool IsEditingKey(WPARAM key) {
  // These keys produce no WM_CHAR, so WindowProc forwards their WM_KEYDOWN to OnChar itself.
  return key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT || key == VK_DELETE;
}

// The key whose character TranslateMessage made: Backspace and Tab; 0 for any other.
int KeyOfCharacter(WPARAM code) {
  // After TranslateMessage, Backspace and Tab arrive as the characters 0x08 and 0x09; mapping them
  // back lets OnKey treat them as keys.
  if (code == 0x08) return VK_BACK;
  if (code == 0x09) return VK_TAB;
  return 0;
}

int LowWord(LPARAM value) { return static_cast<int>(value & 0xFFFF); }
int HighWord(LPARAM value) { return static_cast<int>((value >> 16) & 0xFFFF); }

}  // namespace

bool TextInputField::KeyHeld(int key, int pressedKey) const {
  return key == pressedKey || engine_->Input_GetKeyState(key);
}

bool TextInputField::OnKey(int pressedKey) {
  // The first branch whose key is held wins, and a key still down from before counts like the one
  // just pressed. A false result means the message is a character.
  auto held = [&](int key) { return KeyHeld(key, pressedKey); };
  const bool control = held(VK_CONTROL);
  if (held(VK_TAB)) {
    for (int i = 0; i < kTabSpaces; ++i) {
      // Each space goes through InsertChar, so near the capacity fewer than four may fit; only the
      // first pass can find a selection.
      if (HasSelection()) DeleteSelection();
      InsertChar(u' ');
    }
  } else if (held(VK_BACK)) {
    if (HasSelection()) {
      DeleteSelection();
    } else {
      DeleteChar(0);
    }
  } else if (held(VK_DELETE)) {
    DeleteChar(1);
  } else if (held(VK_HOME)) {
    caret_ = 0;
  } else if (held(VK_END)) {
    caret_ = Length();
  } else if (held(VK_LEFT)) {
    if (caret_ > 0) --caret_;
  } else if (held(VK_RIGHT)) {
    if (caret_ < Length()) ++caret_;
  } else if (held(VK_ESCAPE)) {
  } else if (control && held('Z')) {
    // No undo.
  } else if (control && held('C')) {
    Copy();
  } else if (control && held('V')) {
    Paste();
  } else if (control && held('X')) {
    Cut();
  } else if (control && held('A')) {
    SelectAll();
  } else {
    return false;
  }
  return true;
}

void TextInputField::TakeByte(uint8_t byte) {
  if (pendingLead_) {
    const char pair[2] = {static_cast<char>(pendingLead_), static_cast<char>(byte)};
    pendingLead_ = 0;
    // With 0xB0 then 0xA1, the first call stores the lead and the second inserts the pair's unit.
    // A lead followed by 0x20 is dropped, and the space is inserted below.
    if (IsTrailByte(byte)) {
      InsertChar(FirstUnit(pair, 2));
      return;
    }
    // A lead byte without its trail byte is dropped.
  }
  if (IsLeadByte(byte)) {
    pendingLead_ = byte;
    return;
  }
  const char single = static_cast<char>(byte);
  InsertChar(FirstUnit(&single, 1));
}

void TextInputField::OnChar(WPARAM code, int /*repeatCount*/, int /*flags*/, int pressedKey) {
  // For editing keys, code is the virtual key, which OnKey consumes; otherwise its low byte is the
  // typed byte.
  if (!OnKey(pressedKey) && caret_ < kCapacity) TakeByte(static_cast<uint8_t>(code & 0xFF));
  blinkTimer_ = kCaretShowsAt;
  // The selection collapses after every character except while Ctrl+A is held, so Select All's
  // selection survives its own message.
  if (!(engine_->Input_GetKeyState(VK_CONTROL) && engine_->Input_GetKeyState('A'))) CollapseSelection();
}

void TextInputField::OnImeChar(WPARAM code, int /*repeatCount*/, int /*flags*/) {
  if (caret_ < kCapacity) {
    if (code < 0x100) {
      const char single = static_cast<char>(code);
      InsertChar(FirstUnit(&single, 1));
    } else {
      // WM_IME_CHAR carries a double-byte character with its lead byte in the high byte, e.g.
      // 0xB0A1 becomes the bytes 0xB0, 0xA1.
      const char pair[2] = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
      InsertChar(FirstUnit(pair, 2));
    }
  }
  blinkTimer_ = kCaretShowsAt;
  CollapseSelection();
}

LRESULT TextInputField::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TextInputField* field = focused_.load();
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // TranslateMessage posts the WM_CHAR that later reaches this procedure; the key message
      // itself is still passed on to the previous procedure below.
      const MSG translated = {window, message, wParam, lParam, GetTickCount(), {0, 0}};
      TranslateMessage(&translated);
      if (field && message == WM_KEYDOWN && IsEditingKey(wParam)) {
        field->OnChar(wParam, LowWord(lParam), HighWord(lParam), static_cast<int>(wParam));
      }
      break;
    }
    case WM_CHAR:
      if (!field) break;
      // Characters are swallowed only while some field has the focus; otherwise they reach the
      // game.
      field->OnChar(wParam, LowWord(lParam), HighWord(lParam), KeyOfCharacter(wParam));
      return 1;
    case WM_IME_CHAR:
      if (!field) break;
      field->OnImeChar(wParam, LowWord(lParam), HighWord(lParam));
      return 1;
    default:
      break;
  }
  return CallWindowProcA(previousProc_.load(), window, message, wParam, lParam);
}
