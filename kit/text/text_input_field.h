#pragma once
// A one-line text input drawn on the engine's screen for Chinese text: UTF-16 storage, a blinking caret,
// mouse placement and drag selection, the usual editing keys, copy, cut and paste through the clipboard
// as CF_UNICODETEXT, characters typed in code page 936 and characters of the input method.
//
// It does not use Guichan. Keys and characters reach it through the engine window's procedure, which
// the first field subclasses for the rest of the program's life; only the focused field receives them
// and draws its caret and selection. The owner calls Update and Render once per frame on the engine
// thread; the constructor may run on another thread while the engine runs.

#include <atomic>
#include <memory>

#include "kit/engine/engine_rect.h"
#include "kit/engine/engine_sprite.h"
#include "platform/engine/reefcore.h"
#include "platform/win/winapi.h"

class GdiGlyphFont;

class TextInputField {
 public:
  // Units of the text buffer; the text holds at most one less.
  static constexpr uint32_t kCapacity = 10240;

  // Throws an int when the engine, its window or the font cannot be had, or when the engine window
  // cannot be subclassed. A width of 0 becomes 1 and a font size of 0 becomes 12.
  TextInputField(int width, DWORD textColour, const char* face, int fontSize, bool bold, bool italic,
                 bool antialias);
  ~TextInputField();
  TextInputField(const TextInputField&) = delete;
  TextInputField& operator=(const TextInputField&) = delete;

  void SetFocus();
  // This field gives up the focus (its owner hid it); another field's focus stays.
  void DropFocus();
  // Some field has the focus: the keys typed now are text for it, not commands for its owner's game.
  static bool HasFocusedField() { return focused_.load() != nullptr; }
  // Empties the text and puts the caret at 0; the selection stays.
  void Clear();
  void Update(float dt);
  void Render(float x, float y);
  // The text in code page 936, valid until the next call.
  const char* GetText();

 private:
  struct Selection {
    uint32_t anchor = 0;
    float x1 = 0, y1 = 0;
    uint32_t activeEnd = 0;
    float x2 = 0, y2 = 0;
  };
  struct ClipArea {
    float x, y, w, h;
  };

  // Editing.
  void InsertChar(char16_t unit);
  void InsertString(const char16_t* units);
  void DeleteChar(int direction);
  void DeleteSelection();
  bool HasSelection() const { return selection_.anchor != selection_.activeEnd; }
  uint32_t Length() const;
  // Caret at the active end, nothing selected, the rectangle cleared.
  void CollapseSelection();

  // Keys and characters. pressedKey is the key of the message being handled, held whatever the
  // engine's polled state says.
  bool OnKey(int pressedKey);
  bool KeyHeld(int key, int pressedKey) const;
  void OnChar(WPARAM code, int repeatCount, int flags, int pressedKey);
  void OnImeChar(WPARAM code, int repeatCount, int flags);
  // One byte of typed text: a double-byte character is inserted when its trail byte arrives.
  void TakeByte(uint8_t byte);
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Clipboard.
  bool CopyTextToClipboard(const char16_t* units);
  bool Copy();
  bool Cut();
  bool Paste();
  void SelectAll();

  // Mouse and view.
  void PlaceCaretAtMouse(float mx);
  void DragSelection(float mx);
  float WidthBefore(uint32_t index);
  float Advance(uint32_t index);
  float ScreenX(uint32_t index);

  char16_t text_[kCapacity] = {};
  char ansiText_[kCapacity] = {};
  float width_;
  float height_;
  uint32_t caret_ = 0;
  EngineRect fieldRect_;
  HGE* engine_;
  std::unique_ptr<EngineSprite> caretSprite_;
  std::unique_ptr<EngineSprite> selectionSprite_;
  std::unique_ptr<GdiGlyphFont> font_;
  bool caretVisible_ = false;
  bool cutPending_ = false;
  bool dragging_ = false;
  Selection selection_;
  float blinkTimer_ = 0;
  ClipArea clip_;

  // Program-wide: the field that receives keys, the engine window's procedure before the first field
  // subclassed it, and the lead byte of a double-byte character waiting for its trail byte (0: none).
  static std::atomic<TextInputField*> focused_;
  static std::atomic<WNDPROC> previousProc_;
  static uint8_t pendingLead_;
};
