#pragma once
// A rectangle for click and hover areas: x1, y1 inside, x2, y2 outside.

struct EngineRect {
  EngineRect() = default;
  EngineRect(float left, float top, float right, float bottom)
      : x1(left), y1(top), x2(right), y2(bottom) {}

  bool TestPoint(float x, float y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }

  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
