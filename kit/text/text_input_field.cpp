/*
 * Keeps the field's text in a fixed UTF-16 buffer. The constructor subclasses the engine window
 * once for all fields and builds the caret, the selection bar and the font. The editing helpers
 * insert and remove units at the caret, keeping every unit after the text zero. The key and view
 * code change the shared caret and selection through them, the clipboard methods move text as
 * CF_UNICODETEXT, and GetText turns the buffer into the thread's ANSI code page.
 */
#include "kit/text/text_input_field.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kit/text/gdi_glyph_font.h"

std::atomic<TextInputField*> TextInputField::focused_{nullptr};
std::atomic<WNDPROC> TextInputField::previousProc_{nullptr};
uint8_t TextInputField::pendingLead_ = 0;

namespace {

constexpr uint32_t kSelectionColour = 0x99BCCEF7;
constexpr uint32_t kPasteLimit = 1023;

// Characters a one-line field holds: no terminator and no control characters but Tab.
bool Insertable(char16_t unit) { return unit == u'\t' || (unit >= 0x20 && unit != 0x7F); }

// Byte length of the longest prefix of a code page 936 text that fits in limit bytes without splitting
// a double-byte character.
size_t WholeCharacters(const std::string& text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<uint8_t>(text[at]);
    // A lead byte with nothing after it counts as one byte. With limit 2 and the bytes 0x61 0xB0
    // 0xA1, the first step reaches 1 and the pair would end at 3, so 1 is returned.
    const size_t step = (byte >= 0x81 && byte <= 0xFE && at + 1 < text.size()) ? 2 : 1;
    if (at + step > limit) break;
    at += step;
  }
  return at;
}

}  // namespace

TextInputField::TextInputField(int width, DWORD textColour, const char* face, int fontSize, bool bold,
                               bool italic, bool antialias)
    : engine_(hgeCreate(HGE_VERSION)) {
  // The int thrown names the step that failed: 1 engine, 2 window, 3 subclassing, 4 font. Each
  // path first gives back the engine reference taken above.
  if (!engine_) throw 1;
  HWND window = engine_->System_GetState(HGE_HWND);
  if (!window) {
    engine_->Release();
    throw 2;
  }
  if (!previousProc_.load()) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
    if (!previous) {
      engine_->Release();
      throw 3;
    }
    // Recorded before the new procedure is installed: the engine thread may call it at once.
    previousProc_ = previous;
    auto replaced = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TextInputField::WindowProc)));
    if (replaced != previous) {
      engine_->Release();
      throw 3;
    }
  }
  if (width == 0) width = 1;
  if (fontSize == 0) fontSize = 12;
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(fontSize);
  clip_ = {0, 0, width_, height_};

  // The caret and selection start as bars a tenth of the font size wide by the field's height,
  // e.g. 1.2 by 12 for size 12; the selection bar is stretched over the range when drawn.
  caretSprite_ = std::make_unique<EngineSprite>(0, 0, 0, fontSize * 0.1f, height_);
  caretSprite_->SetColor(textColour);
  selectionSprite_ = std::make_unique<EngineSprite>(0, 0, 0, fontSize * 0.1f, height_);
  selectionSprite_->SetColor(kSelectionColour);
  font_.reset(new (std::nothrow) GdiGlyphFont(face, fontSize, bold, italic, antialias, false, 0, 0));
  if (!font_) {
    caretSprite_.reset();
    selectionSprite_.reset();
    engine_->Release();
    throw 4;
  }
  font_->SetColor(textColour);
}

TextInputField::~TextInputField() {
  // Dropping the focus first stops the window procedure from routing messages to a field being
  // destroyed; the engine reference goes last.
  DropFocus();
  caretSprite_.reset();
  selectionSprite_.reset();
  font_.reset();
  engine_->Release();
}

void TextInputField::SetFocus() { focused_ = this; }

void TextInputField::DropFocus() {
  TextInputField* self = this;
  focused_.compare_exchange_strong(self, nullptr);
}

void TextInputField::Clear() {
  // Zeroing the whole buffer, not just its first unit, restores the rule that every unit after the
  // text is zero, which InsertChar relies on.
  std::fill(std::begin(text_), std::end(text_), u'\0');
  caret_ = 0;
}

uint32_t TextInputField::Length() const {
  return static_cast<uint32_t>(std::char_traits<char16_t>::length(text_));
}

void TextInputField::InsertChar(char16_t unit) {
  if (!Insertable(unit)) return;
  if (HasSelection()) DeleteSelection();
  const uint32_t length = Length();
  if (length >= kCapacity - 1) return;
  // Moving length - caret_ units keeps the text terminated because the unit after the terminator
  // is already zero. With "ab" and caret 1, inserting 'x' moves 'b' to index 2 and gives "axb"
  // with caret 2.
  std::memmove(&text_[caret_ + 1], &text_[caret_], (length - caret_) * sizeof(char16_t));
  text_[caret_++] = unit;
}

