// The field on the screen: focus and caret placement by the mouse, drag selection, the blinking caret
// and drawing with the view scrolled so that the caret stays inside.

#include <algorithm>
#include <string>

#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_input_field.h"

namespace {

// The caret is hidden for the first half of each one-second cycle and shown in the second.
constexpr float kCaretShowsAt = 0.5f;
constexpr float kBlinkPeriod = 1.0f;

}  // namespace

float TextInputField::WidthBefore(uint32_t index) {
  // The prefix is measured as a whole with GetTextSize, so kerning counts; an index past the end
  // measures the whole text.
  const std::u16string before(text_, std::min(index, Length()));
  return static_cast<float>(font_->GetTextSize(before.c_str()).cx);
}

float TextInputField::Advance(uint32_t index) { return font_->GetCharacterAdvance(text_[index]); }

// The clamp maps any index beyond the visible part to the right edge, where Render keeps a
// scrolled caret.
float TextInputField::ScreenX(uint32_t index) { return clip_.x - 1 + std::min(WidthBefore(index), width_); }

void TextInputField::Update(float dt) {
  float mx = 0, my = 0;
  engine_->Input_GetMousePos(&mx, &my);
  // fieldRect_ and clip_ come from the last Render, so the field is hit-tested where it was drawn
  // the frame before.
  if (engine_->Input_GetKeyState(VK_LBUTTON) && fieldRect_.TestPoint(mx, my)) focused_ = this;

  blinkTimer_ += dt;
  caretVisible_ = blinkTimer_ >= kCaretShowsAt;
  if (blinkTimer_ >= kBlinkPeriod) blinkTimer_ = 0;

  if (engine_->Input_KeyDown(VK_LBUTTON)) {
    if (clip_.x < mx && mx < clip_.x + clip_.w && clip_.y < my && my < clip_.y + clip_.h) {
      PlaceCaretAtMouse(mx);
    } else {
      // A press outside this field's clip area clears the program-wide focus, whichever field
      // holds it.
      focused_ = nullptr;
    }
  }
  if (dragging_) {
    if (engine_->Input_KeyUp(VK_LBUTTON)) {
      dragging_ = false;
    } else {
      DragSelection(mx);
    }
  }
}

void TextInputField::PlaceCaretAtMouse(float mx) {
  const uint32_t length = Length();
  const float total = static_cast<float>(font_->GetTextSize(text_).cx);
  if (clip_.x + total <= mx) {
    caret_ = length;
  } else {
    const float before = WidthBefore(caret_);
    float lastAdvance = Advance(0);
    caret_ = 0;
    // This follows Render's scrolling: with width 100 and 130 pixels before the caret, units are
    // skipped until 30 pixels are passed.
    if (before > width_) {
      // The view is scrolled left by the part of the text before the caret that does not fit.
      const float scrolled = before - width_;
      float sum = 0;
      do {
        lastAdvance = Advance(caret_++);
        sum += lastAdvance;
      } while (sum < scrolled && caret_ < length);
    }
    if (clip_.x + lastAdvance / 2 < mx) {
      float sum = 0;
      // With units 10 wide, clip_.x 99 and mx 125, the walk stops at caret 3, since the mouse is
      // past 124, the middle of the third unit.
      while (caret_ < length) {
        const float advance = Advance(caret_++);
        sum += advance;
        if (!(clip_.x + sum + advance / 2 < mx)) break;
      }
    }
  }
  blinkTimer_ = kCaretShowsAt;
  CollapseSelection();
  dragging_ = true;
}

void TextInputField::DragSelection(float mx) {
  const uint32_t length = Length();
  selection_.x1 = ScreenX(selection_.anchor);
  // A zero x2 marks a fresh drag after CollapseSelection, so the active end starts at the anchor's
  // x.
  if (selection_.x2 == 0) selection_.x2 = selection_.x1;
  uint32_t& active = selection_.activeEnd;
  active = std::min(active, length);
  // The active end moves by at most one unit per frame, once the mouse passes half of the next or
  // previous unit.
  if (mx > selection_.x2) {
    if (active < length && selection_.x2 + Advance(active) / 2 < mx) ++active;
  } else if (mx < selection_.x2) {
    const float advance = Advance(active > 0 ? active - 1 : 0);
    if (selection_.x2 - advance / 2 > mx && active > 0) --active;
  }
  caret_ = active;
  selection_.x2 = ScreenX(active);
  selection_.y1 = clip_.y;
  selection_.y2 = clip_.y + clip_.h;
}

void TextInputField::Render(float x, float y) {
  clip_ = {x - 1, y - 1, width_ + 2, height_ + 2};
  fieldRect_ = EngineRect(x, y, x + width_, y + height_ + 4);
  float textX = x, caretX = x;
  if (caret_ > 0) {
    const float before = WidthBefore(caret_);
    // With width 100 and 130 pixels before the caret, the text shifts 30 to the left so the caret
    // sits at the right edge.
    if (before > width_) textX = x - (before - width_);
    caretX = textX + before;
  }
  engine_->Gfx_SetClipping(static_cast<int>(clip_.x), static_cast<int>(clip_.y), static_cast<int>(clip_.w),
                           static_cast<int>(clip_.h));
  const bool focused = focused_.load() == this;
  if (focused) {
    selectionSprite_->RenderStretch(selection_.x1 + 1, selection_.y1, selection_.x2 + 1, selection_.y2);
  }
  font_->RenderText(textX, y, text_);
  if (focused && caretVisible_) caretSprite_->Render(caretX - 1, y);
  engine_->Gfx_SetClipping(0, 0, 0, 0);
}
