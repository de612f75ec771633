/*
 * Shows queued text messages one at a time. Add queues them, Update times and fades the front one
 * by the game clock, and Render draws the bar and its line, scrolling text wider than the screen.
 * The front message's look (text and background alpha, scroll offset) is shared state that
 * RestartLook resets whenever another message comes to the front.
 */
#include "game/effects/broadcast_bar.h"

#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/text_font.h"
#include "platform/engine/reefcore.h"

namespace {

constexpr uint32_t kFadeStep = 10;
constexpr uint32_t kGoneAlpha = 5;
constexpr int32_t kScrollStep = 3;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr char16_t kNoticePrefix[] = u"喇叭:";

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (alpha << 24) | (colour & 0x00FFFFFF); }

}  // namespace

BroadcastBar::BroadcastBar(GameClock clock) : engine_(hgeCreate(HGE_VERSION)), clock_(std::move(clock)) {}

BroadcastBar::~BroadcastBar() {
  queue_.clear();
  if (font_) font_->Release();
  if (engine_) engine_->Release();
}

// Releases any font held before, so the bar holds at most one. The background's loaded colour is
// kept so its alpha can be restored after a fade.
bool BroadcastBar::LoadResources(ResourceManager* rm, TextFont* font) {
  if (font_) font_->Release();
  font_ = font;
  background_ = rm ? rm->GetSprite("message_bg") : nullptr;
  if (background_) backgroundColour_ = background_->GetColor();
  RestartLook();
  return true;
}

size_t BroadcastBar::Add(const char16_t* text, bool isSystem, bool atFront) {
  if (!atFront && queue_.size() >= kMaxQueued) return queue_.size();
  MessageRecord record;
  record.isSystem = isSystem;
  if (text) record.text = std::u16string(text).substr(0, kMaxText);
  // Only a message shown at once starts its 8 seconds here; a queued one starts when Update brings
  // it to the front.
  if (queue_.empty() || atFront) record.startMs = clock_();
  if (!atFront) {
    queue_.push_back(std::move(record));
    return queue_.size();
  }
  if (queue_.size() >= kMaxQueued) queue_.pop_back();
  queue_.push_front(std::move(record));
  RestartLook();
  return queue_.size();
}

void BroadcastBar::RestartLook() {
  textAlpha_ = 0xFF;
  backgroundAlpha_ = backgroundColour_ >> 24;
  marquee_ = 0;
  ApplyAlpha();
}

void BroadcastBar::ApplyAlpha() {
  if (font_) font_->SetColor(WithAlpha(kWhite, textAlpha_));
  if (background_) background_->SetColor(WithAlpha(backgroundColour_, backgroundAlpha_));
}

bool BroadcastBar::Update(float) {
  if (queue_.empty()) return false;
  const int64_t now = clock_();
  MessageRecord& front = queue_.front();
  if (front.startMs + kShowMs < now) front.done = true;
  if (!front.done) return false;
  // Fading lowers text alpha by 10 per update from 255. After 24 steps it reaches 15, and the next
  // update removes the message and starts the next one's clock.
  if (textAlpha_ <= kGoneAlpha + kFadeStep) {
    queue_.pop_front();
    RestartLook();
    if (!queue_.empty()) queue_.front().startMs = now;
    return false;
  }
  textAlpha_ -= kFadeStep;
  // Background alpha stops at zero instead of wrapping below it.
  backgroundAlpha_ = backgroundAlpha_ > kFadeStep ? backgroundAlpha_ - kFadeStep : 0;
  ApplyAlpha();
  return false;
}

std::u16string BroadcastBar::ShownText() const {
  if (queue_.empty()) return {};
  const MessageRecord& front = queue_.front();
  std::u16string shown = front.isSystem ? front.text : kNoticePrefix + front.text;
  if (shown.size() > kMaxText) shown.resize(kMaxText);
  return shown;
}

bool BroadcastBar::Render(float hs, float vs) {
  if (queue_.empty()) return false;
  const float width = static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH));
  const float height = static_cast<float>(engine_->System_GetState(HGE_SCREENHEIGHT));
  if (background_) background_->RenderEx(width * 0.5f, height * 0.25f, 0, hs, vs);
  if (!font_) return false;
  const std::u16string shown = ShownText();
  const SIZE size = font_->GetTextSize(shown.c_str());
  const float textWidth = static_cast<float>(size.cx) * hs;
  const int32_t overflow = textWidth > width ? static_cast<int32_t>(textWidth - width) : 0;
  // Example: a screen 1366 wide and text 1600 wide give an overflow of 234 and x = -117 + 117 -
  // marquee, so the text starts at the left edge and moves 3 px left each frame.
  const float x = (width - textWidth) * 0.5f + static_cast<float>(overflow / 2 - marquee_);
  const float y = height * 0.25f - static_cast<float>(size.cy / 2) * hs;
  font_->RenderEx(x, y, shown.c_str(), hs);
  marquee_ = overflow > 0 ? marquee_ + kScrollStep : 0;
  return false;
}
