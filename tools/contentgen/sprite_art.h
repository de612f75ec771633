#pragma once
// What a painter makes for one sprite or animation of the resource script: its frames (one for a sprite),
// all of one size, the hot spot, and for animations the speed and the flag lists of the script.

#include <string>
#include <vector>

#include "tools/contentgen/canvas.h"

struct SpriteArt {
  std::vector<Canvas> frames;
  Point hotSpot;
  float fps = 12;
  std::string mode;   // "mode" flag list; empty keeps the default (forward, loop)
  std::string blend;  // "blendmode" flag list; empty keeps the default

  int FrameWidth() const { return frames.empty() ? 0 : frames.front().Width(); }
  int FrameHeight() const { return frames.empty() ? 0 : frames.front().Height(); }
};

// One picture with its hot spot in the middle.
inline SpriteArt Still(Canvas canvas) {
  SpriteArt art;
  art.hotSpot = {canvas.Width() * 0.5f, canvas.Height() * 0.5f};
  art.frames.push_back(std::move(canvas));
  return art;
}

inline SpriteArt Still(Canvas canvas, Point hotSpot) {
  SpriteArt art;
  art.hotSpot = hotSpot;
  art.frames.push_back(std::move(canvas));
  return art;
}

// Frames with the hot spot in the middle of each.
inline SpriteArt Strip(std::vector<Canvas> frames, float fps, std::string mode = {}) {
  SpriteArt art;
  if (!frames.empty()) art.hotSpot = {frames.front().Width() * 0.5f, frames.front().Height() * 0.5f};
  art.frames = std::move(frames);
  art.fps = fps;
  art.mode = std::move(mode);
  return art;
}
