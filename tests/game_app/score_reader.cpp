/*
 * Loads PNG captures into packed ARGB pixels and reads one seat's score from them by template
 * matching. The constructor turns the first ten frames of the "credit_num" sprite into
 * yellow-intensity templates. Read walks up to seven 16-pixel cells from the seat's units
 * position: leftward, or rightward and rotated for top-row seats. Distance compares each cell
 * against every digit and against a blank cell, allowing a one-pixel shift. Reading stops at the
 * first cell where blank matches best.
 */
#include "tests/game_app/score_reader.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/seats/seat_layout.h"
#include "tools/contentgen/content_table.h"

namespace {

// The yellow of the score glyphs against the dark score box: how far red and green stand above blue.
float Yellow(float r, float g, float b) { return std::max(0.0f, std::min(r, g) - b); }

// Red sits in bits 16-23, green in 8-15 and blue in 0-7. Alpha is ignored.
float Yellow(uint32_t argb) {
  return Yellow(static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
                static_cast<float>(argb & 0xFF));
}

}  // namespace

CapturedFrame LoadCapture(const std::string& path) {
  CapturedFrame frame;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return frame;
  // After conversion every pixel is one uint32_t in the layout that Yellow(uint32_t) unpacks.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return frame;
  frame.width = argb->w;
  frame.height = argb->h;
  frame.argb.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    // Rows are stepped by pitch, not by width times four, because SDL may pad each row.
    const uint8_t* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch;
    std::copy_n(reinterpret_cast<const uint32_t*>(row), argb->w, frame.argb.begin() + static_cast<ptrdiff_t>(y) * argb->w);
  }
  SDL_FreeSurface(argb);
  return frame;
}

ScoreReader::ScoreReader(const std::string& fontFile) {
  Studio studio(fontFile);
  for (const NameFamily& family : ResourceFamilies()) {
    if (family.pattern != "credit_num" || !family.sprite) continue;
    const SpriteArt art = family.sprite(studio, {});
    // If the sprite yields fewer than ten frames, or several families match, ink_ does not hold
    // exactly ten templates and Read returns nothing.
    for (int d = 0; d < 10 && d < static_cast<int>(art.frames.size()); ++d) {
      std::vector<float> ink(kWidth * kHeight, 0.0f);
      for (int y = 0; y < kHeight && y < art.frames[d].Height(); ++y) {
        for (int x = 0; x < kWidth && x < art.frames[d].Width(); ++x) {
          const Rgba c = art.frames[d].At(x, y);
          // Sprite channels are scaled by 255 so that templates compare with the byte values taken
          // from captures. Alpha weights the yellow, and pixels beyond the sprite frame stay 0.
          ink[static_cast<size_t>(y * kWidth + x)] = c.a * Yellow(c.r * 255, c.g * 255, c.b * 255);
        }
      }
      ink_.push_back(std::move(ink));
    }
  }
}

double ScoreReader::Distance(const CapturedFrame& frame, int cx, int cy, bool turned, int d) const {
  double best = std::numeric_limits<double>::max();
  for (int sy = -1; sy <= 1; ++sy) {
    for (int sx = -1; sx <= 1; ++sx) {
      double sum = 0;
      for (int v = 0; v < kHeight; ++v) {
        for (int u = 0; u < kWidth; ++u) {
          // Template pixel (u, v) lands on the screen around the hot spot (8, 11), turned by half a turn
          // for the top row.
          const int x = (turned ? cx + 7 - u : cx - 8 + u) + sx;
          const int y = (turned ? cy + 10 - v : cy - 11 + v) + sy;
          // If a shifted cell leaves the frame, the best of the shifts finished so far is
          // returned. That is the double maximum when the first shift already leaves the frame.
          if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return best;
          // d == 10 compares against an all-zero template, which is an empty score box.
          const float want = d < 10 ? ink_[static_cast<size_t>(d)][static_cast<size_t>(v * kWidth + u)] : 0.0f;
          sum += std::fabs(Yellow(frame.At(x, y)) - want);
        }
      }
      best = std::min(best, sum);
    }
  }
  return best;
}

std::optional<int64_t> ScoreReader::Read(const CapturedFrame& frame, int viewSeat) const {
  if (ink_.size() != 10 || viewSeat < 0 || viewSeat >= 6 || frame.width == 0) return std::nullopt;
  const bool turned = IsTopRowSeat(static_cast<uint16_t>(viewSeat));
  const PathPoint2 units = kSeatLayouts[viewSeat].scoreDigits;
  int64_t value = 0, place = 1;
  int digits = 0;
  for (int i = 0; i < 7; ++i) {  // wider scores are squeezed
    const int cx = static_cast<int>(units.x) + (turned ? kWidth * i : -kWidth * i);
    int best = 10;
    // The blank distance is the starting best, so a digit must be strictly closer to win, and ties
    // read as no digit.
    double bestDistance = Distance(frame, cx, static_cast<int>(units.y), turned, 10);
    for (int d = 0; d < 10; ++d) {
      const double distance = Distance(frame, cx, static_cast<int>(units.y), turned, d);
      if (distance < bestDistance) {
        best = d;
        bestDistance = distance;
      }
    }
    if (best == 10) break;
    // For example, cells reading 5, then 2, then blank give 5 + 2 * 10 = 25.
    value += best * place;
    place *= 10;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}