void TextInputField::InsertString(const char16_t* units) {
  for (const char16_t* p = units; *p; ++p) InsertChar(*p);
}

void TextInputField::DeleteChar(int direction) {
  const uint32_t length = Length();
  if (direction == 0) {
    if (caret_ == 0) return;
    --caret_;
  } else if (caret_ >= length) {
    return;
  }
  // The move pulls the terminating zero along, and the vacated last unit was already zero. With
  // "abc", caret 3 and direction 0, the caret goes to 2 and the zero moves to index 2, giving
  // "ab".
  std::memmove(&text_[caret_], &text_[caret_ + 1], (length - caret_) * sizeof(char16_t));
}

void TextInputField::DeleteSelection() {
  // The caret is expected at the active end: a range reaching right of the anchor is removed by
  // that many Backspaces, one reaching left by Deletes.
  if (selection_.anchor < selection_.activeEnd) {
    for (uint32_t n = selection_.activeEnd - selection_.anchor; n > 0; --n) DeleteChar(0);
  } else {
    for (uint32_t n = selection_.anchor - selection_.activeEnd; n > 0; --n) DeleteChar(1);
  }
  selection_.anchor = selection_.activeEnd = caret_;
}

void TextInputField::CollapseSelection() {
  dragging_ = false;
  selection_ = Selection{caret_, 0, 0, caret_, 0, 0};
}

const char* TextInputField::GetText() {
  std::string ansi;
  const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text_, -1, nullptr, 0, nullptr, nullptr);
  if (bytes > 1) {
    ansi.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_THREAD_ACP, 0, text_, -1, &ansi[0], bytes, nullptr, nullptr);
    ansi.resize(static_cast<size_t>(bytes - 1));
  }
  const size_t kept = WholeCharacters(ansi, kCapacity - 1);
  std::memcpy(ansiText_, ansi.data(), kept);
  ansiText_[kept] = '\0';
  return ansiText_;
}

bool TextInputField::CopyTextToClipboard(const char16_t* units) {
  const size_t length = std::char_traits<char16_t>::length(units);
  if (length == 0 || !OpenClipboard(nullptr)) return false;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(char16_t));
  void* data = block ? GlobalLock(block) : nullptr;
  if (!data) {
    if (block) GlobalFree(block);
    CloseClipboard();
    return false;
  }
  // The clipboard is emptied only once the block is ready; after SetClipboardData the system owns
  // the block, so it is not freed here.
  EmptyClipboard();
  std::memcpy(data, units, (length + 1) * sizeof(char16_t));
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  return true;
}

bool TextInputField::Copy() {
  if (!HasSelection()) return false;
  const uint32_t length = Length();
  // Both ends are clamped to the length, in either order: anchor 5, active end 2 and length 4 copy
  // units 2 to 3.
  const uint32_t from = std::min({selection_.anchor, selection_.activeEnd, length});
  const uint32_t to = std::min(std::max(selection_.anchor, selection_.activeEnd), length);
  const std::u16string part(&text_[from], to - from);
  return CopyTextToClipboard(part.c_str());
}

bool TextInputField::Cut() {
  // The selection goes only once the clipboard holds it.
  if (!Copy()) return false;
  DeleteSelection();
  cutPending_ = true;
  return true;
}

bool TextInputField::Paste() {
  if (!OpenClipboard(nullptr)) return false;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* source = data ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr;
  if (!source) {
    CloseClipboard();
    return false;
  }
  // GlobalSize bounds the read, so copying stops at a zero, at the block's size or after
  // kPasteLimit units, whichever comes first.
  const size_t limit = GlobalSize(data) / sizeof(char16_t);
  std::u16string pasted;
  for (size_t i = 0; i < limit && i < kPasteLimit && source[i]; ++i) pasted.push_back(source[i]);
  GlobalUnlock(data);
  if (HasSelection()) DeleteSelection();
  InsertString(pasted.c_str());
  // The first paste after a cut in this field still inserts the text, then empties the clipboard
  // and reports false.
  if (cutPending_) {
    // What this field cut is pasted once.
    cutPending_ = false;
    EmptyClipboard();
    CloseClipboard();
    return false;
  }
  CloseClipboard();
  return true;
}

void TextInputField::SelectAll() {
  selection_.anchor = 0;
  caret_ = selection_.activeEnd = Length();
  selection_.x1 = clip_.x - 1;
  selection_.y1 = clip_.y;
  selection_.x2 = clip_.x - 1 + static_cast<float>(font_->GetTextSize(text_).cx);
  selection_.y2 = clip_.y + clip_.h;
}
