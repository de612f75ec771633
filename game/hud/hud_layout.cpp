/*
 * Builds the HUD's click and hover areas from the window size and scale held in HudLayout, and
 * picks the bottom strip's vertical scale from a table keyed by physical screen height. Each test
 * makes its rectangle from w, h, sx and sy when called, so no state is kept between calls.
 */
#include "game/hud/hud_layout.h"

namespace {

constexpr float kStrip = 35;
constexpr float kChatStrip = 50;
constexpr float kChatHalfWidth = 219, kChatHalfHeight = 160;
constexpr float kTipHalfWidth = 300, kTipHalfHeight = 80;
constexpr float kMissionTop = 269, kMissionBottom = 331;
constexpr float kRankIconY = 100;

struct StripScale {
  int screenHeight;
  float vscale;
};
// Only an exact height matches, and 1024, 960 and 800 share one factor: a 1080-pixel screen gives
// 1.334635 whatever sy is, and a 1200-pixel screen falls through to sy.
constexpr StripScale kStripScales[] = {{1080, 1.334635f}, {1050, 1.239167f}, {1024, 0.9361979f},
                                       {960, 0.9361979f}, {900, 1.053385f},  {800, 0.9361979f},
                                       {768, 0.9283854f}, {720, 0.8658854f}, {600, 0.5846354f}};

}  // namespace

float StripVScale(int screenHeight, float sy) {
  for (const StripScale& row : kStripScales)
    if (row.screenHeight == screenHeight) return row.vscale;
  return sy;
}

HudButton HudLayout::ButtonAt(float x, float y) const {
  // The tests run Help, Chat, CannonLevel, and the first match wins; at 1366 x 768 and scale 1
  // they span x 1308-1366, 1144-1201 and 800-877.
  if (EngineRect(w - 58 * sx, h - kStrip * sy, w, h).TestPoint(x, y)) return HudButton::Help;
  if (EngineRect(w - 222 * sx, h - kStrip * sy, w - 165 * sx, h).TestPoint(x, y)) return HudButton::Chat;
  if (EngineRect(800 * sx, h - kStrip * sy, 877 * sx, h).TestPoint(x, y)) return HudButton::CannonLevel;
  return HudButton::None;
}

EngineRect HudLayout::HelpCheckBox() const {
  return {0.75f * w + 36 * sx, 0.875f * h + 24 * sy, 0.75f * w + 186 * sx, 0.875f * h + 54 * sy};
}

bool HudLayout::ClosesChatWindow(float x, float y) const {
  // The half sizes are screen pixels, not scaled. At h 768 and sy 1, only a press above y 718 can
  // close the window.
  const EngineRect window(w / 2 - kChatHalfWidth, h / 2 - kChatHalfHeight, w / 2 + kChatHalfWidth,
                          h / 2 + kChatHalfHeight);
  return !window.TestPoint(x, y) && y < h - kChatStrip * sy;
}

EngineRect HudLayout::TipBox() const {
  return {w / 2 - kTipHalfWidth, h / 2 - kTipHalfHeight, w / 2 + kTipHalfWidth, h / 2 + kTipHalfHeight};
}

// Unscaled, and not symmetric: 20 pixels above the centre but 30 below.
EngineRect HudLayout::RechargeButton() const { return {w / 2 - 30, h / 2 - 20, w / 2 + 30, h / 2 + 30}; }

EngineRect HudLayout::MissionCloseButton() const { return {w - 240 * sx, 285 * sy, w - 210 * sx, 315 * sy}; }

EngineRect HudLayout::TaskButton(float taskWidth) const {
  return {w - taskWidth * sx, kMissionTop * sy, w, kMissionBottom * sy};
}

bool HudLayout::OverMissionClose(float x, float y) const {
  const EngineRect r = MissionCloseButton();
  // Strict comparisons, so a point on the border counts as outside.
  return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2;
}

// No right edge: the button stands at the window's right border.
bool HudLayout::OverTaskButton(float x, float y, float taskWidth) const {
  return x > w - taskWidth * sx && kMissionTop * sy < y && y < kMissionBottom * sy;
}

bool HudLayout::OverRankIcon(float x, float y, float iconWidth) const {
  // A square of side iconWidth around design y 100: iconWidth 60 at scale 1 takes x between w - 60
  // and w, y between 70 and 130.
  return w - iconWidth * sx < x && x < w && (kRankIconY - iconWidth / 2) * sy < y &&
         y < (kRankIconY + iconWidth / 2) * sy;
}
